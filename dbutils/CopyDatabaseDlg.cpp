/*
 * Copies a database file and empties tables in the copy according to the user's choice. OnCopy
 * checks the paths, stores the settings and picks an emptying function; MakeCopy then applies that
 * function to the work file that CopyIntoPlace hands it. CopyDatabase shares the same checks and
 * copy step but has a fixed list of tables and reads no controls. Both browse buttons go through
 * ChooseInto, which also governs whether Copy can be pressed.
 */
#include "dbutils/CopyDatabaseDlg.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "database/DatabaseHost.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdao.h"

namespace {

enum {
    IDC_SOURCE = 102,
    IDC_DESTINATION = 826,
    IDC_COPY_ALL = 827,
    IDC_COPY_NONE = 1121,
    IDC_COPY_SELECTED = 1122,
    IDC_FITTEST = 1180,
    IDC_PEOPLE = 1181,
    IDC_RESPIRATOR = 1182,
    IDC_PROTOCOL = 1183,
    IDC_DAILY = 1184,
    IDC_BROWSE_SOURCE = 495,
    IDC_BROWSE_DESTINATION = 516,
    IDC_COPY = 1124,
    IDC_EXIT = 1123,
};

const char kCopyErrorCaption[] = "Error in Copy Database Operation";
const char kSection[] = "CopyDatabase";

// The table boxes in the order of the emptying pass, with their tables and INI keys.
struct TY_TABLE_BOX {
    UINT id;
    const char* table;
    const char* key;
};
// One row ties a check box to its table and its INI key. Enabling, saving and emptying all loop
// over this list, so a new box with its table needs only a row here besides its control in the
// template.
constexpr TY_TABLE_BOX kTableBoxes[] = {
    {IDC_FITTEST, FITTEST_TABLE, "FittestSel"},       {IDC_PEOPLE, PEOPLE_TABLE, "PeopleSel"},
    {IDC_RESPIRATOR, RESPIRATOR_TABLE, "RespSel"},    {IDC_DAILY, DAILY_TABLE, "DailySel"},
    {IDC_PROTOCOL, PROTOCOL_TABLE, "ProtocolSel"},
};

// Registered during static initialisation, before a dialog can be constructed; the constructor
// refers to the flag only to keep it in use.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CCopyDatabaseDlg::IDD,
    "Make a Copy of a Database",
    310,
    214,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Source Database", {10, 8, 220, 10}},
        {DlgCtl::EditText, IDC_SOURCE, "", {10, 20, 232, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_SOURCE, "Browse...", {248, 20, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Destination Database", {10, 40, 220, 10}},
        {DlgCtl::EditText, IDC_DESTINATION, "", {10, 52, 232, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_DESTINATION, "Browse...", {248, 52, 52, 14}, WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_COPY_ALL, "Copy ALL Data from Source Database", {10, 76, 180, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_COPY_NONE, "Copy NO Data from Source Database", {10, 90, 180, 10}},
        {DlgCtl::RadioButton, IDC_COPY_SELECTED, "Copy SELECTED Data from Source Database", {10, 104, 180, 10}},
        {DlgCtl::CheckBox, IDC_FITTEST, "Copy FitTest Table Data", {24, 120, 140, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_PEOPLE, "Copy People Table Data", {24, 133, 140, 10}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_RESPIRATOR, "Copy Respirator Table Data", {24, 146, 140, 10}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_DAILY, "Copy DailyCheck Table Data", {24, 159, 140, 10}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_PROTOCOL, "Copy Protocol Table Data", {24, 172, 140, 10}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_COPY, "&Copy", {188, 192, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {248, 192, 52, 14}, WS_TABSTOP},
    },
});

void ShowStop(const CString& text) { tav::ui::ShowMessageBox(nullptr, text, kCopyErrorCaption, MB_OK | MB_ICONSTOP); }

// Takes ownership: the text is copied first, then the exception is deleted, so the caller must not
// touch it afterwards.
CString TakeText(CDaoException* e)
{
    CString text = e->m_errorInfo.m_strDescription;
    e->Delete();
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCopyDatabaseDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE_SOURCE, OnBrowseSource)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_BN_CLICKED(IDC_COPY_ALL, OnDataChoice)
    ON_BN_CLICKED(IDC_COPY_NONE, OnDataChoice)
    ON_BN_CLICKED(IDC_COPY_SELECTED, OnDataChoice)
    ON_BN_CLICKED(IDC_COPY, OnCopy)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CCopyDatabaseDlg::CCopyDatabaseDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CCopyDatabaseDlg::CheckPaths(const CString& source, const CString& destination)
{
    if (source.IsEmpty()) {
        AfxMessageBox("Select a source database");
        return FALSE;
    }
    if (destination.IsEmpty()) {
        AfxMessageBox("Select a destination file");
        return FALSE;
    }
    // Compares the spelling of the paths without regard to case, so "/data/a.mdb" and
    // "/data/A.MDB" count as the same file.
    if (source.CompareNoCase(destination) == 0) {
        AfxMessageBox("Source and Destination database CANNOT be same.");
        return FALSE;
    }
    return TRUE;
}

// Copies the file and runs emptyTables on the copy. Returns FALSE for a missing source, a declined
// overwrite or a failed step, so a caller cannot tell a cancel from an error and should add no
// message of its own.
BOOL CCopyDatabaseDlg::MakeCopy(const CString& source, const CString& destination,
                                const std::function<void(CDaoDatabase&)>& emptyTables)
{
    if (!PathFileExists(source)) {
        AfxMessageBox("Source database not found.\r\nUse select database button to browse.");
        return FALSE;
    }
    if (PathFileExists(destination) &&
        tav::ui::ShowMessageBox(nullptr, "Destination file already exists. Overwrite it?", "Overwrite existing file?",
                                MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return FALSE;
    // The tables are emptied in the file passed as work, not through the destination's name. The
    // result of this function tells CopyIntoPlace whether the step succeeded.
    return CDatabaseUtilities::CopyIntoPlace(source, destination, "", kCopyErrorCaption, [&](const CString& work) {
        try {
            CDaoDatabase copy;
            copy.Open(work, FALSE, FALSE, "");
            emptyTables(copy);
            // Closed before returning, so the database is no longer open when CopyIntoPlace goes
            // on with the file.
            copy.Close();
            return TRUE;
        } catch (CDaoException* e) {
            // DAO errors stop here: the user sees the text, and the exception becomes a plain
            // FALSE.
            ShowStop(TakeText(e));
            return FALSE;
        }
    });
}

// Callable without an open dialog, since it reads only its arguments. The Protocol table is not in
// the list, so its rows stay in the copy.
BOOL CCopyDatabaseDlg::CopyDatabase(CString source, CString destination)
{
    CWaitCursor wait;
    if (!CheckPaths(source, destination)) return FALSE;
    return MakeCopy(source, destination, [](CDaoDatabase& copy) {
        for (const char* table : {FITTEST_TABLE, PEOPLE_TABLE, RESPIRATOR_TABLE, DAILY_TABLE})
            CDatabaseUtilities::EmptyTable(copy, table);
    });
}

void CCopyDatabaseDlg::SetDefaultDestination()
{
    // Finds where the file name begins: "/data/site.mdb" gives 6 and so "/data/CopyOf_site.mdb".
    // Without a slash ReverseFind gives -1, the start is 0, and the prefix goes in front of the
    // whole text.
    const int nameStart = m_strSource.ReverseFind('/') + 1;
    m_strDestination = m_strSource.Left(nameStart) + "CopyOf_" + m_strSource.Mid(nameStart);
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    GetDlgItem(IDC_COPY)->EnableWindow(TRUE);
}

BOOL CCopyDatabaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    GetDlgItem(IDC_COPY)->EnableWindow(FALSE);
    m_strSource = GetProfileText(kSection, "Source", "", 255, CAppHost::Get().GetIniPath());
    m_strDestination = GetProfileText(kSection, "Destination", "", 255, CAppHost::Get().GetIniPath());
    SetDlgItemText(IDC_SOURCE, m_strSource);
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    // Without a stored source the active database is proposed, and its derived destination
    // replaces any stored one.
    if (m_strSource.IsEmpty()) {
        m_strSource = CDatabaseHost::Get().GetActiveDbPath();
        SetDlgItemText(IDC_SOURCE, m_strSource);
        SetDefaultDestination();
    }
    // The paths are restored from the INI, but the data choice is not: each opening starts with
    // Copy ALL.
    CheckDlgButton(IDC_COPY_ALL, BST_CHECKED);
    // Checking a button from code sends no click, so the handler is called directly to grey the
    // table boxes.
    OnDataChoice();
    GetDlgItem(IDC_COPY)->EnableWindow(TRUE);
    return TRUE;
}

// A cancelled chooser changes nothing; a file that the other field names is refused and clears this one.
BOOL CCopyDatabaseDlg::ChooseInto(UINT nField, UINT nOtherField, CString& path)
{
    CWnd* copy = GetDlgItem(IDC_COPY);
    // Remembered so that a cancel puts the button back as it was. After a refused file it stays
    // disabled until a choice succeeds.
    const BOOL copyEnabled = copy->IsWindowEnabled();
    copy->EnableWindow(FALSE);
    const CString chosen = CDatabaseUtilities::ChooseMdbFile(this);
    if (chosen.IsEmpty()) {
        copy->EnableWindow(copyEnabled);
        return FALSE;
    }
    CString other;
    // Reads the field rather than the member, because the user may have typed there since.
    GetDlgItemText(nOtherField, other);
    if (CDatabaseUtilities::SameFile(chosen, other)) {
        AfxMessageBox("Source and Destination database CANNOT be same.");
        path.Empty();
        SetDlgItemText(nField, path);
        return FALSE;
    }
    path = chosen;
    SetDlgItemText(nField, path);
    copy->EnableWindow(TRUE);
    return TRUE;
}

void CCopyDatabaseDlg::OnBrowseSource()
{
    // A new source always replaces the destination, even one typed by hand; a cancelled or refused
    // choice leaves it alone.
    if (ChooseInto(IDC_SOURCE, IDC_DESTINATION, m_strSource)) SetDefaultDestination();
}

void CCopyDatabaseDlg::OnBrowseDestination() { ChooseInto(IDC_DESTINATION, IDC_SOURCE, m_strDestination); }

// The table boxes take part only while Copy SELECTED is on.
void CCopyDatabaseDlg::OnDataChoice()
{
    const BOOL selected = IsDlgButtonChecked(IDC_COPY_SELECTED) == BST_CHECKED;
    for (const TY_TABLE_BOX& box : kTableBoxes) GetDlgItem(box.id)->EnableWindow(selected);
    // If none of the three radio buttons is on, Copy ALL is the fallback.
    if (!selected && IsDlgButtonChecked(IDC_COPY_NONE) != BST_CHECKED) CheckDlgButton(IDC_COPY_ALL, BST_CHECKED);
}

void CCopyDatabaseDlg::WriteSettings()
{
    WriteProfileText(kSection, "Destination", m_strDestination, CAppHost::Get().GetIniPath());
    WriteProfileText(kSection, "Source", m_strSource, CAppHost::Get().GetIniPath());
    // Three separate keys hold one choice: with Copy SELECTED on, CopySomeData is 1 and the other
    // two are 0.
    for (auto [id, key] : {std::pair{IDC_COPY_NONE, "CopyNOdata"}, std::pair{IDC_COPY_SELECTED, "CopySomeData"},
                           std::pair{IDC_COPY_ALL, "CopyALLdata"}})
        WriteProfileInt(kSection, key, IsDlgButtonChecked(id) == BST_CHECKED, CAppHost::Get().GetIniPath());
    // The boxes are saved whatever the data choice, so their states are written even while they
    // are disabled.
    for (const TY_TABLE_BOX& box : kTableBoxes)
        WriteProfileInt(kSection, box.key, IsDlgButtonChecked(box.id) == BST_CHECKED, CAppHost::Get().GetIniPath());
}

void CCopyDatabaseDlg::OnCopy()
{
    CWaitCursor wait;
    GetDlgItemText(IDC_SOURCE, m_strSource);
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    if (!CheckPaths(m_strSource, m_strDestination)) return;
    // Saved before copying, so the settings are kept even when the copy then fails or the
    // overwrite is declined.
    WriteSettings();
    // Copy ALL keeps this default, which empties nothing. The two alternatives capture the dialog,
    // which is alive throughout because MakeCopy uses the function before it returns.
    std::function<void(CDaoDatabase&)> emptyTables = [](CDaoDatabase&) {};
    if (IsDlgButtonChecked(IDC_COPY_NONE) == BST_CHECKED)
        emptyTables = [this](CDaoDatabase& copy) { EmptyAllTables(copy); };
    else if (IsDlgButtonChecked(IDC_COPY_SELECTED) == BST_CHECKED)
        emptyTables = [this](CDaoDatabase& copy) { EmptyUnselectedTables(copy); };
    if (!MakeCopy(m_strSource, m_strDestination, emptyTables)) return;
    SetDlgItemText(IDC_SOURCE, m_strSource);
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    AfxMessageBox(m_strSource + "\r\nwas copied to\r\n" + m_strDestination);
}

void CCopyDatabaseDlg::EmptyAllTables(CDaoDatabase& copy)
{
    // The names come from the copy itself, so tables beyond those with a check box are emptied as
    // well.
    m_tableNames = CDatabaseUtilities::ListUserTables(copy);
    // Protocol and custom tables keep their rows even under Copy NO Data.
    for (const CString& table : m_tableNames)
        if (table != PROTOCOL_TABLE && table != CUSTOM_TABLE) CDatabaseUtilities::EmptyTable(copy, table);
}

void CCopyDatabaseDlg::EmptyUnselectedTables(CDaoDatabase& copy)
{
    // An unchecked box means its table is emptied. With only People checked, Fittest, Respirator,
    // Daily and Protocol are emptied in that order; tables without a box keep their data.
    for (const TY_TABLE_BOX& box : kTableBoxes)
        if (IsDlgButtonChecked(box.id) != BST_CHECKED) CDatabaseUtilities::EmptyTable(copy, box.table);
}

// Saves nothing: changes made since the last Copy are dropped.
void CCopyDatabaseDlg::OnExit() { EndDialog(IDCANCEL); }
