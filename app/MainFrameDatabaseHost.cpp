// CMainFrame as the database host: the shared connection to the active database and its change.
#include "app/MainFrame.h"

#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "database/AccessDataSource.h"
#include "database/ODBCtableManager.h"
#include "dbutils/DatabaseUtilities.h"
#include "grid/SheetOdbcDataSource.h"
#include "platform/base/Files.h"
#include "platform/data/Afxdb.h"

void CMainFrame::RegisterDataSource(const CString& path) { RegisterAccessDataSource(ACTIVE_DSN_NAME, path); }

// The new file is opened and checked before it replaces the active one: a file that fails leaves
// the previous activation (data source, connection, path) as it was, and the file itself unwritten.
int CMainFrame::SetActiveDatabase(CString path)
{
    CDatabaseUtilities utilities;
    if (!utilities.CanOpenDatabase(path))
        return CDatabaseUtilities::ShowCannotOpen(this, path, PathFileExists(path) ? utilities.FindDamage(path) : CString());
    if (utilities.RefuseDamaged(this, path)) return 0;
    CloseDatabase();
    RegisterDataSource(path);
    std::unique_ptr<CDatabase> previous = std::move(m_pDatabase);
    m_pDatabase = std::make_unique<CDatabase>();
    try {
        m_pDatabase->Open(ACTIVE_DSN_NAME, FALSE, FALSE, "ODBC;", TRUE);
    } catch (CDBException* e) {
        CString text = "Could not open database: " + e->m_strError;
        e->Delete();
        AfxMessageBox(text);
        m_pDatabase.reset();
    }
    if (!m_pDatabase || !CheckDatabaseStructure()) {
        m_pDatabase = std::move(previous);
        if (!m_strActiveDbPath.IsEmpty())
            RegisterDataSource(m_strActiveDbPath);
        else
            SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, "Microsoft Access Driver (*.mdb)", "DSN=Tavolen3Data\0");
        return 0;
    }
    // Compacted only once it is taken; a file left as its last compaction left it is compact already.
    utilities.CompactWhenChanged(path);
    m_strConnect = m_pDatabase->GetConnect();
    m_strActiveDbPath = path;
    OnPaint();
    return 1;
}

CDatabase* CMainFrame::GetDatabase()
{
    if (m_pReportSource) m_pReportSource->Close();
    if (!m_pDatabase) return nullptr;
    if (!m_pDatabase->IsOpen()) {
        try {
            m_pDatabase->Open(ACTIVE_DSN_NAME, FALSE, FALSE, "ODBC;", TRUE);
        } catch (CDBException* e) {
            CString text;
            text.Format("Could not OPEN database\r\n%s", e->m_strError.Left(1024).c_str());
            e->Delete();
            AfxMessageBox(text);
            return nullptr;
        }
    }
    return m_pDatabase.get();
}

int CMainFrame::CloseDatabase()
{
    if (m_pDatabase && m_pDatabase->IsOpen()) m_pDatabase->Close();
    return 1;
}

int CMainFrame::CheckDatabaseStructure()
{
    BOOL passed = CODBCtableManager().CheckTables();
    CloseDatabase();
    return passed ? 1 : 0;
}

CString CMainFrame::FormatDate(const CTime& time) { return m_pFitTestOptions->FormatDate(time); }

CString CMainFrame::GetDateFormatText() { return m_pFitTestOptions->GetDateFormatText(); }

CString CMainFrame::FormatCalendarDate(int year, int month, int day)
{
    return m_pFitTestOptions->FormatCalendarDate(year, month, day);
}

CString CMainFrame::GetCustomName(int number)
{
    switch (number) {
    case 1: return m_pFitTestOptions->GetCustom1Name();
    case 2: return m_pFitTestOptions->GetCustom2Name();
    case 3: return m_pFitTestOptions->GetCustom3Name();
    default: return m_pFitTestOptions->GetCustom4Name();
    }
}

CString CMainFrame::GetActiveDbPath() { return m_strActiveDbPath; }

CString CMainFrame::GetConnectString() const { return m_strConnect; }
