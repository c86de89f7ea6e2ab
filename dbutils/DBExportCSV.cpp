/*
 * Writes one table of a chosen Access database into a CSV file through the engine's text driver.
 * The dialog starts with the active database, and a new source or table runs through
 * ApplyTableChange, which keeps the table's name in the proposed file name. Export reads and
 * checks the fields, asks before overwriting and stores the settings. It then calls the base
 * class's ExportToDestination, which calls back ExportInto with either the destination or a work
 * file.
 */
#include "dbutils/DBExportCSV.h"

#include <algorithm>

#include "core/Constants.h"
#include "database/DatabaseHost.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Files.h"
#include "platform/data/Afxdao.h"

namespace {

enum {
    IDC_SOURCE = 670,
    IDC_BROWSE_SOURCE = 504,
    IDC_TABLE = 667,
    IDC_DESTINATION = 668,
    IDC_BROWSE_DESTINATION = 669,
    IDC_EXPORT = 1125,
};

const bool g_registered = AfxRegisterDialogTemplate(CDBExportCSV::ExportTemplate(
    CDBExportCSV::IDD, "Export Data into Comma Separated Value (*.CSV) Format", {IDC_SOURCE, IDC_TABLE, IDC_DESTINATION},
    IDC_BROWSE_SOURCE, IDC_BROWSE_DESTINATION, {"Source Database", "Destination CSV File"}));

}  // namespace

BEGIN_MESSAGE_MAP(CDBExportCSV, CDBExportDlg)
    ON_BN_CLICKED(IDC_BROWSE_SOURCE, OnBrowseSource)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_CBN_SELCHANGE(IDC_TABLE, OnSelchangeTable)
    ON_BN_CLICKED(IDC_EXPORT, OnExport)
END_MESSAGE_MAP()

CDBExportCSV::CDBExportCSV(CWnd* pParent)
    : CDBExportDlg(IDD, "DBExportCSV", {IDC_SOURCE, IDC_TABLE, IDC_DESTINATION}, pParent)
{
    (void)g_registered;
}

BOOL CDBExportCSV::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    m_strTableSuffix.Empty();
    static_cast<CEdit*>(GetDlgItem(IDC_SOURCE))->SetReadOnly();  // changed only by its Browse button
    m_strSource = CDatabaseHost::Get().GetActiveDbPath();
    // Set before FillTableList, which selects m_strTable in the list it has filled.
    m_strTable = FITTEST_TABLE;
    SetDlgItemText(IDC_SOURCE, m_strSource);
    FillTableList();
    m_strDestination = CDatabaseUtilities::ChangeExtension(m_strSource, "csv");
    ApplyTableChange();
    return TRUE;
}

void CDBExportCSV::FillTableList()
{
    CDaoDatabase db;
    CDBExportDlg::FillTableList(db);
}

// Swaps the table name inside the destination's file name: "lab.csv" becomes "lab_Fittest.csv",
// and when People is selected next, the remembered "_Fittest" is taken out before "_People" goes
// in, giving "lab_People.csv".
void CDBExportCSV::ApplyTableChange()
{
    m_strTable = SelectedTable();
    const int nameStart = m_strDestination.ReverseFind('/') + 1;
    CString name = m_strDestination.Mid(nameStart);
    if (!m_strTableSuffix.IsEmpty()) name.Replace(m_strTableSuffix, "");
    m_strTableSuffix = "_" + m_strTable;
    const int dot = name.ReverseFind('.');
    name.Insert(dot == -1 ? 0 : dot, m_strTableSuffix);
    // A destination chosen as "lab.mdb" becomes "lab_People.csv" when People is selected, so the
    // proposal does not name a database file.
    m_strDestination = ReplaceMdb(m_strDestination.Left(nameStart) + name, ".csv");
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
}

void CDBExportCSV::OnSelchangeTable() { ApplyTableChange(); }

void CDBExportCSV::OnBrowseSource()
{
    const CString chosen = CDatabaseUtilities::ChooseMdbFile(this);
    if (chosen.IsEmpty()) return;
    m_strSource = chosen;
    SetDlgItemText(IDC_SOURCE, m_strSource);
    m_strDestination = CDatabaseUtilities::ChangeExtension(m_strSource, "csv");
    // The list has to hold the new source's tables before ApplyTableChange reads the selection
    // from it.
    FillTableList();
    ApplyTableChange();
}

void CDBExportCSV::OnBrowseDestination()
{
    const CString chosen = CDatabaseUtilities::ChooseFile(this, ".csv", "Text Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    if (chosen.IsEmpty()) return;
    m_strDestination = chosen;
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
}

void CDBExportCSV::OnExport()
{
    CWaitCursor wait;
    if (!ReadAndCheckFields(nullptr)) return;
    const int slash = m_strDestination.ReverseFind('/');
    const CString fileName = m_strDestination.Mid(slash + 1);
    // The text driver reads "#" in a name without a dot as the dot before the extension, so it would
    // write another file than the one chosen.
    if (fileName.Find('#') >= 0 && fileName.Find('.') < 0) {
        AfxMessageBox("A CSV file name that contains \"#\" needs an extension, such as \".csv\".\r\nChoose another "
                      "destination file.");
        return;
    }
    // Decides whether ExportToDestination writes directly or through a work file that replaces the
    // old one.
    const BOOL replace = PathFileExists(m_strDestination);
    if (replace &&
        AskOverwrite("Destination file already exists. Overwrite it?\r\n\nOnly one table can be stored in each CSV file.",
                     "convert to CSV") != IDOK)
        return;
    WriteSetting("Destination", m_strDestination);
    WriteSetting("Source", m_strSource);
    WriteSetting("SourceTable", m_strTable);
    if (ExportToDestination(replace)) AfxMessageBox("Database table was successfully exported to CSV file");
}

BOOL CDBExportCSV::ExportInto(const CString& path)
{
    const int slash = path.ReverseFind('/');
    // The text driver takes the folder as the database and the file as the table. "/data/out.csv"
    // gives "/data", "/out.csv" has its slash at 0 and gives "/", and a bare "out.csv" gives an
    // empty folder.
    const CString folder = slash == 0 ? CString("/") : path.Left(std::max(slash, 0));
    try {
        CDaoDatabase db;
        db.Open(m_strSource, FALSE, FALSE, "");
        // dbFailOnError makes a failing statement throw, so that TRUE is returned only for a
        // finished export.
        db.Execute(ExportStatement(path.Mid(slash + 1), folder, "Text;"), dbFailOnError);
        db.Close();
        return TRUE;
    } catch (CDaoException* e) {
        AfxMessageBox(e->m_errorInfo.m_strDescription);
        e->Delete();
        return FALSE;
    }
}
