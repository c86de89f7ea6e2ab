/*
 * Carries the four labels both ways between a record set and the INI. OpenDatabase runs from the
 * table through m_labels to the INI; UpdateCurrentEntry first runs that same path, then opens a
 * second set and writes the caller's labels. Both build their set with OpenRecordSet, which
 * replaces the one in m_pDbSet.
 */
#include "database/CustomDataManager.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "database/DatabaseHost.h"
#include "database/DbErrorBox.h"
#include "database/ManagerText.h"
#include "platform/base/Profile.h"
#include "platform/ui/Afxwin.h"

namespace {
const char kSection[] = "FitTestOptions";
const char* const kKeys[4] = {"CUSTOM1LABEL", "CUSTOM2LABEL", "CUSTOM3LABEL", "CUSTOM4LABEL"};
}  // namespace

// The connection is fetched first because the set is constructed on it. Assigning the new set
// destroys the previous one, and a CDBException from here is left to the caller's catch.
void CCustomDataManager::OpenRecordSet()
{
    m_pDatabase = CDatabaseHost::Get().GetDatabase();
    m_pDbSet = std::make_unique<CCustomDbSet>(m_pDatabase);
    m_pDbSet->Open();
}

void CCustomDataManager::OpenDatabase()
{
    CDatabaseHost& host = CDatabaseHost::Get();
    try {
        OpenRecordSet();
        // These defaults last only when the table has no row: an empty label in a row replaces its
        // default and reaches the INI empty.
        CString labels[4] = {CUSTOM1_DEFAULT, CUSTOM2_DEFAULT, CUSTOM3_DEFAULT, CUSTOM4_DEFAULT};
        if (!m_pDbSet->IsEOF()) {
            m_pDbSet->MoveFirst();
            CString* stored[4] = {&m_pDbSet->m_CUSTOM1LABEL, &m_pDbSet->m_CUSTOM2LABEL, &m_pDbSet->m_CUSTOM3LABEL,
                                  &m_pDbSet->m_CUSTOM4LABEL};
            for (int i = 0; i < 4; ++i) labels[i] = *stored[i];
        }
        for (int i = 0; i < 4; ++i) m_labels[i] = labels[i];
        for (int i = 0; i < 4; ++i) WriteProfileText(kSection, kKeys[i], m_labels[i], CAppHost::Get().GetIniPath());
        host.CloseDatabase();
    } catch (CDBException* e) {
        // The text is built before Delete, which frees the exception and its m_strError.
        CString text = "Could not open Custom database: " + e->m_strError.Left(1024);
        e->Delete();
        AfxMessageBox(text);
    }
}

BOOL CCustomDataManager::UpdateCurrentEntry(const CString* pLabels)
{
    // Beyond this null test the length is not checked: pLabels must point to at least four
    // strings.
    if (!pLabels) return FALSE;
    OpenDatabase();
    CDatabaseHost& host = CDatabaseHost::Get();
    auto closeBoth = [&] {
        // OpenRecordSet can throw before any set exists, so the pointer is tested.
        if (m_pDbSet) m_pDbSet->Close();
        host.CloseDatabase();
    };
    try {
        OpenRecordSet();
        if (!m_pDbSet->CanUpdate()) {
            AfxMessageBox("Custom Table is write protected.");
            closeBoth();
            return FALSE;
        }
        // A table without its row gets one; there is nothing to edit.
        const bool adding = m_pDbSet->IsEOF();
        if (adding)
            m_pDbSet->AddNew();
        else
            m_pDbSet->Edit();
        m_pDbSet->m_CUSTOM1LABEL = pLabels[0];
        m_pDbSet->m_CUSTOM2LABEL = pLabels[1];
        m_pDbSet->m_CUSTOM3LABEL = pLabels[2];
        m_pDbSet->m_CUSTOM4LABEL = pLabels[3];
        // An edit that changes nothing finds the labels saved already.
        const BOOL written = m_pDbSet->Update() || !adding;
        closeBoth();
        return written;
    } catch (CDBException* e) {
        closeBoth();
        // Copies of the row (a table that holds it twice) take the labels together: they are saved.
        if (IsMultipleRowsError(e)) {
            e->Delete();
            return TRUE;
        }
        ShowDbErrorBox("Could not UpdateCurrentEntry of Custom.\r\n%s", e);
        return FALSE;
    }
}
