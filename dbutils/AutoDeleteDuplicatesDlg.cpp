/*
 * Runs the duplicate removal unattended: DelDupsAllTables compacts the database, opens its own
 * ODBC connection, takes the four tables one after another through RunTable and RunPass, then
 * compacts again. Progress and outcome go to INI keys that another process reads, so the order of
 * the writes matters: results and error texts come before DONE. The button handler sets m_bAbort
 * and RunPass checks it, while m_bPassOk collects the outcome of each pass for both the success
 * key and the failure text.
 */
#include "dbutils/AutoDeleteDuplicatesDlg.h"

#include <exception>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FatalError.h"
#include "core/IniFunctions.h"
#include "database/AccessDataSource.h"
#include "database/DuplicatePass.h"
#include "database/FitTestDbSet.h"
#include "database/PeopleDbSet.h"
#include "database/ProtocolDbSet.h"
#include "database/RespDbSet.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdb.h"

namespace {

enum {
    IDC_PEOPLE = 1193,
    IDC_TIME_LIMIT = 1204,
    IDC_DELETE = 1122,
    IDC_EXIT = 1123,
};

constexpr char kDsn[] = "DELDUPDB";
constexpr char kAbortedText[] = "Deleting Duplicate Records process has been aborted.";
constexpr char kAbortedContext[] = "Delete Duplicate Records process aborted by user.";

struct TY_TABLE_RUN {
    const char* name;
    const char* sort;
    int startState;
    const char* startText;
    int timeoutState;
    const char* timeoutText;
    const char* failedContext;
};

// Indexed by the PEOPLE to RESPIRAT enum of the class, as is kDupsTables below; the three must
// keep the same order.
const TY_TABLE_RUN kTables[4] = {
    {"People", "LASTNAME,FIRSTNAME,IDNUMBER", 6, "start people", 13, "people timeout", "Error in People table;"},
    {"Fittest", "TESTDATE DESC,LASTNAME DESC,FIRSTNAME DESC,IDNUMBER DESC", 7, "start fittest", 12, "fittest timeout",
     "Error in Fittest table;"},
    {"Protocol", "PROTOCOL", 8, "start protocol", 15, "protocol timeout", "Error in Protocol table;"},
    {"Respirat", "DESCRIPT", 9, "start respirat", 14, "respirator timeout", "Error in Respirator table;"},
};

const TY_DUPS_TABLE* const kDupsTables[4] = {&PEOPLE_DUPS, &FITTEST_DUPS, &PROTOCOL_DUPS, &RESPIRAT_DUPS};

}  // namespace

BEGIN_MESSAGE_MAP(CAutoDeleteDuplicatesDlg, CDeleteDupsWindow)
    ON_BN_CLICKED(IDC_EXIT, OnAbort)
END_MESSAGE_MAP()

CAutoDeleteDuplicatesDlg::CAutoDeleteDuplicatesDlg(CWnd* pParent)
    : CDeleteDupsWindow(pParent), m_strIniPath(CAppHost::Get().GetIniPath())
{
    WriteState(1, "class instantiated");
    WriteState(2, "dialog instantiated");
}

CAutoDeleteDuplicatesDlg::~CAutoDeleteDuplicatesDlg()
{
    // The connection goes before the window. DONE is written here too, so a reader is released
    // even when an exception leaves the run before its try block.
    m_pDatabase.reset();
    if (m_hWnd) DestroyWindow();
    WriteKey(DB_DELDUPS_DONE_KEY, 1);
}

void CAutoDeleteDuplicatesDlg::WriteKey(LPCTSTR key, LPCTSTR text)
{
    WriteProfileText(DBUTILS_SECTION, key, text, m_strIniPath);
}

void CAutoDeleteDuplicatesDlg::WriteKey(LPCTSTR key, int value) { WriteProfileInt(DBUTILS_SECTION, key, value, m_strIniPath); }

