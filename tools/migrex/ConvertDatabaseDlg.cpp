/*
 * Converts dBase files of an older version into an Access database and then finalizes its layout.
 * Convert Data prepares a work file, either a new database or a copy of the destination, adds each
 * checked source to it and puts it in the destination's place, even when a later source failed.
 * Finalize alters People and Fittest in one transaction and then runs the duplicate removal. Two
 * members steer this: m_nDestState tells whether Convert Data makes the database (3) or continues
 * with it, and m_strWorkFile decides, through Target, which file the statements write to.
 */
#include "tools/migrex/ConvertDatabaseDlg.h"

#include <filesystem>

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/data/AdoConnection.h"
#include "platform/data/AdoxCatalog.h"
#include "platform/data/DaoWorkspace.h"
#include "platform/data/EngineFileLock.h"
#include "platform/ui/MessageBox.h"
#include "tools/migrex/DuplicateRemoval.h"
#include "tools/migrex/MigrexApp.h"

namespace {

enum {
    IDC_CONVERT_DATA = 1016,
    IDC_FINALIZE = 1017,
    IDC_DAILY_FILE = 1021,
    IDC_BROWSE_DAILY = 1023,
    IDC_PEOPLE_FILE = 1024,
    IDC_BROWSE_PEOPLE = 1025,
    IDC_RESPIRAT_FILE = 1026,
    IDC_BROWSE_RESPIRAT = 1027,
    IDC_FITTEST_FILE = 1028,
    IDC_BROWSE_FITTEST = 1029,
    IDC_BROWSE_DESTINATION = 1032,
    IDC_CHECK_DAILY = 1033,
    IDC_CHECK_PEOPLE = 1034,
    IDC_CHECK_RESPIRAT = 1035,
    IDC_CHECK_FITTEST = 1036,
    IDC_DESTINATION = 1038,
    IDC_EXIT = 1040,
};

constexpr char kCaption[] = "Convert Database";
constexpr char kSetupSection[] = "SETUP_CONFIG";
constexpr char kDbfFilter[] = "Dbase Files (*.dbf)|*.dbf|All Files (*.*)|*.*||";
constexpr char kMdbFilter[] = "Microsoft Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||";
constexpr char kDailyDbf[] = "Daily.dbf";
constexpr char kProtocolMdb[] = "Protocol.mdb";
constexpr char kNoDailyDbf[] =
    "Could NOT find Daily.dbf file.\r\n\nDaily.dbf should be located in the same directory as Tavolen3.exe OR\r\nat %s";
constexpr char kNoProtocolMdb[] = "Could NOT find Protocol.mdb file.\r\n\nProtocol.mdb should be located in the same "
                                  "directory as Tavolen3.exe OR\r\nat %s";

// The older layout of People and Fittest, as the older version's files hold them.
constexpr char kCreateCustom[] = "CREATE TABLE Custom (CUSTOM1LABEL TEXT(10) NULL,CUSTOM2LABEL TEXT(10) NULL,"
                                 "CUSTOM3LABEL TEXT(10) NULL,CUSTOM4LABEL TEXT(10) NULL)";
constexpr char kInsertCustom[] = "INSERT INTO Custom (CUSTOM1LABEL,CUSTOM2LABEL,CUSTOM3LABEL,CUSTOM4LABEL)"
                                 "VALUES ('CUSTOM1','CUSTOM2','CUSTOM3','CUSTOM4')";
// The ten columns that People and Fittest share, without a comma at either end: the CREATE
// statements put their own around them. FinalizeStatements relies on CUSTOM1 to CUSTOM4, which it
// copies and then drops.
constexpr char kPersonColumns[] = "FIRSTNAME TEXT(25) NULL, LASTNAME TEXT(25) NULL, IDNUMBER TEXT(11) NULL, "
                                  "COMPANY TEXT(25) NULL, LOCATION TEXT(25) NULL, PEOPNOTE TEXT(128) NULL,"
                                  "CUSTOM1 TEXT(25) NULL, CUSTOM2 TEXT(25) NULL, CUSTOM3 TEXT(25) NULL, "
                                  "CUSTOM4 TEXT(25) NULL";
// Finalizing does not touch Respirat, so the table keeps this layout, with DBINFO and the FUTURE
// columns.
constexpr char kRespiratColumns[] = "MANUFACTUR TEXT(25) NULL, MODEL TEXT(25) NULL, MASKSTYLE TEXT(25) NULL, "
                                    "APPROVAL TEXT(15) NULL, FFPASSLEV TEXT(6) NULL, DESCRIPT TEXT(60) NULL, "
                                    "DBINFO TEXT(25) NULL, FUTURE1 TEXT(25) NULL, FUTURE2 TEXT(25) NULL, "
                                    "CLASS TEXT(25) NULL";

// Puts the same number into each %d of the pattern. Five is the limit, which the exercise columns
// of Fittest use up; with fewer, the surplus arguments are ignored. For n = 3, ",MASKSMP%dN
// TEXT(3) NULL" becomes ",MASKSMP3N TEXT(3) NULL".
CString Numbered(const char* pattern, int n)
{
    CString text;
    text.Format(pattern, n, n, n, n, n);
    return text;
}

CString CreatePeople()
{
    return CString("CREATE TABLE People (") + kPersonColumns +
           ",DBINFO TEXT(25) NULL, FUTURE1 TEXT(25) NULL, FUTURE2 TEXT(25) NULL)";
}

CString CreateFittest()
{
    CString sql = CString("CREATE TABLE Fittest (TESTDATE DATETIME NULL, TESTTIME TEXT(5) NULL, DUEDATE DATETIME NULL, "
                          "OPERATOR TEXT(25) NULL,") +
                  kPersonColumns +
                  ",MANUFACTUR TEXT(25) NULL, MODEL TEXT(25) NULL, MASKSTYLE TEXT(25) NULL, MASKSIZE TEXT(25) NULL, "
                  "APPROVAL TEXT(25) NULL, FFPASSLEV TEXT(6) NULL, DESCRIPT TEXT(60) NULL, PROTOCOL TEXT(25) NULL,"
                  "AMBPURGE TEXT(6) NULL, AMBSAMPLE TEXT(6) NULL, MASKPURGE TEXT(6) NULL";
    // Five columns for each of twelve exercises, sixty in all; n = 1 gives EXERCISE1, MASKSAMP1,
    // EXCLUDE1, FITFACT1 and PASS1. Each piece starts with its comma, so the text before the loop
    // must not end with one.
    for (int n = 1; n <= 12; ++n)
        sql += Numbered(",EXERCISE%d TEXT(25) NULL, MASKSAMP%d TEXT(6) NULL, EXCLUDE%d TEXT(1) NULL, "
                        "FITFACT%d TEXT(6) NULL, PASS%d TEXT(1) NULL",
                        n);
    return sql + ",PERIOD TEXT(2) NULL, AVGAMBIENT TEXT(6) NULL, OVERALLFF TEXT(15) NULL, OVERALLPAS TEXT(1) NULL, "
                 "SERIALNO TEXT(15) NULL, DBINFO TEXT(25) NULL, FUTURE1 TEXT(25) NULL, FUTURE2 TEXT(25) NULL, "
                 "CLASS TEXT(25) NULL, VANTOR TEXT(1) NULL)";
}

CString CreateProtocol()
{
    CString sql = "CREATE TABLE Protocol(PROTOCOL TEXT(25) NULL, AMBPURGE TEXT(3) NULL, AMBSAMPLE TEXT(3) NULL, "
                  "MASKPURGE TEXT(3) NULL";
    for (int n = 1; n <= 12; ++n)
        sql += Numbered(",EXERCISE%d TEXT(25) NULL, MASKSAMP%d TEXT(3) NULL, EXCLUDE%d TEXT(1) NULL", n);
    sql += ",PERIOD TEXT(2) NULL, AMBPURGEN TEXT(3) NULL, AMBSAMPLEN TEXT(3) NULL, MASKPURGEN TEXT(3) NULL";
    // A second loop, so that the MASKSMPnN columns stand together after MASKPURGEN and not beside
    // their MASKSAMPn.
    for (int n = 1; n <= 12; ++n) sql += Numbered(",MASKSMP%dN TEXT(3) NULL", n);
    return sql + ",ENDONEXFFFAIL TEXT(1) NULL)";
}

// The 19 statements that bring People or Fittest from the older layout to the current one.
std::vector<CString> FinalizeStatements(const CString& table)
{
    // The order matters: new columns are added, then filled from the old ones, and only then are
    // the old ones dropped, or their values would be lost. That makes 8 additions, 4 updates and 7
    // drops. For n = 1, CUSTOM1 is copied into CUSTOM1DATA and then removed, while CUSTOM1LABEL is
    // added without a value.
    std::vector<CString> statements;
    for (int n = 1; n <= 4; ++n) {
        statements.push_back("ALTER TABLE " + table + Numbered(" ADD CUSTOM%dLABEL TEXT(10) NULL", n));
        statements.push_back("ALTER TABLE " + table + Numbered(" ADD CUSTOM%dDATA TEXT(25) NULL", n));
    }
    for (int n = 1; n <= 4; ++n)
        statements.push_back("UPDATE " + table + Numbered(" SET CUSTOM%dDATA = CUSTOM%d", n));
    for (const char* column : {"CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4", "DBINFO", "FUTURE1", "FUTURE2"})
        statements.push_back("ALTER TABLE " + table + " DROP " + column);
    return statements;
}

// The work file's calls fail as the conversion's other calls do.
template <typename F>
void AsComError(F&& call)
{
    // The engine reports a failure by throwing a CDaoException pointer, but the handlers in this
    // dialog catch _com_error. Wrapping the call here lets one kind of handler serve both; other
    // exceptions pass through unchanged.
    try {
        call();
    } catch (CDaoException* e) {
        // The description is copied first, because Delete frees the exception that holds it.
        const CString description = e->m_errorInfo.m_strDescription;
        e->Delete();
        throw _com_error(description);
    }
}

// Keeps the destination from every other program for a step that deletes, replaces or converts into
// it; refused, as the conversion's other errors are, while any program has it open.
std::unique_ptr<CEngineFileLock> HoldDestination(const CString& destination)
{
    // The returned object stands for the hold. A caller that drops it at once has only tested that
    // no other program has the file open; one that must keep others out stores it for the whole
    // step.
    std::unique_ptr<CEngineFileLock> hold;
    AsComError([&] { hold = CDaoWorkspace::LockDatabase(destination); });
    return hold;
}

// The name depends on the destination alone, so a later start can find a leftover work file from
// the remembered destination path.
CString WorkFileOf(const CString& destination) { return CDaoWorkspace::WorkFileName(destination, "convert"); }

// Gives the table name the dBase driver is asked for: "C:/old/Daily.dbf" gives "Daily". Folders
// are split off at '/' only. Without one, ReverseFind returns -1 and Mid(0) keeps the whole text;
// without a dot the name stays as it is.
CString BaseNameOf(const CString& path)
{
    CString name = path.Mid(path.ReverseFind('/') + 1);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

// The lambda runs once, when this constant is initialized, and registers the template as its side
// effect. Building it in code lets the four file rows and the three steps share one layout each.
const bool g_registered = [] {
    DialogTemplate t{CConvertDatabaseDlg::IDD, "Convert Database", 354, 297, DialogFont{}, {}};
    auto add = [&](DlgCtl kind, UINT id, const char* text, DlgRect rc, DWORD style = 0) {
        t.controls.push_back({kind, id, text, rc, style});
    };
    add(DlgCtl::CText, IDC_STATIC, "Convert Data from Tavolen version 2.X to Tavolen version 3.X", {7, 8, 340, 10});
    add(DlgCtl::GroupBox, IDC_STATIC, "Source Database", {7, 24, 340, 160});
    // This is the order on the screen, which is not that of kSources: the respirator row is third
    // here and fourth there. Controls are tied to their source by id, so the two orders may
    // differ.
    struct Row {
        int check, label_y, edit, browse;
        const char *label, *browseText;
    } rows[] = {
        {IDC_CHECK_DAILY, 38, IDC_DAILY_FILE, IDC_BROWSE_DAILY, "Select DAILY Database File (Daily.dbf)", "&Browse..."},
        {IDC_CHECK_PEOPLE, 74, IDC_PEOPLE_FILE, IDC_BROWSE_PEOPLE, "Select PEOPLE Database File (People.dbf)", "B&rowse..."},
        {IDC_CHECK_RESPIRAT, 110, IDC_RESPIRAT_FILE, IDC_BROWSE_RESPIRAT,
         "Select RESPIRATOR Database File (Respirat.dbf)", "Br&owse..."},
        {IDC_CHECK_FITTEST, 146, IDC_FITTEST_FILE, IDC_BROWSE_FITTEST, "Select FITTEST Database File (Fittest.dbf)",
         "Bro&wse..."},
    };
    // Every position in a row is derived from label_y. With 38 the label is at 38, the edit and
    // its button at 50 and the check box at 51; the next row starts 36 units lower, at 74.
    for (const Row& row : rows) {
        add(DlgCtl::CheckBox, row.check, "", {16, row.label_y + 13, 12, 12}, WS_TABSTOP);
        add(DlgCtl::LText, IDC_STATIC, row.label, {32, row.label_y, 240, 10});
        add(DlgCtl::EditText, row.edit, "", {32, row.label_y + 12, 246, 14}, ES_AUTOHSCROLL | WS_TABSTOP);
        add(DlgCtl::PushButton, row.browse, row.browseText, {284, row.label_y + 12, 56, 14}, WS_TABSTOP);
    }
    add(DlgCtl::GroupBox, IDC_STATIC, "Destination Database", {7, 190, 340, 50});
    add(DlgCtl::LText, IDC_STATIC, "Select File Name", {32, 204, 120, 10});
    add(DlgCtl::EditText, IDC_DESTINATION, "", {32, 216, 246, 14}, ES_AUTOHSCROLL | WS_TABSTOP);
    add(DlgCtl::PushButton, IDC_BROWSE_DESTINATION, "Brow&se...", {284, 216, 56, 14}, WS_TABSTOP);
    struct Step {
        int id, x;
        const char *text, *label;
    } steps[] = {{IDC_CONVERT_DATA, 40, "&Convert Data", "Step 1"},
                 {IDC_FINALIZE, 137, "&Finalize Database", "Step 2"},
                 {IDC_EXIT, 234, "E&xit", "Step 3"}};
    for (const Step& step : steps) {
        add(DlgCtl::PushButton, step.id, step.text, {step.x, 252, 80, 16}, WS_TABSTOP);
        add(DlgCtl::CText, IDC_STATIC, step.label, {step.x, 272, 80, 10});
    }
    t.style = CMigrexDlg::kFrameStyle;
    return AfxRegisterDialogTemplate(t);
}();

}  // namespace

// Describes one dBase row: its controls, the ini key of its path, its table and its message texts.
// The word is more than message text: FindDefaultDbfFiles builds folder and file names from it, so
// changing it changes which files are found.
struct CConvertDatabaseDlg::Source {
    int check, edit, browse;
    const char* key;
    const char* table;  // in the destination
    const char* word;   // in the messages
    // Differs from word in the respirator row alone, where the message about the name's length
    // says RESPIRATOR and not RESPIRAT.
    const char* lengthWord;
    const char* errorCaption;
};

// The order is binding. The enum below names the positions, FileOf, DirOf, TableOf and FlagOf
// index their own arrays by them, and the conversion walks the array from front to back. Moving a
// row here means moving it in all of those.
const CConvertDatabaseDlg::Source CConvertDatabaseDlg::kSources[4] = {
    {IDC_CHECK_DAILY, IDC_DAILY_FILE, IDC_BROWSE_DAILY, CDBF_DAILY_FILE_KEY, DAILY_TABLE, "DAILY", "DAILY",
     "Daily Database Conversion Error"},
    {IDC_CHECK_PEOPLE, IDC_PEOPLE_FILE, IDC_BROWSE_PEOPLE, CDBF_PEOPLE_FILE_KEY, PEOPLE_TABLE, "PEOPLE", "PEOPLE",
     "People Database Conversion Error"},
    {IDC_CHECK_FITTEST, IDC_FITTEST_FILE, IDC_BROWSE_FITTEST, CDBF_FITTEST_FILE_KEY, FITTEST_TABLE, "FITTEST", "FITTEST",
     "Fittest Database Conversion Error"},
    {IDC_CHECK_RESPIRAT, IDC_RESPIRAT_FILE, IDC_BROWSE_RESPIRAT, CDBF_RESPIRAT_FILE_KEY, RESPIRATOR_TABLE, "RESPIRAT",
     "RESPIRATOR", "Respirator Database Conversion Error"},
};

// The rows in kSources, in the order of conversion.
enum { DAILY, PEOPLE, FITTEST, RESPIRAT };

BEGIN_MESSAGE_MAP(CConvertDatabaseDlg, CMigrexDlg)
    ON_BN_CLICKED(IDC_CONVERT_DATA, OnConvertData)
    ON_BN_CLICKED(IDC_BROWSE_DAILY, OnBrowseDaily)
    ON_BN_CLICKED(IDC_BROWSE_PEOPLE, OnBrowsePeople)
    ON_BN_CLICKED(IDC_BROWSE_RESPIRAT, OnBrowseRespirat)
    ON_BN_CLICKED(IDC_BROWSE_FITTEST, OnBrowseFittest)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_BN_CLICKED(IDC_CHECK_DAILY, OnCheckDaily)
    ON_BN_CLICKED(IDC_CHECK_PEOPLE, OnCheckPeople)
    ON_BN_CLICKED(IDC_CHECK_RESPIRAT, OnCheckRespirat)
    ON_BN_CLICKED(IDC_CHECK_FITTEST, OnCheckFittest)
    ON_EN_CHANGE(IDC_DAILY_FILE, OnChangeFileEdit)
    ON_EN_CHANGE(IDC_DESTINATION, OnChangeFileEdit)
    ON_EN_CHANGE(IDC_FITTEST_FILE, OnChangeFileEdit)
    ON_EN_CHANGE(IDC_PEOPLE_FILE, OnChangeFileEdit)
    ON_EN_CHANGE(IDC_RESPIRAT_FILE, OnChangeFileEdit)
    ON_BN_CLICKED(IDC_FINALIZE, OnFinalizeDatabase)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CConvertDatabaseDlg::CConvertDatabaseDlg(CWnd* pParent) : CMigrexDlg(IDD, pParent) { (void)g_registered; }

// The address difference is the row number, so the argument must be an element of kSources itself
// and not a copy. For kSources[FITTEST] it is 2, which picks m_strFittestFile. The array holds
// pointers so that callers can write to the member.
CString& CConvertDatabaseDlg::FileOf(const Source& source)
{
    CString* files[] = {&m_strDailyFile, &m_strPeopleFile, &m_strFittestFile, &m_strRespiratFile};
    return *files[&source - kSources];
}
CString& CConvertDatabaseDlg::DirOf(const Source& source)
{
    CString* dirs[] = {&m_strDailyDir, &m_strPeopleDir, &m_strFittestDir, &m_strRespiratDir};
    return *dirs[&source - kSources];
}
CString& CConvertDatabaseDlg::TableOf(const Source& source)
{
    CString* tables[] = {&m_strDailyTable, &m_strPeopleTable, &m_strFittestTable, &m_strRespiratTable};
    return *tables[&source - kSources];
}
// Protocol and Custom have flags of their own but no entry here, since no dBase row converts them.
BOOL& CConvertDatabaseDlg::FlagOf(const Source& source)
{
    BOOL* flags[] = {&m_bDaily, &m_bPeople, &m_bFittest, &m_bRespirat};
    return *flags[&source - kSources];
}

void CConvertDatabaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CMigrexDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DESTINATION, m_strDestFile);
    DDX_Text(pDX, IDC_DAILY_FILE, m_strDailyFile);
    DDX_Text(pDX, IDC_FITTEST_FILE, m_strFittestFile);
    DDX_Text(pDX, IDC_PEOPLE_FILE, m_strPeopleFile);
    DDX_Text(pDX, IDC_RESPIRAT_FILE, m_strRespiratFile);
}

