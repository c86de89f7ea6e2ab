/*
 * Builds the window for both removals and turns the passes' reports into label texts and bar
 * positions. A report is first stored in m_strCounts or m_nPosition; ShowWhenDue then decides
 * whether ShowReported moves it to the controls now or leaves that to a later report. Check boxes,
 * labels and report arrays share one table order: People, Fittest, Protocol, Respirator. The time
 * limit is kept in minutes in the INI file, and ClampTimeLimit turns it into seconds.
 */
#include "dbutils/DeleteDupsWindow.h"

#include "core/IniFunctions.h"
#include "platform/base/Profile.h"
#include "platform/base/Tick.h"

namespace {

enum {
    IDC_DB_PATH = 1113,
    IDC_BROWSE = 479,
    IDC_PEOPLE = 1193,
    IDC_FITTEST = 1194,
    IDC_PROTOCOL = 1195,
    IDC_RESPIRATOR = 1196,
    IDC_TIME_LIMIT = 1204,
    IDC_DELETE = 1122,
    IDC_EXIT = 1123,
    IDC_PROGRESS = 90,
};

constexpr char kTimeLimitSection[] = "DbDeleteDuplicates";
constexpr char kTimeLimitKey[] = "TimeLimit";
constexpr UINT kDefaultTimeLimitMinutes = 5;

constexpr int kRowTop = 104;
constexpr int kRowStep = 14;

DialogControl TableRow(int row, UINT check, const char* caption)
{
    return {DlgCtl::CheckBox, check, caption, {22, kRowTop + row * kRowStep, 110, 10}, WS_TABSTOP};
}
// The id index is also the index in m_strCounts: row 2, column 1 gives 1 * 4 + 2 = 6, the Protocol
// table's deleted count with id 1201. Its top is 104 + 2 * 14 = 132, level with the check box that
// TableRow places.
DialogControl CountLabel(int row, int column)
{
    const UINT id = static_cast<UINT>(DELDUPS_COUNT_IDS[column * 4 + row]);
    return {DlgCtl::RText, id, "", {column == 0 ? 146 : 220, kRowTop + row * kRowStep, 50, 10}};
}

// The template is registered while this constant is initialised. ES_NUMBER keeps letters out of
// the time field but lets 0 or 75 through, so the range is held by ClampTimeLimit.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CDeleteDupsWindow::IDD,
    "Delete Duplicate Records in Database Tables",
    306,
    236,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Active Database File Name", {10, 8, 200, 10}},
        {DlgCtl::EditText, IDC_DB_PATH, "", {10, 20, 230, 14}, ES_AUTOHSCROLL | ES_READONLY},
        {DlgCtl::PushButton, IDC_BROWSE, "&Browse...", {246, 20, 50, 14}, WS_TABSTOP, true},
        {DlgCtl::LText, IDC_STATIC,
         "Delete Duplicate Records from People, Fittest, Protocol and/or Respirator Table.\r\n\nIf two or more "
         "records have identical data then they are duplicate records.  Duplicate records may cause errors and "
         "should  be deleted.",
         {10, 40, 286, 36}},
        {DlgCtl::GroupBox, IDC_STATIC, "Delete duplicates from selected tables", {10, 78, 286, 86}},
        {DlgCtl::RText, IDC_STATIC, "Total Records", {136, 91, 60, 10}},
        {DlgCtl::RText, IDC_STATIC, "Duplicates Deleted", {196, 91, 74, 10}},
        TableRow(0, IDC_PEOPLE, "People Table"),
        TableRow(1, IDC_FITTEST, "FitTest Table"),
        TableRow(2, IDC_PROTOCOL, "Protocol Table"),
        TableRow(3, IDC_RESPIRATOR, "Respirator Table"),
        CountLabel(0, 0), CountLabel(1, 0), CountLabel(2, 0), CountLabel(3, 0),
        CountLabel(0, 1), CountLabel(1, 1), CountLabel(2, 1), CountLabel(3, 1),
        {DlgCtl::EditText, IDC_TIME_LIMIT, "", {10, 172, 26, 14}, ES_NUMBER | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC,
         "minute(s) Maximum time allowed for processing each table. Range: 1 to 59 minutes", {42, 171, 254, 18}},
        {DlgCtl::Progress, IDC_PROGRESS, "", {10, 194, 286, 10}},
        {DlgCtl::DefPushButton, IDC_DELETE, "&Delete Duplicates", {156, 214, 78, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {240, 214, 56, 14}, WS_TABSTOP},
    },
});

}  // namespace