void CAutoDeleteDuplicatesDlg::WriteState(int number, LPCTSTR text)
{
    CString key;
    // The number is part of the key, so each state has its own entry and earlier ones stay as a
    // trace: state 5 goes to DDUPS_STATE5.
    key.Format("DDUPS_STATE%d", number);
    WriteKey(key, text);
}

// TimeLimit in minutes, 5 when missing; held within one and 59 minutes (below one minute: 5). It is
// not written back.
BOOL CAutoDeleteDuplicatesDlg::OnInitDialog()
{
    CDeleteDupsWindow::OnInitDialog();
    for (int& table : m_bTables) table = 1;
    // m_nTimeLimit is in seconds, so the fallback of 300 shows as 300 / 60 = 5 minutes.
    m_nTimeLimit = ClampTimeLimit(ReadTimeLimitMinutes(m_strIniPath), 300);
    m_nTimeLimitMinutes = static_cast<UINT>(m_nTimeLimit / 60);
    UpdateData(FALSE);
    GetDlgItem(IDC_DELETE)->EnableWindow(FALSE);
    static_cast<CEdit*>(GetDlgItem(IDC_TIME_LIMIT))->SetReadOnly(TRUE);
    // Relies on the four table boxes having consecutive ids, 1193 to 1196.
    for (int id = IDC_PEOPLE; id < IDC_PEOPLE + 4; ++id) GetDlgItem(id)->EnableWindow(FALSE);
    SetExitCaption("Abort");
    m_progress.SetRange32(0, 0);
    m_progress.SetPos(0);
    return TRUE;
}

void CAutoDeleteDuplicatesDlg::OnAbort()
{
    if (m_bAbort) return;
    // Set before the message box, whose own message loop could deliver another click; that click
    // then returns at once.
    m_bAbort = 1;
    AfxMessageBox(kAbortedText);
}

// Paints immediately, because the run holds the thread and an ordinary paint message could wait.
void CAutoDeleteDuplicatesDlg::ShowCounts() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void CAutoDeleteDuplicatesDlg::DelDupsAllTables()
{
    WriteState(3, "start delDupsAllTables");
    // A modeless window: OnInitDialog runs inside this call, and control returns here to do the
    // work.
    Create(IDD, nullptr);
    ShowWindow(SW_SHOW);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetFocus();
    WriteState(4, "dialog created");
    CWaitCursor wait;
    // Results of an earlier run are cleared first, so the reader cannot take them for this one's.
    WriteKey(DB_DELDUPS_SUCCESS_KEY, 0);
    WriteKey(DB_DELDUPS_DONE_KEY, 0);
    char path[255] = {};
    GetPrivateProfileString(DBUTILS_SECTION, "ConvMDBfileName", "", path, sizeof path, m_strIniPath);
    m_strDbPath = path;
    if (m_strDbPath.IsEmpty()) {
        // Without a file name the run ends as finished but unsuccessful: DONE is 1 while SUCCESS
        // keeps the 0 written above.
        WriteKey(DB_DELDUPS_DONE_KEY, 1);
        return;
    }
    UpdateData(FALSE);
    m_bAbort = 0;
    WriteState(5, "start processing files");
    // A fatal error ends the process on the spot: the conversion tool still hears of it.
    CFatalError::SetLastWords([this](const CString& message) { ReportFailure(message); });
    try {
        RegisterAccessDataSource(kDsn, m_strDbPath);
        // Compacting needs the file closed, so it comes before the connection opens, and the
        // second one after the connection is released.
        CDatabaseUtilities().CompactDatabase(m_strDbPath);
        m_pDatabase = std::make_unique<CDatabase>();
        // The last argument loads the ODBC cursor library, which supplies the snapshot cursors
        // that RunPass asks for.
        m_pDatabase->Open(kDsn, FALSE, FALSE, "ODBC;", TRUE);
        for (int table = PEOPLE; table <= RESPIRAT; ++table) RunTable(table);
        m_pDatabase->Close();
        m_pDatabase.reset();
        const BOOL success = m_bPassOk[PEOPLE] && m_bPassOk[FITTEST] && m_bPassOk[PROTOCOL] && m_bPassOk[RESPIRAT];
        WriteKey(DB_DELDUPS_SUCCESS_KEY, success ? 1 : 0);
        if (m_bAbort) WriteKey(DELDUPS_ERROR_CONTEXT_KEY, kAbortedContext);
        // DONE only after the last compaction: the tool may take the file once it reads it.
        WriteState(10, "start compact");
        CDatabaseUtilities().CompactDatabase(m_strDbPath);
        WriteKey(DB_DELDUPS_DONE_KEY, 1);
        WriteState(11, "destroy window");
    } catch (CDBException* e) {
        // The text is copied out before Delete frees the exception.
        const CString description = e->m_strError.Left(1024);
        e->Delete();
        ReportFailure(description);
    } catch (const std::exception& e) {
        ReportFailure(e.what());
        CFatalError::SetLastWords({});
        // Unlike a database error, which ends the run normally, other exceptions are reported and
        // passed on to the caller.
        throw;
    } catch (...) {
        ReportFailure("The duplicate removal ended on an unexpected error.");
        CFatalError::SetLastWords({});
        throw;
    }
    // The handler captured this object, so it must be removed on every path before the object can
    // go away.
    CFatalError::SetLastWords({});
    m_pDatabase.reset();
    DestroyWindow();
}