// Sets the three buttons together so that each outcome leaves a known set. A successful conversion
// turns Exit off, leaving the choice between converting more and finalizing; a failed one turns
// the other two off and leaves Exit.
void CConvertDatabaseDlg::EnableSteps(BOOL convert, BOOL finalize, BOOL exit)
{
    GetDlgItem(IDC_CONVERT_DATA)->EnableWindow(convert);
    GetDlgItem(IDC_FINALIZE)->EnableWindow(finalize);
    GetDlgItem(IDC_EXIT)->EnableWindow(exit);
}

BOOL CConvertDatabaseDlg::OnInitDialog()
{
    CMigrexDlg::OnInitDialog();
    CWaitCursor wait;
    m_bDaily = m_bFittest = m_bRespirat = m_bProtocol = m_bPeople = m_bCustom = m_bHasData = FALSE;
    CMigrexApp& app = App();
    app.m_strDefaultDb = app.m_strAppDir + (DEFAULT_DATABASE_FILE_NAME + 1);
    for (const Source& source : kSources) FileOf(source) = ReadIniPath(DBUTILS_SECTION, source.key);
    m_strDestFile = ReadIniPath(DBUTILS_SECTION, CONV_MDB_FILE_KEY);
    if (!m_strDestFile.IsEmpty()) RemoveWorkFile(m_strDestFile);  // left by a Convert Data that was cut short
    // The remembered path now serves only as a sign that a destination was recorded before. If
    // there was one, a numbered name is proposed, otherwise the default database.
    m_strDestFile = ProposedDestination(!m_strDestFile.IsEmpty());
    // Runs after the ini paths are read, so a file found in the older version's folder replaces
    // the remembered path. A row without such a file keeps what it had.
    FindDefaultDbfFiles();
    for (int id : {IDC_DESTINATION, IDC_DAILY_FILE, IDC_PEOPLE_FILE, IDC_RESPIRAT_FILE, IDC_FITTEST_FILE})
        GetDlgItem(id)->EnableWindow(FALSE);
    ShowMembers();
    EnableSteps(TRUE, FALSE, TRUE);
    // This dialog has made no database yet, so an existing destination is asked about before it is
    // deleted.
    m_bCreated = FALSE;
    return TRUE;
}

