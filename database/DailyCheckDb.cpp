/*
 * Appends daily checks as rows and reads one column across the table. AddNewEntry and
 * GetDataForColumn both start with OpenDatabase, which leaves a sorted set in m_pDbSet and notes
 * in m_bRowsPresent whether it holds rows, and both finish with CloseDatabase. Failure comes back
 * as FALSE or an empty list.
 */
#include "database/DailyCheckDb.h"

#include "core/Constants.h"
#include "database/DataManager.h"
#include "database/DatabaseHost.h"
#include "database/DbErrorBox.h"

BOOL CDailyCheckDb::OpenDatabase()
{
    CDatabaseHost& host = CDatabaseHost::Get();
    try {
        m_pDatabase = host.GetDatabase();
        m_pDbSet = std::make_unique<CDailyCheckDbSet>(m_pDatabase);
        // The sort has to be set before Open, which builds the query from it. Rows come grouped by
        // serial number, by date within each.
        m_pDbSet->m_strSort = "SERIALNO,DATE";
        m_pDbSet->Open();
        // The count is used only to tell an empty table from a filled one, as a snapshot need not
        // know its full count right after Open.
        m_bRowsPresent = m_pDbSet->GetRecordCount() != 0;
        if (m_bRowsPresent) m_pDbSet->MoveFirst();
        return TRUE;
    } catch (CDBException* e) {
        m_pDbSet->Close();
        host.CloseDatabase();
        ShowDbErrorBox("void CDailyCheckDb::OpenDatabase() failed.\r\n%s", e);
        return FALSE;
    }
}

void CDailyCheckDb::CloseDatabase()
{
    CDatabaseHost& host = CDatabaseHost::Get();
    host.GetDatabase();
    // The set is destroyed before the connection it was opened on is closed.
    m_pDbSet.reset();
    host.CloseDatabase();
}

BOOL CDailyCheckDb::AddNewEntry(TY_DAILYCHECK* p)
{
    if (!p) return FALSE;
    try {
        // The order of the tests matters: CanAppend is asked only of a set that opened.
        if (!OpenDatabase() || !m_pDbSet->CanAppend()) {
            CloseDatabase();
            return FALSE;
        }
        // Has to stand before AddNew, because it requeries the set and would discard a row being
        // added.
        ForgetRowsBeforeAdding(*m_pDbSet);
        m_pDbSet->AddNew();
        // Nine of the twelve bound columns are filled below; DBINFO, FUTURE1 and FUTURE2 are not
        // assigned.
        m_pDbSet->m_SERIALNO = p->SERIALNO;
        m_pDbSet->m_DATE = p->DATE;
        m_pDbSet->m_PARTICLE = p->PARTICLE;
        m_pDbSet->m_ZERO = p->ZERO;
        m_pDbSet->m_MAXFF = p->MAXFF;
        m_pDbSet->m_AMBIENT = p->AMBIENT;
        m_pDbSet->m_SAMPLE = p->SAMPLE;
        m_pDbSet->m_MINFF = p->MINFF;
        m_pDbSet->m_N95VANT = p->N95VANT ? FLAG_YES : FLAG_NO;
        BOOL written = m_pDbSet->Update();
        CloseDatabase();
        return written;
    } catch (CDBException* e) {
        e->Delete();
        CloseDatabase();  // the caller reports the failure
        return FALSE;
    }
}

// Gives one entry per row, repeats included. A name that matches no branch, compared with case,
// still gives an empty string per row, so three rows give three empty strings.
std::vector<CString> CDailyCheckDb::GetDataForColumn(CString colStr)
{
    m_values.clear();
    CDatabaseHost& host = CDatabaseHost::Get();
    CString stored;
    try {
        if (!OpenDatabase() || !m_bRowsPresent) {
            CloseDatabase();
            return m_values;
        }
        for (; !m_pDbSet->IsEOF(); m_pDbSet->MoveNext()) {
            const CDailyCheckDbSet& row = *m_pDbSet;
            if (colStr == "SERIALNO") m_values.push_back(row.m_SERIALNO);
            else if (colStr == "DATE") {
                // The date is fetched as stored text, which is what FormatStoredDate takes, rather
                // than through the CTime member.
                m_pDbSet->GetFieldValue("DATE", stored);
                m_values.push_back(host.FormatStoredDate(stored));
            }
            else if (colStr == "PARTICLE") m_values.push_back(row.m_PARTICLE);
            else if (colStr == "ZERO") m_values.push_back(row.m_ZERO);
            else if (colStr == "MAXFF") m_values.push_back(row.m_MAXFF);
            else if (colStr == "AMBIENT") m_values.push_back(row.m_AMBIENT);
            else if (colStr == "SAMPLE") m_values.push_back(row.m_SAMPLE);
            else if (colStr == "MINFF") m_values.push_back(row.m_MINFF);
            else if (colStr == "N95VANT") m_values.push_back(row.m_N95VANT);
            else m_values.push_back(CString());
        }
        m_pDbSet->MoveFirst();
        CloseDatabase();
        return m_values;
    } catch (CDBException* e) {
        CloseDatabase();
        ShowDbErrorBox("vector<CString> CDailyCheckDb::GetDataForColumn(CString colStr) failed\r\n%s", e);
        // Values gathered before the error are not returned; they stay in m_values until the next
        // call clears it.
        return {};
    }
}
