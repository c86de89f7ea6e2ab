// CMainFrame as the report host: the query manager, the report dialog object, the language file, the
// report view's mode and command, and the report grid's own data source. The report view's toolbars
// are laid out in MainFrameToolbar.cpp.
#include "app/MainFrame.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "grid/SheetOdbcDataSource.h"
#include "platform/base/Profile.h"
#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"

CQueryManager* CMainFrame::GetQueryManager() { return m_pQueryMgr.get(); }
CReportDlg* CMainFrame::GetReportDlg() { return m_pReportDlg.get(); }
void CMainFrame::SetLanguageFileName(const CString& fileName) { m_strLanguageFile = fileName; }
void CMainFrame::SetMode(int nMode) { m_nMode = nMode; }
void CMainFrame::SetReportCommand(UINT nCommand) { m_nReportCommand = nCommand; }
UINT CMainFrame::GetReportCommand() { return m_nReportCommand; }
void CMainFrame::SetBackEnabled(BOOL bEnabled) { m_bBackEnabled = bEnabled; }
void CMainFrame::SetForwardEnabled(BOOL bEnabled) { m_bForwardEnabled = bEnabled; }
TY_FTCARD* CMainFrame::GetCard() { return m_pCard.get(); }

// The INI file is read only while the member is empty, so a name given to SetLanguageFileName wins
// over it. If the key is missing, the empty default leaves the member empty and the next call
// reads the INI file again.
CString CMainFrame::GetLanguageFileName()
{
    if (m_strLanguageFile.IsEmpty()) {
        char fileName[256];
        GetPrivateProfileString("SelLangIni", "FileName1", "", fileName, sizeof fileName, CAppHost::Get().GetIniPath());
        m_strLanguageFile = fileName;
    }
    return m_strLanguageFile;
}

// Returns null only when a CDBException is caught. When Open returns a nonzero code, the user gets
// a message and the object is still returned, so a non-null pointer does not prove that the source
// is open.
CSheetOdbcDataSource* CMainFrame::GetReportDatabase()
{
    if (m_pDatabase && m_pDatabase->IsOpen()) m_pDatabase->Close();
    try {
        if (!m_pReportSource) m_pReportSource = std::make_unique<CSheetOdbcDataSource>();
        // A source that is already open is handed back as it is, without running the query again.
        if (!m_pReportSource->IsOpen() &&
            m_pReportSource->Open(ACTIVE_DSN_NAME, "SELECT * FROM People", 0, 1, 0, nullptr, nullptr) != 0)
            AfxMessageBox("could not open report database");
    } catch (CDBException* e) {
        CString text = "BOOL CMainFrame::GetReportDatabase() Failed." + e->m_strError;
        // MFC exceptions caught by pointer are released with Delete, so the error text is copied
        // into the message first.
        e->Delete();
        AfxMessageBox(text);
        return nullptr;
    }
    return m_pReportSource.get();
}

// Pointers obtained from GetReportDatabase dangle after this; the next call there creates and
// opens a new source.
void CMainFrame::CloseReportDatabase()
{
    if (!m_pReportSource) return;
    if (m_pReportSource->IsOpen()) m_pReportSource->Close();
    m_pReportSource.reset();
}