// The default database on the first run, a numbered one beside it once a conversion has been made;
// never the main program's active database, which the conversion would replace.
CString CConvertDatabaseDlg::ProposedDestination(BOOL numbered)
{
    CMigrexApp& app = App();
    const CString active = ActiveDatabase();
    CString proposal = app.m_strDefaultDb;
    // A proposal that is the active database is not returned: the loop switches to numbered names
    // and tries again. Each further pass uses a higher number, so it moves past the active name.
    for (;; numbered = TRUE) {
        if (numbered) {
            // The counter is raised as soon as a number is proposed, whether or not a conversion
            // follows. With a default named Data.mdb and a counter of 4, the proposal is Data4.mdb
            // and the ini file then holds 5.
            const UINT n = GetPrivateProfileInt(DBUTILS_SECTION, NUM_OF_FILES_KEY, 0, app.m_strIniPath);
            const int dot = app.m_strDefaultDb.ReverseFind('.');
            CString number;
            number.Format("%u", n);
            proposal = dot < 0 ? app.m_strDefaultDb + ".mdb"
                               : app.m_strDefaultDb.Left(dot) + number + app.m_strDefaultDb.Mid(dot);
            WriteProfileInt(DBUTILS_SECTION, NUM_OF_FILES_KEY, static_cast<int>(n + 1), app.m_strIniPath);
        }
        if (active.IsEmpty() || !IsSameFile(proposal, active)) return proposal;
    }
}

