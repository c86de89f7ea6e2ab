/*
 * Holds the steps that both export dialogs go through: a common layout, filling the table list,
 * checking the fields, and putting the exported file in place. A derived dialog fills m_strSource,
 * m_strTable and m_strDestination, calls ReadAndCheckFields and then ExportToDestination, which
 * runs the derived ExportInto. Where a file is replaced, the destination is held, the export goes
 * into a work file, and a move puts that file in the destination's place.
 */
#include "dbutils/DBExportDlg.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "database/SqlText.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/base/SysError.h"
#include "platform/data/Afxdao.h"
#include "platform/data/EngineFileLock.h"

namespace {
enum { IDC_EXPORT = 1125, IDC_EXIT = 1123 };
}  // namespace

BEGIN_MESSAGE_MAP(CDBExportDlg, CDialog)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CDBExportDlg::CDBExportDlg(UINT nIDTemplate, LPCTSTR section, Controls controls, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_section(section), m_controls(controls)
{
}

DialogTemplate CDBExportDlg::ExportTemplate(UINT nIDTemplate, LPCTSTR caption, Controls controls, UINT browseSource,
                                            UINT browseDestination, Labels labels, std::vector<DialogControl> extraRow)
{
    // The extra row needs 30 units more: the buttons move from 106 to 136 and the dialog's height
    // from 126 to 156.
    const int buttonsTop = extraRow.empty() ? 106 : 136;
    std::vector<DialogControl> rows = {
        {DlgCtl::LText, IDC_STATIC, labels.source, {10, 8, 220, 10}},
        {DlgCtl::EditText, controls.source, "", {10, 20, 232, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, browseSource, "Browse...", {248, 20, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Table to Export", {10, 40, 220, 10}},
        {DlgCtl::ComboBox, controls.table, "", {10, 52, 140, 90}, CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, labels.destination, {10, 72, 220, 10}},
        {DlgCtl::EditText, controls.destination, "", {10, 84, 232, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, browseDestination, "Browse...", {248, 84, 52, 14}, WS_TABSTOP},
    };
    // Tab order follows the order of the template, so the extra row goes in ahead of Export and
    // Exit.
    rows.insert(rows.end(), extraRow.begin(), extraRow.end());
    rows.push_back({DlgCtl::PushButton, IDC_EXPORT, "E&xport", {188, buttonsTop, 52, 14}, WS_TABSTOP});
    rows.push_back({DlgCtl::PushButton, IDC_EXIT, "&Exit", {248, buttonsTop, 52, 14}, WS_TABSTOP});
    return DialogTemplate{nIDTemplate, caption, 310, buttonsTop + 20, DialogFont{}, rows};
}

void CDBExportDlg::OnExit() { EndDialog(IDCANCEL); }

void CDBExportDlg::FillTableList(CDaoDatabase& db)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(m_controls.table));
    // Emptied before the check, so a missing source leaves no tables of the previous one in the
    // list.
    list->ResetContent();
    if (!PathFileExists(m_strSource)) return;  // the export tells what is missing
    try {
        db.Open(m_strSource, FALSE, FALSE, "");
        for (const CString& table : CDatabaseUtilities::ListUserTables(db)) {
            if (table == CUSTOM_TABLE) continue;
            list->AddString(table);
            if (table == FITTEST_TABLE) m_strTable = table;
        }
        db.Close();
    } catch (CDaoException* e) {
        AfxMessageBox(e->m_errorInfo.m_strDescription);
        e->Delete();
    }
    // Selects Fittest if the loop met it, otherwise the earlier table; when no item matches,
    // nothing is selected and SelectedTable falls back to m_strTable.
    list->SelectString(-1, m_strTable);
}

CString CDBExportDlg::SelectedTable()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(m_controls.table));
    CString table = m_strTable;
    if (list->GetCurSel() != CB_ERR) list->GetLBText(list->GetCurSel(), table);
    return table;
}

CString CDBExportDlg::ReplaceMdb(const CString& destination, LPCTSTR extension)
{
    const int nameStart = destination.ReverseFind('/') + 1;
    CString name = destination.Mid(nameStart), lower = name;
    lower.MakeLower();
    // The lower-case copy finds the places and is edited along with name, so that positions stay
    // equal even when the extension has another length. With ".xls", "Lab.MDB" is found at 3 and
    // becomes "Lab.xls". Searching on from at + 1 ends the loop even if the extension itself were
    // ".mdb".
    for (int at = lower.Find(".mdb"); at != -1; at = lower.Find(".mdb", at + 1)) {
        name = name.Left(at) + extension + name.Mid(at + 4);
        lower = lower.Left(at) + extension + lower.Mid(at + 4);
    }
    return destination.Left(nameStart) + name;
}

BOOL CDBExportDlg::ReadAndCheckFields(const CString* sheet)
{
    GetDlgItemText(m_controls.source, m_strSource);
    GetDlgItemText(m_controls.destination, m_strDestination);
    GetDlgItemText(m_controls.table, m_strTable);
    const char* refusal = m_strTable.IsEmpty()         ? "Select a table from source database"
                          : m_strDestination.IsEmpty() ? "Select a destination file"
                          : m_strSource.IsEmpty()      ? "Select a source database"
                          : sheet && sheet->IsEmpty()  ? "Select a destination table"
                          : !PathFileExists(m_strSource) ? "Source database not found.\r\nUse select database button to browse."
                          : CDatabaseUtilities::SameFile(m_strSource, m_strDestination)
                              ? "Source and Destination database CANNOT be same."
                              : nullptr;
    if (refusal) AfxMessageBox(refusal);
    // The hold obtained here is dropped at once: it only tests whether the file may be replaced,
    // and ExportToDestination takes its own. The && keeps a second message from following a
    // refused field.
    return refusal == nullptr && HoldDestinationForReplacing().has_value();
}

// Two kinds of nothing differ here: nullopt means refused, while an optional with a null pointer
// means there was no file to hold and the export may go on.
std::optional<std::unique_ptr<CEngineFileLock>> CDBExportDlg::HoldDestinationForReplacing()
{
    CString refusal;
    std::unique_ptr<CEngineFileLock> hold = CDaoWorkspace::HoldForReplacing(m_strDestination, refusal);
    if (refusal.IsEmpty()) return hold;
    AfxMessageBox(refusal);
    return std::nullopt;
}

int CDBExportDlg::AskOverwrite(LPCTSTR text, LPCTSTR caption)
{
    return tav::ui::ShowMessageBox(this, text, caption, MB_OKCANCEL | MB_ICONWARNING) == IDOK ? IDOK : IDCANCEL;
}

BOOL CDBExportDlg::ExportToDestination(BOOL bReplace)
{
    // Also the way for adding a sheet to a workbook that exists, when the user declined the
    // overwrite.
    if (!bReplace) return ExportInto(m_strDestination);
    // A file another program has open is never replaced: it stays held until the new one is in place.
    const auto hold = HoldDestinationForReplacing();
    // Tests the optional, not the lock inside it; hold stays in scope past the move.
    if (!hold) return FALSE;
    // The new file is made in the export's own work file and then takes the old one's place.
    const CString work = CDaoWorkspace::WorkFileName(m_strDestination, "export");
    DeleteFile(work);  // left by an export that was stopped
    if (!ExportInto(work)) {
        DeleteFile(work);
        return FALSE;
    }
    if (MoveFileEx(work, m_strDestination, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    // Read before DeleteFile, which could set another error code.
    const DWORD error = GetLastError();
    DeleteFile(work);
    AfxMessageBox(GetSystemErrorText(error) + "File " + m_strDestination + " cannot be replaced\r\n");
    return FALSE;
}

CString CDBExportDlg::ExportStatement(const CString& target, const CString& path, LPCTSTR isam) const
{
    // Works on a copy because EscapeQuotes changes its argument; an apostrophe in a folder name
    // would otherwise end the quoted path.
    CString quotedPath = path;
    EscapeQuotes(quotedPath);
    return "SELECT * INTO " + CDatabaseUtilities::BracketName(target) + " IN '" + quotedPath + "' '" + isam + "' FROM " +
           CDatabaseUtilities::BracketName(m_strTable);
}

void CDBExportDlg::WriteSetting(LPCTSTR key, const CString& value) const
{
    WriteProfileText(m_section, key, value, CAppHost::Get().GetIniPath());
}
