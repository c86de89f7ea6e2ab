/*
 * Removes duplicate records from the ticked tables of the active database, one table after another
 * through the data managers, then compacts the file and makes it active again. m_bAbort links the
 * buttons to the run: it is 1 while idle and 0 during a run, so one button serves as both Exit and
 * Abort. RunTables looks at it before each table.
 */
#include "dbutils/DeleteDuplicatesDlg.h"

#include <functional>

#include "core/AppHost.h"
#include "database/DataManagerHost.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/RespDataManager.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Files.h"

namespace {

enum {
    IDC_DELETE = 1122,
    IDC_EXIT = 1123,
};

}  // namespace

BEGIN_MESSAGE_MAP(CDeleteDuplicatesDlg, CDeleteDupsWindow)
    ON_BN_CLICKED(IDC_DELETE, OnDeleteDuplicates)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CDeleteDuplicatesDlg::CDeleteDuplicatesDlg(CWnd* pParent) : CDeleteDupsWindow(pParent) { m_bAbort = 1; }

BOOL CDeleteDuplicatesDlg::OnInitDialog()
{
    CDeleteDupsWindow::OnInitDialog();
    m_strDbPath = CDatabaseHost::Get().GetActiveDbPath();
    m_nTimeLimit = 60;
    m_nTimeLimitMinutes = ReadTimeLimitMinutes(CAppHost::Get().GetIniPath());
    // All four tables start ticked; the UpdateData call after this carries the ticks to the
    // controls.
    for (int& table : m_bTables) table = 1;
    UpdateData(FALSE);
    m_progress.SetRange32(0, 0);
    m_progress.SetPos(0);
    return TRUE;
}

// Only marks entries 4 to 7 for repainting; they change on screen when paint messages are next
// handled.
void CDeleteDuplicatesDlg::ShowCounts()
{
    for (int i = 4; i < 8; ++i) GetDlgItem(DELDUPS_COUNT_IDS[i])->Invalidate();
}

// During a run this only raises the flag and leaves the window open; a second click, now idle,
// closes it.
void CDeleteDuplicatesDlg::OnExit()
{
    if (m_bAbort) {
        EndDialog(IDCANCEL);
        return;
    }
    m_bAbort = 1;
    SetExitCaption("Exit");
    AfxMessageBox("Deleting Duplicate Records process has been aborted.");
}

// The order of the passes must match the indexes of m_bTables. A failed pass does not stop the
// later ones: if table 1 fails, 2 and 3 still run and the result is FALSE.
BOOL CDeleteDuplicatesDlg::RunTables()
{
    CDataManagerHost& host = CDataManagerHost::Get();
    const std::function<BOOL()> passes[4] = {
        [&host] { return host.GetPeopleManager()->DeleteDuplicates(); },
        [&host] { return host.GetFitTestManager()->DeleteDuplicates(); },
        [&host] { return host.GetProtocolManager()->DeleteDuplicates(); },
        [&host] { return host.GetRespManager()->DeleteDuplicates(); },
    };
    BOOL allOk = TRUE;
    for (int table = 0; table < 4 && !m_bAbort; ++table) {
        if (!m_bTables[table] || passes[table]()) continue;
        allOk = FALSE;
        if (table == 2) AfxMessageBox("Error on Deleting Duplicate Records in Protocol Database");
    }
    return allOk;
}

void CDeleteDuplicatesDlg::OnDeleteDuplicates()
{
    UpdateData(TRUE);
    for (CString& count : m_strCounts) count.Empty();
    // The limit is held in seconds and shown in minutes, so 300 gives 5. Converting back shows and
    // saves the clamped value, not the typed one.
    m_nTimeLimit = ClampTimeLimit(m_nTimeLimitMinutes, 60);
    m_nTimeLimitMinutes = static_cast<UINT>(m_nTimeLimit / 60);
    WriteTimeLimitMinutes(m_nTimeLimitMinutes, CAppHost::Get().GetIniPath());
    UpdateData(FALSE);
    const BOOL anyTable = m_bTables[0] || m_bTables[1] || m_bTables[2] || m_bTables[3];
    if (m_strDbPath.IsEmpty() || !anyTable || !PathFileExists(m_strDbPath)) return;
    // Cleared only after the checks above, so an early return leaves Exit closing the window.
    // RunTables would skip every table if it were still 1.
    m_bAbort = 0;
    SetExitCaption("Abort");
    // Keeps a second run from starting while this one is under way.
    GetDlgItem(IDC_DELETE)->EnableWindow(FALSE);
    if (RunTables()) AfxMessageBox("Deleting Duplicate Records was Successful.");
    SetExitCaption("Exit");
    GetDlgItem(IDC_DELETE)->EnableWindow(TRUE);
    m_bAbort = 1;
    CDatabaseHost& database = CDatabaseHost::Get();
    // Compacting needs the file closed, so the order is close, compact, activate. This also
    // follows a failed or aborted run.
    database.CloseDatabase();
    CDatabaseUtilities().CompactDatabase(m_strDbPath);
    database.SetActiveDatabase(m_strDbPath);
}
