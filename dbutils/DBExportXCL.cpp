/*
 * Exports a table of the active database as a sheet of an Excel workbook. The source is fixed when
 * the dialog opens; the user picks a table, a workbook and a sheet name, and the sheet name goes
 * back to the table's name whenever the table or workbook is chosen anew. Export passes the sheet
 * to ReadAndCheckFields, stores the settings and lets ExportToDestination call ExportInto. Table
 * names are listed through the dialog's own database object, while the export statement runs on
 * the connection of CDatabaseHost.
 */
#include "dbutils/DBExportXCL.h"

#include "core/Constants.h"
#include "database/DatabaseHost.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Files.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"

namespace {

enum {
    IDC_SOURCE = 776,
    IDC_BROWSE_SOURCE = 777,
    IDC_TABLE = 773,
    IDC_DESTINATION = 774,
    IDC_BROWSE_DESTINATION = 775,
    IDC_SHEET = 690,
    IDC_EXPORT = 1125,
};
constexpr int kMaxSheetName = 25;

const bool g_registered = AfxRegisterDialogTemplate(CDBExportXCL::ExportTemplate(
    CDBExportXCL::IDD, "Export Data in Excel Format (*.xls)", {IDC_SOURCE, IDC_TABLE, IDC_DESTINATION}, IDC_BROWSE_SOURCE,
    IDC_BROWSE_DESTINATION, {"Source Database (the active database)", "Destination Excel Workbook"},
    {{DlgCtl::LText, IDC_STATIC, "Sheet Name in the Workbook", {10, 104, 220, 10}},
     {DlgCtl::EditText, IDC_SHEET, "", {10, 116, 140, 14}, ES_AUTOHSCROLL | WS_TABSTOP}}));

}  // namespace

BEGIN_MESSAGE_MAP(CDBExportXCL, CDBExportDlg)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_CBN_SELCHANGE(IDC_TABLE, OnSelchangeTable)
    ON_BN_CLICKED(IDC_EXPORT, OnExport)
END_MESSAGE_MAP()

CDBExportXCL::CDBExportXCL(CWnd* pParent)
    : CDBExportDlg(IDD, "DBExportXCL", {IDC_SOURCE, IDC_TABLE, IDC_DESTINATION}, pParent)
{
    (void)g_registered;
}

// Defined here, where CDaoDatabase is a complete type, because the unique_ptr member has to delete
// it.
CDBExportXCL::~CDBExportXCL() = default;

BOOL CDBExportXCL::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    // Limits what the user types, not the table names that SetDlgItemText puts into the field.
    static_cast<CEdit*>(GetDlgItem(IDC_SHEET))->LimitText(kMaxSheetName);
    m_strSource = CDatabaseHost::Get().GetActiveDbPath();
    m_strTable = FITTEST_TABLE;
    m_strDestination = ReplaceMdb(m_strSource, ".xls");
    m_pDatabase = std::make_unique<CDaoDatabase>();
    FillTableList(*m_pDatabase);
    m_strSheet = m_strTable;
    // ReadAndCheckFields reads the source back from this field, which works although it is
    // disabled below.
    SetDlgItemText(IDC_SOURCE, m_strSource);
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    SetDlgItemText(IDC_SHEET, m_strSheet);
    // The export always reads the active database.
    GetDlgItem(IDC_SOURCE)->EnableWindow(FALSE);
    // ExportTemplate makes this button for both dialogs, and here it has no handler.
    GetDlgItem(IDC_BROWSE_SOURCE)->ShowWindow(SW_HIDE);
    return TRUE;
}

void CDBExportXCL::OnSelchangeTable()
{
    m_strTable = SelectedTable();
    m_strSheet = m_strTable;
    SetDlgItemText(IDC_SHEET, m_strSheet);
}

void CDBExportXCL::OnBrowseDestination()
{
    const CString chosen = CDatabaseUtilities::ChooseFile(this, ".xls", "Excel Files (*.xls)|*.xls|All Files (*.*)|*.*||");
    if (chosen.IsEmpty()) return;
    m_strDestination = chosen;
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    m_strSheet = m_strTable;
    SetDlgItemText(IDC_SHEET, m_strSheet);
}

void CDBExportXCL::OnExport()
{
    CWaitCursor wait;
    // Read before the check, which is given the sheet by pointer and refuses an empty one; the
    // other fields are read inside ReadAndCheckFields.
    GetDlgItemText(IDC_SHEET, m_strSheet);
    if (!ReadAndCheckFields(&m_strSheet)) return;
    // Cancel keeps the workbook: the sheet is added to it. OK makes a new workbook of the sheet.
    const BOOL replace = PathFileExists(m_strDestination) &&
                         AskOverwrite("Destination file already exists. Overwrite it?", "convert to Excel") == IDOK;
    WriteSetting("Destination", m_strDestination);
    WriteSetting("Source", m_strSource);
    WriteSetting("SourceTable", m_strTable);
    WriteSetting("DestTable", m_strSheet);
    if (ExportToDestination(replace)) AfxMessageBox("Database table was successfully exported to Excel file");
}

BOOL CDBExportXCL::ExportInto(const CString& path)
{
    CDatabaseHost& host = CDatabaseHost::Get();
    CDatabase* db = host.GetDatabase();
    if (!db) return FALSE;
    try {
        // Unlike the CSV export, the whole path is the IN database here and the sheet is the table
        // made in it.
        db->ExecuteSQL(ExportStatement(m_strSheet, path, "Excel 8.0;"));
    } catch (CDBException* e) {
        AfxMessageBox("Could not open database: " + e->m_strError);
        e->Delete();
        return FALSE;
    }
    // Reached only after success; db is not used once the shared connection is closed.
    host.CloseDatabase();
    return TRUE;
}