// The older version's files in its installation folder, in a folder of their own or beside each other.
void CConvertDatabaseDlg::FindDefaultDbfFiles()
{
    for (const Source& source : kSources) {
        const CString name = CString(source.word) + ".DBF";
        // For the DAILY row this is DAILY/DAILY.DBF under the older version's folder. It is
        // preferred to a DAILY.DBF lying directly in that folder.
        const CString inFolder = CString(OLD_VERSION_FOLDER) + source.word + "/" + name;
        const CString beside = CString(OLD_VERSION_FOLDER) + name;
        if (PathFileExists(inFolder))
            FileOf(source) = inFolder;
        else if (PathFileExists(beside))
            FileOf(source) = beside;
    }
}

void CConvertDatabaseDlg::OnBrowseSource(const Source& source)
{
    if (!BrowseRow(FileOf(source), ".dbf", kDbfFilter, DBUTILS_SECTION, source.key)) return;
    // Setting the box from code raises no click, so the click handler's work is started by hand.
    CheckDlgButton(source.check, BST_CHECKED);
    OnCheckSource(source);
}

void CConvertDatabaseDlg::OnBrowseDaily() { OnBrowseSource(kSources[DAILY]); }
void CConvertDatabaseDlg::OnBrowsePeople() { OnBrowseSource(kSources[PEOPLE]); }
void CConvertDatabaseDlg::OnBrowseRespirat() { OnBrowseSource(kSources[RESPIRAT]); }
void CConvertDatabaseDlg::OnBrowseFittest() { OnBrowseSource(kSources[FITTEST]); }