void CAutoDeleteDuplicatesDlg::ReportFailure(const CString& description)
{
    WriteKey(DB_DELDUPS_SUCCESS_KEY, 0);
    WriteKey(DELDUPS_ERROR_DESC_KEY, description);
    CString context;
    // The flags start as TRUE, so only tables whose pass returned a failure are named. With
    // Fittest and Respirat failed the text is "Error in Fittest table;Error in Respirator table;";
    // a failed connection gives an empty one.
    for (int table : {FITTEST, PEOPLE, PROTOCOL, RESPIRAT})
        if (!m_bPassOk[table]) context += kTables[table].failedContext;
    WriteKey(DELDUPS_ERROR_CONTEXT_KEY, context);
    WriteKey(DB_DELDUPS_DONE_KEY, 1);
}

void CAutoDeleteDuplicatesDlg::RunTable(int table)
{
    WriteState(kTables[table].startState, kTables[table].startText);
    // The recordset class is a template argument and must be fixed at compile time, hence a case
    // per table.
    switch (table) {
    case PEOPLE: m_bPassOk[table] = RunPass<CPeopleDbSet>(table); break;
    case FITTEST: m_bPassOk[table] = RunPass<CFitTestDbSet>(table); break;
    case PROTOCOL: m_bPassOk[table] = RunPass<CProtocolDbSet>(table); break;
    default: m_bPassOk[table] = RunPass<CRespDbSet>(table); break;
    }
}

// A pass that fails shows nothing and writes no error key; its time-out writes its state key.
template <class TSet>
BOOL CAutoDeleteDuplicatesDlg::RunPass(int table)
{
    TSet set(m_pDatabase.get());
    // Set before Open, which builds the ORDER BY clause from it.
    set.m_strSort = kTables[table].sort;
    // With each row's identity the pass deletes that row alone: the copy kept stays in its place, never
    // deleted together with it and written back.
    CString sql;
    sql.Format("SELECT %s, * FROM %s", ROW_IDENTITY_COLUMN, kTables[table].name);
    set.Open(CRecordset::snapshot, sql, CRecordset::none);
    // An abort is not a failure: tables not yet processed count as passed and stay out of the
    // error context.
    if (m_bAbort) return TRUE;
    CDuplicatePass pass(*kDupsTables[table], *this);
    const CDuplicatePass::Result result = pass.Run(set);
    set.Close();
    if (result == CDuplicatePass::TimedOut) WriteState(kTables[table].timeoutState, kTables[table].timeoutText);
    return result == CDuplicatePass::Done;
}