CDeleteDupsWindow::CDeleteDupsWindow(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

void CDeleteDupsWindow::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DB_PATH, m_strDbPath);
    const int checks[4] = {IDC_PEOPLE, IDC_FITTEST, IDC_PROTOCOL, IDC_RESPIRATOR};
    for (int i = 0; i < 4; ++i) DDX_Check(pDX, checks[i], m_bTables[i]);
    for (int i = 0; i < 8; ++i) DDX_Text(pDX, DELDUPS_COUNT_IDS[i], m_strCounts[i]);
    DDX_Text(pDX, IDC_TIME_LIMIT, m_nTimeLimitMinutes);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

// 0 minutes gives belowMinimum, 5 gives 300, 59 gives 3540, and 60 gives 3600, which is cut to
// 3540. belowMinimum is returned as given, so the caller decides what a limit that is too small
// means.
int CDeleteDupsWindow::ClampTimeLimit(UINT minutes, int belowMinimum)
{
    const UINT seconds = minutes * 60u;  // unsigned 32-bit, as the field holds it
    if (seconds < 60u) return belowMinimum;
    return seconds > 3540u ? 3540 : static_cast<int>(seconds);
}

UINT CDeleteDupsWindow::ReadTimeLimitMinutes(const CString& iniPath)
{
    return GetPrivateProfileInt(kTimeLimitSection, kTimeLimitKey, kDefaultTimeLimitMinutes, iniPath);
}

void CDeleteDupsWindow::WriteTimeLimitMinutes(UINT minutes, const CString& iniPath)
{
    WriteProfileInt(kTimeLimitSection, kTimeLimitKey, static_cast<int>(minutes), iniPath);
}

// A value of -1 means "not reported" and leaves the old text, so a report on one table does not
// wipe the others. The texts change at once even when the screen does not.
void CDeleteDupsWindow::UpdateCounts(TY_DELDUPS_PROGRESS progress)
{
    const int* values[2] = {progress.nTotal, progress.nDeleted};
    for (int i = 0; i < 8; ++i)
        if (int value = values[i / 4][i % 4]; value != -1) m_strCounts[i].Format("%d", value);
    ShowWhenDue();
}

void CDeleteDupsWindow::InitProgress(TY_DELDUPS_PROGRESS progress)
{
    m_progress.EnableWindow(TRUE);
    // A total of -1 is skipped; if several are given, the last one sets the range of the bar.
    for (int total : progress.nTotal)
        if (total != -1) m_progress.SetRange32(0, total);
    m_nPosition = 0;
    ShowReported();
}

void CDeleteDupsWindow::SetProgress(TY_DELDUPS_PROGRESS progress)
{
    m_nPosition = progress.nPosition;
    ShowWhenDue();
}

void CDeleteDupsWindow::ShowWhenDue()
{
    // The unsigned difference stays right when the tick count wraps to zero. The first report is
    // shown without waiting.
    if (!m_bShown || GetTickCount() - m_dwShown >= kShowIntervalMs) ShowReported();
}

void CDeleteDupsWindow::ShowReported()
{
    m_progress.SetPos(m_nPosition);
    // This copies every exchanged member into its control, the check boxes and the time limit too.
    // Input not yet fetched with UpdateData(TRUE) would be overwritten here.
    UpdateData(FALSE);
    ShowCounts();
    m_dwShown = GetTickCount();
    m_bShown = true;
}

void CDeleteDupsWindow::SetExitCaption(LPCTSTR caption) { SetDlgItemText(IDC_EXIT, caption); }