void CConvertDatabaseDlg::OnBrowseDestination()
{
    const CString chosen = ChooseFile(".mdb", kMdbFilter);
    if (chosen.IsEmpty()) return;
    // Must come before the assignment: it would otherwise put the old text of the edit back into
    // m_strDestFile.
    UpdateData(TRUE);
    m_strDestFile = chosen;
    WriteIniText(DBUTILS_SECTION, CONV_MDB_FILE_KEY, m_strDestFile);
    ShowMembers();
    // State 3 makes the next ValidateInputs create the database anew, after asking about a file
    // that already has the chosen name.
    m_nDestState = 3;
}

void CConvertDatabaseDlg::OnCheckSource(const Source& source)
{
    OnCheckRow(source.check, source.edit, {IDC_CHECK_DAILY, IDC_CHECK_PEOPLE, IDC_CHECK_RESPIRAT, IDC_CHECK_FITTEST},
               IDC_DESTINATION, IDC_CONVERT_DATA);
}

void CConvertDatabaseDlg::OnCheckDaily() { OnCheckSource(kSources[DAILY]); }
void CConvertDatabaseDlg::OnCheckPeople() { OnCheckSource(kSources[PEOPLE]); }
void CConvertDatabaseDlg::OnCheckRespirat() { OnCheckSource(kSources[RESPIRAT]); }
void CConvertDatabaseDlg::OnCheckFittest() { OnCheckSource(kSources[FITTEST]); }


void CConvertDatabaseDlg::RefreshTableFlags()
{
    // All flags are cleared before the listing, so none of an earlier file survives if the listing
    // fails. m_bHasData is not set again here; OnFinalizeDatabase works it out from the others.
    m_bDaily = m_bFittest = m_bRespirat = m_bProtocol = m_bPeople = m_bCustom = m_bHasData = FALSE;
    GetTableInfo(Target());
    m_bDaily = IsListed(DAILY_TABLE);
    m_bPeople = IsListed(PEOPLE_TABLE);
    m_bProtocol = IsListed(PROTOCOL_TABLE);
    m_bRespirat = IsListed(RESPIRATOR_TABLE);
    m_bFittest = IsListed(FITTEST_TABLE);
    m_bCustom = IsListed(CUSTOM_TABLE);
}

BOOL CConvertDatabaseDlg::ValidateSource(const Source& source)
{
    CString& file = FileOf(source);
    CString text;
    if (file.IsEmpty()) {
        text.Format("Select %s file.", source.word);
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    if (!PathFileExists(file)) {
        text.Format("%s\r\nFile does not exist", file.c_str());
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // Remembered before the length check, so a file refused for its long name is still the one
    // recorded in the ini file.
    WriteIniText(DBUTILS_SECTION, source.key, file);
    // The path is split into the two things ConvertSource needs: the folder becomes the data
    // source of the dBase connection, and the base name becomes the table to read.
    DirOf(source) = FolderOf(file);
    TableOf(source) = BaseNameOf(file);
    // The limit counts the name without folder and extension: Fittest has 7 characters and passes,
    // Fittest99 has 9 and is refused.
    if (TableOf(source).GetLength() > 8) {
        text.Format("%s Database Filename Cannot be Greater than 8 Characters.", source.lengthWord);
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    return TRUE;
}

// Besides checking the inputs this prepares the work file, so it has to run before any
// ConvertSource. Refusals are told and return FALSE, while engine errors leave as _com_error for
// ConvertIntoWork to catch. A refusal after the work file was made does not discard it: PlaceWork
// still puts it in place.
BOOL CConvertDatabaseDlg::ValidateInputs()
{
    CWaitCursor wait;
    UpdateData(TRUE);
    const BOOL exists = PathFileExists(m_strDestFile);
    if (exists) HoldDestination(m_strDestFile);  // a file another program has open is refused before any question
    if (m_nDestState == 3) {
        if (exists && !m_bCreated) {
            if (tav::ui::ShowMessageBox(this,
                                        "Destination Database already exists.\r\nEither Delete it or Select a New "
                                        "Name.\r\n\nDelete it?",
                                        kCaption, MB_YESNO | MB_ICONWARNING) == IDNO)
                return FALSE;
            // The hold tested at the top was dropped at once, and another program may have opened
            // the file while the question was on the screen. It is taken again and kept for the
            // deletion.
            const auto hold = HoldDestination(m_strDestFile);
            if (!DeleteFile(m_strDestFile)) {
                CString text;
                FormatLastError(text);
                AfxMessageBox(m_strDestFile + "\r\n" + text, MB_OK);
                return FALSE;
            }
        } else if (exists) {
            // Once this dialog has made a database, another existing file chosen as destination is
            // not offered for deletion but refused with this error.
            throw _com_error("Database '" + m_strDestFile + "' already exists.");
        }
        // Named before anything is made: the next start finds what a program ended meanwhile left.
        WriteIniText(DBUTILS_SECTION, CONV_MDB_FILE_KEY, m_strDestFile);
        // Creating a database with ADOX fails when the file exists, so a leftover of the same name
        // has to go first.
        RemoveWorkFile(m_strDestFile);
        CreateDatabase(Target());
        // Set only after CreateDatabase has returned. If that throws, PlaceWork is not given a
        // half-made file to place.
        m_bWorkMade = TRUE;
        m_bCreated = TRUE;
        // Made now: the next Convert Data appends to it also when this one is refused below.
        m_nDestState = 0;
        m_tableNames.clear();
    } else {
        CopyIntoWork();
    }
    WriteIniText(DBUTILS_SECTION, CONV_MDB_FILE_KEY, m_strDestFile);
    RefreshTableFlags();
    // People is validated last, after the checks on Protocol.mdb, although it is converted second.
    for (int row : {DAILY, FITTEST, RESPIRAT})
        if (IsDlgButtonChecked(kSources[row].check) && !ValidateSource(kSources[row])) return FALSE;
    // CreateTables sets this path when it gets as far as copying the protocols. When the dialog
    // continues with an existing database, or CreateTables ended earlier, the file is looked for
    // beside the program. If it is missing the path stays set, and the next attempt ends at the
    // shorter message below.
    if (m_strProtocolMdb.IsEmpty()) {
        m_strProtocolMdb = App().m_strAppDir + kProtocolMdb;
        if (!PathFileExists(m_strProtocolMdb)) {
            CString text;
            text.Format(kNoProtocolMdb, App().m_strAppDir.c_str());
            AfxMessageBox(text, MB_OK);
            return FALSE;
        }
    }
    if (!PathFileExists(m_strProtocolMdb)) {
        AfxMessageBox(m_strProtocolMdb + "\r\nFile does not exist", MB_OK);
        return FALSE;
    }
    WriteIniText(DBUTILS_SECTION, CDBF_PROTOCOL_FILE_KEY, m_strProtocolMdb);
    if (!IsDlgButtonChecked(kSources[PEOPLE].check)) return TRUE;
    return ValidateSource(kSources[PEOPLE]);
}

// Appends one dBase file to its table, or makes the table from it when the destination has none.
BOOL CConvertDatabaseDlg::ConvertSource(const Source& source)
{
    const BOOL daily = &source == &kSources[DAILY];
    if (daily && m_bDailyRefused) {  // the destination has no Daily: the refusal of its file was told
        EnableSteps(FALSE, FALSE, TRUE);
        return FALSE;
    }
    // The last argument chooses appending over making a table. Daily is appended whatever its flag
    // says, so the statement counts on a Daily table put there earlier; the other rows go by
    // whether the target already has their table.
    const CString sql = CopyStatement(source.table, Target(), TableOf(source), daily || FlagOf(source));
    try {
        // The connection is on the folder of the dBase file and the statement names the target.
        // Notes from the run are gathered, not shown, so that one report at the end can hold them
        // all.
        KeepNotes(RunStatement(DbaseConnection(DirOf(source)), sql));
    } catch (const _com_error& e) {
        EnableSteps(FALSE, FALSE, TRUE);
        ::MessageBox(nullptr, FileOf(source) + "\r\n" + e.Description(), source.errorCaption, MB_OK);
        return FALSE;
    }
    // Added only after the statement has finished, because the report after a failure lists these
    // files as converted.
    m_converted.push_back(FileOf(source));
    FlagOf(source) = TRUE;
    // Each finished row is unchecked at once. After a failure the failed row and those behind it
    // are still checked, so a retry does not append the finished ones again.
    CheckDlgButton(source.check, BST_UNCHECKED);
    OnCheckSource(source);
    return TRUE;
}

void CConvertDatabaseDlg::OnConvertData()
{
    CWaitCursor wait;
    UpdateData(TRUE);
    BOOL any = FALSE;
    for (const Source& source : kSources) any = any || IsDlgButtonChecked(source.check);
    if (!any) {
        AfxMessageBox("Select Check Box to Convert a Database", MB_OK);
        return;
    }
    TakeNotes();  // a report tells what this Convert Data read
    m_converted.clear();
    // From here until PlaceWork clears the name, Target() is the work file, and the statements of
    // this conversion go there and not to the destination.
    m_strWorkFile = WorkFileOf(m_strDestFile);
    m_bDailyRefused = FALSE;
    const BOOL converted = ConvertIntoWork();
    // Placed whatever ConvertIntoWork returned, so that rows converted before a failure reach the
    // destination. A failed placement is handled first, because then there is nothing kept to
    // report.
    if (!PlaceWork()) {
        m_converted.clear();  // nothing of this Convert Data stays
        return;
    }
    if (!converted) {
        TellConvertedBeforeFailure();
        return;
    }
    // Keeps further conversions on this database. The button comes back when Finalize has asked
    // its question.
    GetDlgItem(IDC_BROWSE_DESTINATION)->EnableWindow(FALSE);
    for (const Source& source : kSources) CheckDlgButton(source.check, BST_UNCHECKED);
    EnableSteps(TRUE, TRUE, FALSE);
    AfxMessageBox("Database Conversion was Successful.\r\nContinue Converting More Database OR \r\nFinalize to End "
                  "Conversion." + TakeNotes(),
                  MB_OK);
}

// The files converted before a failure stay in the destination: said, with their notes.
void CConvertDatabaseDlg::TellConvertedBeforeFailure()
{
    const std::vector<CString> converted = std::move(m_converted);
    // A moved-from vector may hold anything, so this call is what makes the list empty for the
    // next run.
    m_converted.clear();
    TellKeptBeforeFailure("Converted into", m_strDestFile, converted, TakeNotes(), kCaption);
}

// The validation and the rows' statements, into the work file; FALSE (told) when one fails.
BOOL CConvertDatabaseDlg::ConvertIntoWork()
{
    // Validation can fail by returning FALSE or by throwing, and both end here as FALSE with the
    // buttons set. ConvertSource catches its own errors, so it stays outside the try.
    try {
        if (!ValidateInputs()) {
            EnableSteps(FALSE, FALSE, TRUE);
            return FALSE;
        }
    } catch (const _com_error& e) {
        EnableSteps(FALSE, FALSE, TRUE);
        ShowComError(e, "Database Conversion Error");
        return FALSE;
    }
    // The database is ready now, so the next Convert Data continues with it and does not ask to
    // delete it.
    m_nDestState = 0;
    // The rows run in the order Daily, People, Fittest, Respirat. The first failure ends the loop,
    // and the rows behind it are not tried.
    for (const Source& source : kSources)
        if (IsDlgButtonChecked(source.check) && !ConvertSource(source)) return FALSE;
    return TRUE;
}

// Names the file the statements write to: the work file during Convert Data, and the destination
// at other times, as when finalizing.
const CString& CConvertDatabaseDlg::Target() const { return m_strWorkFile.IsEmpty() ? m_strDestFile : m_strWorkFile; }

// The destination as it is, for the statements to append to.
void CConvertDatabaseDlg::CopyIntoWork()
{
    // Without a destination there is nothing to copy. m_bWorkMade is then not set, and PlaceWork
    // has nothing to put in place.
    if (!PathFileExists(m_strDestFile)) return;
    AsComError([&] { CDaoWorkspace::CopyDatabase(m_strDestFile, m_strWorkFile); });
    // Reached only when the copy succeeded, so a copy that broke off is not marked for placing.
    m_bWorkMade = TRUE;
}

// The work file, whatever it holds (what was converted before a failure stays), takes the
// destination's place; FALSE (told) when it cannot.
BOOL CConvertDatabaseDlg::PlaceWork()
{
    // The name is kept in a local and the member cleared first, so that on every way out Target()
    // is the destination again.
    const CString work = m_strWorkFile;
    m_strWorkFile.Empty();
    // No work file was made, because making it failed or was refused or there was no destination
    // to copy. This counts as success here, since the destination needs no replacing.
    if (!m_bWorkMade) return TRUE;
    m_bWorkMade = FALSE;
    try {
        AsComError([&] { CDaoWorkspace::ReplaceDatabase(work, m_strDestFile); });
        return TRUE;
    } catch (const _com_error& e) {
        RemoveWorkFile(m_strDestFile);
        // Making the database had already changed the state to 0. With the work file removed and
        // no destination on disk, a later run would have nothing to append to.
        if (!PathFileExists(m_strDestFile)) m_nDestState = 3;  // made again by the next Convert Data
        EnableSteps(FALSE, FALSE, TRUE);
        ShowComError(e, "Database Conversion Error");
        return FALSE;
    }
}

void CConvertDatabaseDlg::RemoveWorkFile(const CString& destination)
{
    const CString work = WorkFileOf(destination);
    // The journal goes first, so an interruption between the two deletions cannot leave it behind
    // without its database. The results are ignored, as either file may be absent.
    DeleteFile(work + "-journal");
    DeleteFile(work);
}

void CConvertDatabaseDlg::KeepNotes(const std::vector<CString>& notes)
{
    m_notes.insert(m_notes.end(), notes.begin(), notes.end());
}

// The notes kept, as the end of a report's text ("" without any); none are kept after.
CString CConvertDatabaseDlg::TakeNotes()
{
    // Reading the notes also empties them, so some callers drop the result just to start afresh,
    // and a second call in a row gives "". A single note x gives a blank line, the heading and
    // then x on a line of its own.
    CString text;
    for (const CString& note : m_notes) text += "\r\n" + note;
    m_notes.clear();
    return text.IsEmpty() ? text : "\r\n\nNotes of the conversion:" + text;
}

// CreateTables writes to Target() and not to this path, so the two must be the same file, as they
// are in ValidateInputs.
void CConvertDatabaseDlg::CreateDatabase(CString path)
{
    CAdoxCatalog::Create("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
    CreateTables();
}

BOOL CConvertDatabaseDlg::HasDailyDbf(const CString& folder)
{
    // The folder is listed and the names are compared without regard to case, so DAILY.DBF counts
    // even where file names are case-sensitive. A folder that cannot be opened sets ec and gives
    // an empty listing, hence FALSE.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.str(), ec))
        if (CString(entry.path().filename().string().c_str()).CompareNoCase(kDailyDbf) == 0) return TRUE;
    return FALSE;
}

// "Daily.dbf" of the folder becomes the destination's Daily table. A file that cannot be read is
// refused as a DAILY row is: FALSE, after the driver's description under the row's caption.
BOOL CConvertDatabaseDlg::CopyDaily(const CString& folder)
{
    m_strConnection = DbaseConnection(folder);
    try {
        // The final FALSE asks for a statement that makes the table, so the target must not have a
        // Daily table yet. Both callers see to that: one works on a new database, the other comes
        // here only when m_bDaily is FALSE.
        KeepNotes(RunStatement(m_strConnection, CopyStatement(DAILY_TABLE, Target(), DAILY_TABLE, FALSE)));
        return TRUE;
    } catch (const _com_error& e) {
        ShowComError(e, kSources[DAILY].errorCaption);
        return FALSE;
    }
}

void CConvertDatabaseDlg::CreateTables()
{
    m_strConnection = JetConnection(Target());
    try {
        // Custom must be created before the row is inserted into it. There is no CREATE for Daily,
        // because that table takes its columns from the dBase file copied below.
        for (const CString& sql : {CString(kCreateCustom), CString(kInsertCustom), CreatePeople(), CreateFittest(),
                                   CString("CREATE TABLE Respirat (") + kRespiratColumns + ")", CreateProtocol()})
            RunStatement(m_strConnection, sql);
        // The folder of the Daily row's file is used even when its box is not checked, else the
        // program's folder. "C:/old/Daily.dbf" gives "C:/old/": the slash is kept.
        m_strDailyDir = m_strDailyFile.IsEmpty() ? App().m_strAppDir : m_strDailyFile.Left(m_strDailyFile.ReverseFind('/') + 1);
        if (!HasDailyDbf(m_strDailyDir)) {
            CString text;
            text.Format(kNoDailyDbf, App().m_strAppDir.c_str());
            AfxMessageBox(text, MB_OK);
            return;
        }
        if (!CopyDaily(m_strDailyDir)) {
            // Lets ConvertSource stop a checked Daily row before it appends to a table that is not
            // there. The return also skips the copying of the protocols, so the Protocol table
            // stays empty in this case.
            m_bDailyRefused = TRUE;
            GetTableInfo(Target());
            return;
        }
        const CString protocolMdb = App().m_strAppDir + kProtocolMdb;
        if (!PathFileExists(protocolMdb)) {
            CString text;
            text.Format(kNoProtocolMdb, App().m_strAppDir.c_str());
            AfxMessageBox(text, MB_OK);
            return;
        }
        m_strProtocolMdb = protocolMdb;
        // The connection is opened on Protocol.mdb, and the IN clause names the database that
        // receives the rows.
        RunStatement(JetConnection(m_strProtocolMdb),
                     "INSERT INTO [Protocol] IN '" + SqlPath(Target()) + "'SELECT * FROM [Protocol]");
    } catch (const _com_error& e) {
        // The error is told here and not passed on, so CreateDatabase returns normally and
        // ValidateInputs continues with the tables made so far.
        ShowComError(e);
    }
    GetTableInfo(Target());
}

// All statements run in one transaction, on a destination no other program has open: a failure, or
// the end of the program half-way, leaves the destination in the older layout, whole.
BOOL CConvertDatabaseDlg::FinalizeTables(const CString& destination)
{
    m_strConnection = JetConnection(destination);
    try {
        // Declared before the connection and therefore destroyed after it: other programs are kept
        // out until the connection is gone.
        const auto hold = HoldDestination(destination);
        CAdoConnection connection;
        connection.Open(m_strConnection);
        // If a statement throws, CommitTrans is not reached, and the connection goes out of scope
        // with the transaction still open. That is what undoes the statements already run.
        connection.BeginTrans();
        // The flags must describe this destination, as the caller's RefreshTableFlags provides. A
        // table that is absent is skipped, since altering it would fail and undo the work on the
        // other.
        for (const auto& [present, table] : {std::pair{m_bPeople, PEOPLE_TABLE}, std::pair{m_bFittest, FITTEST_TABLE}})
            if (present)
                for (const CString& sql : FinalizeStatements(table)) connection.Execute(sql);
        connection.CommitTrans();
    } catch (const _com_error& e) {
        ShowComError(e);
        return FALSE;
    }
    GetTableInfo(destination);
    return TRUE;
}

void CConvertDatabaseDlg::OnFinalizeDatabase()
{
    CWaitCursor wait;
    try {
        // Nothing is asked nor changed while another program has the destination open.
        if (PathFileExists(m_strDestFile)) HoldDestination(m_strDestFile);
    } catch (const _com_error& e) {
        ShowComError(e, kCaption);
        return;
    }
    RefreshTableFlags();
    // A destination without a Daily table gets one from Daily.dbf in the program's folder before
    // anything is asked. If that file is missing or cannot be read, finalizing ends here.
    if (!m_bDaily) {
        m_strDailyDir = App().m_strAppDir;
        if (!HasDailyDbf(m_strDailyDir)) {
            CString text;
            text.Format(kNoDailyDbf, App().m_strAppDir.c_str());
            AfxMessageBox(text, MB_OK);
            return;
        }
        // Clears earlier notes, so that the message below holds only those of this copy.
        TakeNotes();
        if (!CopyDaily(m_strDailyDir)) {
            EnableSteps(FALSE, FALSE, TRUE);
            return;
        }
        if (const CString notes = TakeNotes(); !notes.IsEmpty())
            AfxMessageBox(CString(kDailyDbf) + " was converted." + notes, MB_OK | MB_ICONINFORMATION);
        // The flags were read before the copy, so the new table has to be entered by hand.
        m_bDaily = TRUE;
        CheckDlgButton(IDC_CHECK_DAILY, BST_UNCHECKED);
    }
    m_bHasData = m_bDaily || m_bFittest || m_bRespirat || m_bPeople;
    if (!m_bHasData || !m_bProtocol) {
        CString missing;
        for (const auto& [present, table] : {std::pair{m_bDaily, DAILY_TABLE}, std::pair{m_bFittest, FITTEST_TABLE},
                                             std::pair{m_bRespirat, RESPIRATOR_TABLE},
                                             std::pair{m_bProtocol, PROTOCOL_TABLE}, std::pair{m_bPeople, PEOPLE_TABLE}})
            if (!present) missing += CString(table) + " ";
        AfxMessageBox(missing + "\r\none more table should be selected.\r\nTo be Finalized the Database must contain at "
                                "least one table",
                      MB_OK);
        return;
    }
    // Any state but 3 makes a later Convert Data continue with the existing file. It is set before
    // the question, so it also holds when the operator answers No and adds more data.
    m_nDestState = 2;
    const int answer = tav::ui::ShowMessageBox(this,
                                               "Has all Data been Added?\r\nOnce the Database is Finalized, no more data "
                                               "can be added from old Database.",
                                               kCaption, MB_YESNO | MB_ICONWARNING);
    // A successful Convert Data had switched this off. It is switched on again whatever the answer
    // is.
    GetDlgItem(IDC_BROWSE_DESTINATION)->EnableWindow(TRUE);
    if (answer == IDNO) {
        EnableSteps(TRUE, TRUE, TRUE);
        ShowMembers();
        return;
    }
    const BOOL finalized = FinalizeTables(m_strDestFile);
    EnableSteps(FALSE, FALSE, TRUE);
    WriteProfileInt(kSetupSection, "DB_CONVERTED", 1, App().m_strIniPath);
    ShowMembers();
    // Runs only after the transaction was committed. A failure was told in FinalizeTables and
    // leaves the older layout in place.
    if (finalized) RemoveDuplicates();
}

void CConvertDatabaseDlg::RemoveDuplicates()
{
    CDuplicateRemoval removal(App().m_strAppDir, App().m_strIniPath);
    removal.Run();
    if (!removal.WasStarted()) return;
    // The success message needs a removal that was started and all six tables. The flags date from
    // before the finalizing, which is sufficient because it alters tables but neither adds nor
    // drops one.
    if (m_bDaily && m_bFittest && m_bRespirat && m_bProtocol && m_bPeople && m_bCustom)
        AfxMessageBox("Finalize Database was Successful.\r\nThis Database can now be used for Tavolen version 3.X", MB_OK);
}

void CConvertDatabaseDlg::SaveSettings()
{
    UpdateData(TRUE);
    for (const Source& source : kSources) WriteIniText(DBUTILS_SECTION, source.key, FileOf(source));
    WriteIniText(DBUTILS_SECTION, CDBF_PROTOCOL_FILE_KEY, m_strProtocolMdb);
    // A path stored here makes the next start look for a leftover work file beside it and propose
    // a numbered destination.
    WriteIniText(DBUTILS_SECTION, CONV_MDB_FILE_KEY, m_strDestFile);
}

void CConvertDatabaseDlg::OnExit()
{
    SaveSettings();
    WriteProfileInt(kSetupSection, "DB_CONVERT_EXIT", 1, App().m_strIniPath);
    EndDialog(IDOK);
    // EndDialog only marks the dialog for closing, so the object is still valid here. With state 3
    // a later conversion through the same object would begin by making its database.
    m_nDestState = 3;
}
