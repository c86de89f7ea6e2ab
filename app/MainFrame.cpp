#include "app/MainFrame.h"

#include <algorithm>
#include <iterator>

#include "core/AboutDlg.h"
#include "core/AppHost.h"
#include "core/Constants.h"
#include "app/FitTestApp.h"
#include "core/FitTestOptions.h"
#include "reports/FtCard.h"
#include "core/IniFunctions.h"
#include "app/MainFrameResources.h"
#include "core/NotAvailable.h"
#include "instrument/DailyChecksDlg.h"
#include "instrument/RealTimeFFDlg.h"
#include "instrument/StandAloneSettingsDlg.h"
#include "core/Resource.h"
#include "database/AccessDataSource.h"
#include "database/CustomDataManager.h"
#include "database/DailyCheckDb.h"
#include "database/FitTestDataManager.h"
#include "database/ODBCtableManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/RespDataManager.h"
#include "dbutils/BackupDatabaseDlg.h"
#include "dbutils/CopyDatabaseDlg.h"
#include "dbutils/DBExportCSV.h"
#include "dbutils/DBExportXCL.h"
#include "dbutils/DBmove.h"
#include "dbutils/DatabaseUtilities.h"
#include "dbutils/DbMerge.h"
#include "dbutils/DbSearch.h"
#include "dbutils/DbSplitByDate.h"
#include "dbutils/DeleteDuplicatesDlg.h"
#include "dbutils/RenameCustom.h"
#include "dbutils/RestoreDatabase.h"
#include "dbutils/SelectDatabaseDlg.h"
#include "dbutils/SelectFileDlg.h"
#include "fittest/DefaultProtocolDlg.h"
#include "fittest/FitTestDataDlg.h"
#include "fittest/FitTestWizard.h"
#include "fittest/ProtocolDlg.h"
#include "fittest/SelectPersonDlg.h"
#include "fittest/SelectRespiratorDlg.h"
#include "grid/SheetOdbcDataSource.h"
#include "platform/base/Process.h"
#include "platform/base/Profile.h"
#include "platform/ui/UiHooks.h"
#include "reports/CardPrinterInstallDlg.h"
#include "reports/FTCardDirectPrint.h"
#include "reports/FTCardOptionsDlg.h"
#include "reports/FTdirectPrint.h"
#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"
#include "reports/ReportView.h"
#include "platform/data/Afxdb.h"

namespace {
constexpr int kReleasedImage = 17;
constexpr int kControlledImage = 16;
constexpr int kSeparator = -1;

struct ToolbarEntry {
    UINT nID;
    int iImage;  // kSeparator for a separator
};

// The main layout; the image of the last button (instrument control) depends on the instrument.
constexpr ToolbarEntry kMainLayout[] = {
    {ID_DATABASE_COPY, 0},      {ID_EXPORT_EXCEL, 2},          {ID_DATABASE_REPAIR, 3},
    {ID_UTILITIES_MERGE, 1},    {ID_SEPARATOR, kSeparator},    {ID_EDIT_PEOPLE, 4},
    {ID_EDIT_RESPIRATOR, 5},    {ID_EDIT_PROTOCOL, 6},         {ID_EDIT_FITTEST, 8},
    {ID_SEPARATOR, kSeparator}, {ID_AMBRIX_FITTEST, 7},        {ID_AMBRIX_REALTIME, 9},
    {ID_AMBRIX_DAILYCHECKS, 10}, {ID_SEPARATOR, kSeparator},   {ID_REPORT_SELECT, 11},
    {ID_REPORT_SINGLE_FITTEST, 12}, {ID_SEPARATOR, kSeparator}, {ID_SETUP_COMM_PORTS, 13},
    {ID_SETUP_GLOBAL_OPTIONS, 14}, {ID_SEPARATOR, kSeparator}, {ID_HELP_CONTENTS, 15},
    {ID_REMOTE_CONTROL, kReleasedImage},
};
constexpr int kWideSeparator = 4;  // position of the 16-pixel separator
constexpr int kWideSeparatorWidth = 16;
constexpr int kSeparatorWidth = 8;

constexpr ToolbarEntry kRecordLayout[] = {{ID_RECORD_BACK, 18}, {ID_RECORD_FORWARD, 19}};

constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

template <size_t N>
void SetLayout(CToolBar& toolBar, const ToolbarEntry (&layout)[N])
{
    UINT ids[N];
    for (size_t i = 0; i < N; ++i)
        ids[i] = layout[i].nID;
    toolBar.SetButtons(ids, static_cast<int>(N));
    for (size_t i = 0; i < N; ++i) {
        const int index = static_cast<int>(i);
        if (layout[i].iImage == kSeparator)
            toolBar.SetButtonInfo(index, ID_SEPARATOR, TBBS_SEPARATOR,
                                  index == kWideSeparator ? kWideSeparatorWidth : kSeparatorWidth);
        else
            toolBar.SetButtonInfo(index, layout[i].nID, TBBS_BUTTON, layout[i].iImage);
    }
}
}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_COMMAND(ID_EDIT_PEOPLE, OnEditPeople)
    ON_COMMAND(ID_EDIT_PROTOCOL, OnEditProtocol)
    ON_COMMAND(ID_EDIT_RESPIRATOR, OnEditRespirator)
    ON_COMMAND(ID_EDIT_FITTEST, OnEditFitTest)
    ON_COMMAND(ID_REPORT_SINGLE_FITTEST, OnSingleFitTest)
    ON_COMMAND(ID_DATABASE_CHANGE_ACTIVE, OnChangeActive)
    ON_COMMAND(ID_DATABASE_COPY, OnCopyDatabase)
    ON_COMMAND(ID_EXPORT_EXCEL, OnExportExcel)
    ON_COMMAND(ID_EXPORT_CSV, OnExportCsv)
    ON_COMMAND(ID_DATABASE_BACKUP, OnBackup)
    ON_COMMAND(ID_DATABASE_RESTORE, OnRestore)
    ON_COMMAND(ID_DATABASE_REPAIR, OnRepairCompact)
    ON_COMMAND(ID_UTILITIES_SPLIT, OnSplitDatabase)
    ON_COMMAND(ID_UTILITIES_SYNCHRONIZE, OnSynchronize)
    ON_COMMAND(ID_UTILITIES_CONVERT, OnConvert)
    ON_COMMAND(ID_UTILITIES_MERGE, OnMerge)
    ON_COMMAND(ID_UTILITIES_CUSTOM_NAMES, OnApplyCustomNames)
    ON_COMMAND(ID_UTILITIES_MOVE_COPY, OnMoveCopy)
    ON_COMMAND(ID_UTILITIES_ADVANCED_EDIT, OnAdvancedEditDelete)
    ON_COMMAND(ID_UTILITIES_DELETE_DUPLICATES, OnDeleteDuplicates)
    ON_COMMAND(ID_AMBRIX_FITTEST, OnFitTest)
    ON_COMMAND(ID_AMBRIX_REALTIME, OnRealTime)
    ON_COMMAND(ID_AMBRIX_DAILYCHECKS, OnDailyChecks)
    ON_COMMAND(ID_REPORT_SELECT, OnSelectReport)
    ON_COMMAND(ID_CARD_OPTIONS, OnCardOptions)
    ON_COMMAND(ID_RECORD_BACK, OnBack)
    ON_COMMAND(ID_RECORD_FORWARD, OnForward)
    ON_COMMAND(ID_SETUP_GLOBAL_OPTIONS, OnGlobalOptions)
    ON_COMMAND(ID_SETUP_COMM_PORTS, OnCommPorts)
    ON_COMMAND(ID_SETUP_AMBRIX_DAILY_SETTINGS, OnAmbrixDailyCheckSettings)
    ON_COMMAND(ID_SETUP_VANTOR_DAILY_SETTINGS, OnVantorDailyCheckSettings)
    ON_COMMAND(ID_SETUP_STANDALONE_SETTINGS, OnStandAloneSettings)
    ON_COMMAND(ID_REMOTE_CONTROL, OnToggleRemoteControl)
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_COPY, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_EXCEL, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_CSV, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_BACKUP, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_RESTORE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_REPAIR, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_AMBRIX_FITTEST, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_AMBRIX_REALTIME, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_AMBRIX_DAILYCHECKS, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_REPORT_SINGLE_FITTEST, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_SETUP_GLOBAL_OPTIONS, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_SETUP_COMM_PORTS, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_SETUP_AMBRIX_DAILY_SETTINGS, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_SYNCHRONIZE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PEOPLE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PROTOCOL, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_RESPIRATOR, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_FITTEST, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_SPLIT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_CONVERT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_MERGE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_CUSTOM_NAMES, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_MOVE_COPY, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_CHANGE_ACTIVE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_ADVANCED_EDIT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_DELETE_DUPLICATES, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_REPORT_SELECT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_SETUP_VANTOR_DAILY_SETTINGS, OnUpdateVantorDailyCheckSettings)
    ON_UPDATE_COMMAND_UI(ID_SETUP_STANDALONE_SETTINGS, OnUpdateStandAloneSettings)
    ON_UPDATE_COMMAND_UI(ID_REMOTE_CONTROL, OnUpdateStandAloneSettings)
    ON_UPDATE_COMMAND_UI(ID_RECORD_BACK, OnUpdateBack)
    ON_UPDATE_COMMAND_UI(ID_RECORD_FORWARD, OnUpdateForward)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    RegisterMainFrameResources();
    ResetMembers();
    CDatabaseHost::Set(this);
    CFrameHost::Set(this);
    CDeleteDuplicatesHost::Set(this);
    CReportHost::Set(this);
    CGridHost::Set(this);
}

CMainFrame::~CMainFrame()
{
    CGridHost::Set(nullptr);
    CDeleteDuplicatesHost::Set(nullptr);
    CReportHost::Set(nullptr);
    CFrameHost::Set(nullptr);
    CDatabaseHost::Set(nullptr);
    DestroyOwnedObjects();
    m_pReportDlg.reset();
    delete m_pFitTestOptions;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateToolBar())
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    return 0;
}

// --- Start-up and owned objects -----------------------------------------------------------------

int CMainFrame::StartUp()
{
    const CString ini = GetFitTestApp()->m_strIniPath;
    if (GetPrivateProfileInt("SETUP_CONFIG", "DEFAULT_PROTOCOL", 0, ini) == 0) {
        CDefaultProtocolDlg defaultProtocol;
        if (defaultProtocol.DoModal() != IDOK) exit(0);
        WriteProfileInt("SETUP_CONFIG", "DEFAULT_PROTOCOL", 1, ini);
    }

    char portType[2];
    GetPrivateProfileString("TCPIPSelect", "Port Type", "0", portType, sizeof portType, ini);
    m_nLinkType = std::atoi(portType) != 0 ? 1 : 0;
    char address[16];
    GetPrivateProfileString("TCPIPSelect", "Port Octet", "169.254.0.0", address, sizeof address, ini);
    m_strNetAddress = address;
    m_bNetConnected = FALSE;

    CSelectDatabaseDlg selectDatabase(this);
    g_bStartupDbSelection = 1;
    selectDatabase.SetFromMenu(0);
    if (selectDatabase.DoModal() != IDOK) exit(0);

    InitFrameObjects();
    CreateDataObjects();
    AskDailyChecksThenFitTest();
    return 1;
}

int CMainFrame::InitFrameObjects()
{
    CWaitCursor wait;
    DestroyOwnedObjects();
    ResetMembers();
    m_pCard = new TY_FTCARD;
    if (!m_pFitTestOptions)
        m_pFitTestOptions = new CFitTestOptions(nullptr);
    if (!m_pReportDlg)
        m_pReportDlg = std::make_unique<CReportDlg>();
    m_pQueryMgr = std::make_unique<CQueryManager>();
    m_bPersonChosen = FALSE;
    m_nMode = 1;
    ShowToolbarReleased();
    m_pDailyCheckSettings = std::make_unique<CDailyCheckSettingsDlg>(this);
    return 1;
}

void CMainFrame::CreateDataObjects()
{
    CWaitCursor wait;
    DeleteDataObjects();
    m_pCurPerson = std::make_unique<TY_PERSON>();
    m_pCurProtocol = std::make_unique<TY_PROTOCOL>();
    m_pCurRespirator = std::make_unique<TY_RESPIRATOR>();
    m_pCurDailyCheck = std::make_unique<TY_DAILYCHECK>();
    m_pCurFitTest = std::make_unique<TY_FITTEST>();
    m_pProtocolMgr = std::make_unique<CProtocolDataManager>();
    m_pPeopleMgr = std::make_unique<CPeopleDataManager>();
    m_pRespMgr = std::make_unique<CRespDataManager>();
    m_pFitTestMgr = std::make_unique<CFitTestDataManager>();

    m_pFitTestOptions->LoadOptions();
    m_pProtocolMgr->Initialize();
    m_pRespMgr->Refresh();
    m_pFitTestMgr->ClearCurrentEntry();
    m_pFitTestMgr->InitializeDatabase();
    // The copy of a test printed by a program that died while printing it.
    m_pFitTestMgr->RemovePrintCopies();
    m_pPeopleMgr->Initialize();
    if (m_pQueryMgr)
        m_pQueryMgr->Initialize();
}

void CMainFrame::DeleteDataObjects()
{
    m_pCurPerson.reset();
    m_pCurProtocol.reset();
    m_pCurRespirator.reset();
    m_pCurDailyCheck.reset();
    m_pCurFitTest.reset();
    m_pProtocolMgr.reset();
    m_pPeopleMgr.reset();
    m_pRespMgr.reset();
    m_pFitTestMgr.reset();
}

void CMainFrame::AskDailyChecksThenFitTest()
{
    if (AfxMessageBox("Perform Daily Checks?", MB_ICONQUESTION | MB_YESNO) == IDYES)
        OnDailyChecks();
    OnFitTest();
}

void CMainFrame::DestroyOwnedObjects()
{
    ReleaseInstrument();
    m_pInstrument.reset();
    m_retiredInstruments.clear();
    m_pSerialLink.reset();
    m_pAmbrixState.reset();
    CloseNet();
    m_pDailyCheckSettings.reset();
    CloseReportDatabase();
    DeleteDataObjects();
    m_pQueryMgr.reset();
    m_pBoldFont.reset();
    delete m_pCard;
    m_pCard = nullptr;
    m_pDeleteDupsDlg.reset();
}

void CMainFrame::ReleaseInstrument()
{
    if (m_pAmbrixState && m_pAmbrixState->m_bRemoteControl && m_pInstrument)
        m_pInstrument->EndRemoteSession();
}

// The labels of the active database's Custom table go into the INI; without an active database the
// INI keeps the labels it holds.
void CMainFrame::LoadCustomLabels()
{
    if (GetDatabase())
        CCustomDataManager().OpenDatabase();
}

// Without an active database there is no table: the INI holds the labels.
BOOL CMainFrame::SaveCustomLabels(const CString* pLabels)
{
    return GetDatabase() ? CCustomDataManager().UpdateCurrentEntry(pLabels) : TRUE;
}

CFont* CMainFrame::GetBoldFont(int nHeight)
{
    if (m_pBoldFont && nHeight == m_nBoldFontHeight)
        return m_pBoldFont.get();
    if (m_pBoldFont)
        m_retiredBoldFonts.push_back(std::move(m_pBoldFont));
    m_pBoldFont = std::make_unique<CFont>();
    m_pBoldFont->CreateFont(nHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    m_nBoldFontHeight = nHeight;
    return m_pBoldFont.get();
}

void CMainFrame::ResetMembers()
{
    m_pFitTestOptions = nullptr;
    m_pCard = nullptr;
    m_bBackEnabled = TRUE;
    m_bForwardEnabled = TRUE;
    m_nMode = 1;
    m_bStatusMsgShown = FALSE;
}

CString CMainFrame::GetLanguageFileName()
{
    if (m_strLanguageFile.IsEmpty()) {
        char fileName[256];
        GetPrivateProfileString("SelLangIni", "FileName1", "", fileName, sizeof fileName, GetFitTestApp()->m_strIniPath);
        m_strLanguageFile = fileName;
    }
    return m_strLanguageFile;
}

void CMainFrame::OnClose()
{
    if (MessageBox("Exit Tavolen Application?", "Tavolen Application", MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    m_bExiting = TRUE;
    CloseDatabase();
    if (!m_strActiveDbPath.IsEmpty()) {
        CBackupDatabaseDlg backup;
        if (!backup.BackupDatabase(m_strActiveDbPath, m_strActiveDbPath)) {
            AfxMessageBox("Backup operation failed.  Select Valid Settings for Backup");
            OnBackup();
        }
    }
    ReleaseInstrument();
    CloseNet();
    CMDIFrameWnd::OnClose();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return m_bExiting || CMDIFrameWnd::OnCommand(wParam, lParam);
}

// --- Window ---------------------------------------------------------------------------------------

void CMainFrame::OnPaint()
{
    m_strTitle = "Tavolen3    Active Database: " + GetActiveDbPath();
    SetWindowText(m_strTitle);
    UpdateData(FALSE);
}

int CMainFrame::CreateToolBar()
{
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadBitmap(IDR_MAINFRAME))
        return 0;
    m_wndToolBar.SetSizes(CSize(31, 31), CSize(24, 24));
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    ShowToolbarReleased();
    return 1;
}

void CMainFrame::ShowMainToolbar(int controlImage)
{
    SetLayout(m_wndToolBar, kMainLayout);
    m_wndToolBar.SetButtonInfo(static_cast<int>(std::size(kMainLayout)) - 1, ID_REMOTE_CONTROL, TBBS_BUTTON, controlImage);
    RefreshToolbar();
}

void CMainFrame::ShowToolbarControlled()
{
    ShowMainToolbar(kControlledImage);
}

void CMainFrame::ShowToolbarReleased()
{
    ShowMainToolbar(kReleasedImage);
}

void CMainFrame::ShowRecordToolbar()
{
    SetLayout(m_wndToolBar, kRecordLayout);
    RefreshToolbar();
}

void CMainFrame::RefreshToolbar()
{
    ShowControlBar(&m_wndToolBar, TRUE, FALSE);
    Invalidate();
    OnIdleUpdateCmdUI();
    RecalcLayout();
}

void CMainFrame::HideToolbar()
{
    ShowControlBar(&m_wndToolBar, FALSE, FALSE);
    RecalcLayout();
}

void CMainFrame::RestoreToolbar()
{
    m_nMode = 1;
    if (m_pAmbrixState && m_pAmbrixState->m_bRemoteControl)
        ShowToolbarControlled();
    else
        ShowToolbarReleased();
}

// --- Update handlers ------------------------------------------------------------------------------

void CMainFrame::OnUpdateNotReportMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode != 2);
}

void CMainFrame::OnUpdatePrint(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode == 2);
}

BOOL CMainFrame::ConnectedModelIs(std::initializer_list<int> models)
{
    if (!m_pInstrument || !m_pAmbrixState || !m_pInstrument->IsConnected())
        return FALSE;
    return std::find(models.begin(), models.end(), m_pAmbrixState->m_nModel) != models.end();
}

void CMainFrame::OnUpdateVantorDailyCheckSettings(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode != 2 && !ConnectedModelIs({6420}));
}

void CMainFrame::OnUpdateStandAloneSettings(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode != 2 && !ConnectedModelIs({6420, 6425}));
}

void CMainFrame::OnUpdateBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode == 2 && m_bBackEnabled);
}

void CMainFrame::OnUpdateForward(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode == 2 && m_bForwardEnabled);
}

// --- Commands -------------------------------------------------------------------------------------

void CMainFrame::RunInNormalMode(const CString& component)
{
    m_nMode = 1;
    ShowNotAvailable(component);
}

void CMainFrame::RunDatabaseUtility(const CString& component)
{
    CloseDatabase();
    RunInNormalMode(component);
}

template <class TDialog>
void CMainFrame::RunTableEditor()
{
    m_nMode = 1;
    TDialog dialog;
    dialog.DoModal();
}

void CMainFrame::OnEditPeople() { RunTableEditor<CSelectPersonDlg>(); }
void CMainFrame::OnEditProtocol() { RunTableEditor<CProtocolDlg>(); }
void CMainFrame::OnEditRespirator() { RunTableEditor<CSelectRespiratorDlg>(); }
void CMainFrame::OnEditFitTest() { RunTableEditor<CFitTestDataDlg>(); }
void CMainFrame::OnSingleFitTest() { OnEditFitTest(); }

void CMainFrame::OnChangeActive()
{
    m_nMode = 1;
    CloseDatabase();
    SelectActiveDatabase();
    CreateDataObjects();
}

void CMainFrame::SelectActiveDatabase()
{
    CSelectDatabaseDlg selectDatabase(this);
    selectDatabase.SetFromMenu(1);
    selectDatabase.DoModal();
    selectDatabase.SetFromMenu(0);
}

// --- Active database and shared connection ---------------------------------------------------------

void CMainFrame::RegisterDataSource(const CString& path) { RegisterAccessDataSource(ACTIVE_DSN_NAME, path); }

// The new file is opened and checked before it replaces the active one: a file that fails leaves
// the previous activation (data source, connection, path) as it was.
int CMainFrame::SetActiveDatabase(CString path)
{
    if (!CDatabaseUtilities().CanOpenDatabase(path)) {
        MessageBox(path + "\r\ncould not be opened.\r\n- You may not have read/write access rights to the folder.\r\n"
                          "- The file or folder may be set as read-only.\r\n"
                          "- The file may not be a Microsoft Access format database.\r\n- The file may be corrupt.",
                   "Error: Cannot open file", MB_OK | MB_ICONERROR);
        return 0;
    }
    CloseDatabase();
    RegisterDataSource(path);
    CDatabaseUtilities().CompactDatabase(path);
    std::unique_ptr<CDatabase> previous = std::move(m_pDatabase);
    m_pDatabase = std::make_unique<CDatabase>();
    try {
        m_pDatabase->Open(ACTIVE_DSN_NAME, FALSE, FALSE, "ODBC;", TRUE);
    } catch (CDBException* e) {
        CString text = "Could not open database: " + e->m_strError;
        e->Delete();
        AfxMessageBox(text);
        m_pDatabase.reset();
    }
    if (!m_pDatabase || !CheckDatabaseStructure()) {
        m_pDatabase = std::move(previous);
        if (!m_strActiveDbPath.IsEmpty())
            RegisterDataSource(m_strActiveDbPath);
        else
            SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, "Microsoft Access Driver (*.mdb)", "DSN=Tavolen3Data\0");
        return 0;
    }
    m_strConnect = m_pDatabase->GetConnect();
    m_strActiveDbPath = path;
    OnPaint();
    return 1;
}

CDatabase* CMainFrame::GetDatabase()
{
    if (m_pReportSource) m_pReportSource->Close();
    if (!m_pDatabase) return nullptr;
    if (!m_pDatabase->IsOpen()) {
        try {
            m_pDatabase->Open(ACTIVE_DSN_NAME, FALSE, FALSE, "ODBC;", TRUE);
        } catch (CDBException* e) {
            CString text;
            text.Format("Could not OPEN database\r\n%s", e->m_strError.Left(1024).c_str());
            e->Delete();
            AfxMessageBox(text);
            return nullptr;
        }
    }
    return m_pDatabase.get();
}

int CMainFrame::CloseDatabase()
{
    if (m_pDatabase && m_pDatabase->IsOpen()) m_pDatabase->Close();
    return 1;
}

int CMainFrame::CheckDatabaseStructure()
{
    BOOL passed = CODBCtableManager().CheckTables();
    CloseDatabase();
    return passed ? 1 : 0;
}

CSheetOdbcDataSource* CMainFrame::GetReportDatabase()
{
    if (m_pDatabase && m_pDatabase->IsOpen()) m_pDatabase->Close();
    try {
        if (!m_pReportSource) m_pReportSource = std::make_unique<CSheetOdbcDataSource>();
        if (!m_pReportSource->IsOpen() &&
            m_pReportSource->Open(ACTIVE_DSN_NAME, "SELECT * FROM People", 0, 1, 0, nullptr, nullptr) != 0)
            AfxMessageBox("could not open report database");
    } catch (CDBException* e) {
        CString text = "BOOL CMainFrame::GetReportDatabase() Failed." + e->m_strError;
        e->Delete();
        AfxMessageBox(text);
        return nullptr;
    }
    return m_pReportSource.get();
}

void CMainFrame::CloseReportDatabase()
{
    if (!m_pReportSource) return;
    if (m_pReportSource->IsOpen()) m_pReportSource->Close();
    m_pReportSource.reset();
}

CString CMainFrame::FormatDate(const CTime& time) { return m_pFitTestOptions->FormatDate(time); }

CString CMainFrame::GetDateFormatText() { return m_pFitTestOptions->GetDateFormatText(); }

void CMainFrame::ShowHelp(DWORD) { OnHelpContents(); }

CString CMainFrame::GetCustomName(int number)
{
    switch (number) {
    case 1: return m_pFitTestOptions->GetCustom1Name();
    case 2: return m_pFitTestOptions->GetCustom2Name();
    case 3: return m_pFitTestOptions->GetCustom3Name();
    default: return m_pFitTestOptions->GetCustom4Name();
    }
}

CString CMainFrame::GetIniPath() { return GetFitTestApp()->m_strIniPath; }

BOOL CMainFrame::IsAccessoryAttached()
{
    return m_pAmbrixState ? m_pAmbrixState->m_bAccessoryAttached : FALSE;
}

CTime CMainFrame::ParseDate(const CString& text) { return m_pFitTestOptions->ParseDate(text); }

CString CMainFrame::GetLastOperator() { return GetFitTestApp()->m_strLastOperator; }
void CMainFrame::SetLastOperator(const CString& strOperator) { GetFitTestApp()->m_strLastOperator = strOperator; }

CString CMainFrame::GetCardPrinterName()
{
    const TY_PRINTER_CONFIG* printer = GetFitTestApp()->m_pCardPrinter;
    return printer ? printer->strDevice : CString();
}

CString CMainFrame::GetReportPrinterName()
{
    const TY_PRINTER_CONFIG* printer = GetFitTestApp()->m_pReportPrinter;
    return printer ? printer->strDevice : CString();
}

void CMainFrame::SetSingleFitTestQuery(const CString& sql)
{
    if (CReportDlg* reportDlg = GetReportDlg())
        reportDlg->SetSingleFitTestSql(sql);
}

void CMainFrame::PrintFitTestReport(int nCopies)
{
    CFTdirectPrint printer;
    printer.m_nCopies = static_cast<UINT>(nCopies);
    printer.PrintReport();
    printer.DestroyWindow();
}

void CMainFrame::PrintFitTestCard()
{
    CFTCardDirectPrint printer;
    printer.PrintCard();
    printer.DestroyWindow();
}

void CMainFrame::PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                                    const CString& testDate, const CString& description, const CString& testTime)
{
    GetFitTestApp()->SelectPrinter(GetFitTestApp()->m_pReportPrinter);
    m_nReportCommand = ID_REPORT_SINGLE_FITTEST;
    if (CReportDlg* reportDlg = GetReportDlg())
        reportDlg->PrintSingleFitTest(lastName, firstName, idNumber, testDate, description, testTime);
}

void CMainFrame::PrintFitTestCard(const std::vector<CString>& values)
{
    GetFitTestApp()->SelectPrinter(GetFitTestApp()->m_pCardPrinter);
    m_nReportCommand = ID_REPORT_SINGLE_FITTEST;
    for (int i = 0; i < TY_FTCARD::NUM_CARD_VALUES && i < static_cast<int>(values.size()); ++i)
        m_pCard->Value(i) = values[static_cast<size_t>(i)];
    m_pCard->bViewOnly = FALSE;
    if (CReportDlg* reportDlg = GetReportDlg())
        reportDlg->PrintFitTestCard();
}

BOOL CMainFrame::SearchRecord(const CString& table, CString& key) { return CDbSearch::PickRecord(table, key); }

void CMainFrame::SendFitTestCommand() { SendMessage(WM_COMMAND, ID_AMBRIX_FITTEST); }
void CMainFrame::SendCardOptionsCommand() { SendMessage(WM_COMMAND, ID_CARD_OPTIONS); }

template <class TDialog>
void CMainFrame::RunDatabaseDialog()
{
    m_nMode = 1;
    CloseDatabase();
    TDialog dialog;
    dialog.DoModal();
}

void CMainFrame::OnCopyDatabase() { RunDatabaseDialog<CCopyDatabaseDlg>(); }
void CMainFrame::OnExportExcel() { RunDatabaseDialog<CDBExportXCL>(); }
// The CSV export opens its source itself and leaves the shared connection open.
void CMainFrame::OnExportCsv() { RunTableEditor<CDBExportCSV>(); }
void CMainFrame::OnBackup() { RunDatabaseDialog<CBackupDatabaseDlg>(); }
void CMainFrame::OnRestore() { RunDatabaseDialog<CRestoreDatabase>(); }

void CMainFrame::OnRepairCompact()
{
    m_nMode = 1;
    CloseDatabase();
    CSelectFileDlg dialog;
    dialog.SetTitle("Repair and Compact Database");
    dialog.SetPathName(GetActiveDbPath());
    if (dialog.DoModal() != IDOK)
        return;
    CDatabaseUtilities utilities;
    if (utilities.RepairDatabase(dialog.GetPathName()) && utilities.CompactDatabase(dialog.GetPathName()))
        AfxMessageBox("Repair And Compact operation was successful.");
    else
        AfxMessageBox("error in Repair & Compact operation");
}

void CMainFrame::OnSplitDatabase() { RunDatabaseDialog<CDbSplitByDate>(); }
// Both start the conversion tool in the start-up folder and do not wait for it. A failed start is
// told for both: a Synchronize that silently did nothing would leave the operator waiting for a window.
void CMainFrame::StartMigrex(LPCTSTR parameters)
{
    m_nMode = 1;
    CloseDatabase();
    StartProgram(CAppHost::Get().GetStartDir() + MIGREX_PROGRAM, parameters);
}

BOOL CMainFrame::StartProgram(const CString& program, LPCTSTR parameters)
{
    // The child works in the start-up folder, where the main INI and the databases are, whatever
    // folder this program's current directory has become.
    const int result = static_cast<int>(reinterpret_cast<intptr_t>(
        ShellExecute(nullptr, "open", program, parameters, CAppHost::Get().GetStartDir(), SW_SHOWNORMAL)));
    if (result > 32)
        return TRUE;
    CString text;
    text.Format("Could NOT Start Program.\r\nError: %s\r\nExpected Program Location:\r\n%s",
                GetShellExecuteErrorText(result).c_str(), program.c_str());
    AfxMessageBox(text, MB_OK);
    return FALSE;
}

void CMainFrame::OnSynchronize() { StartMigrex("-p SYNC"); }
void CMainFrame::OnConvert() { StartMigrex("-p CONV"); }
void CMainFrame::OnMerge() { RunDatabaseDialog<CDbMerge>(); }
void CMainFrame::OnApplyCustomNames() { RunDatabaseDialog<CRenameCustom>(); }
void CMainFrame::OnMoveCopy() { RunDatabaseDialog<CDBmove>(); }
// The record editor works on the active database behind a backup; No to keeping its changes puts
// the backup back.
void CMainFrame::OnAdvancedEditDelete()
{
    static const char kCaption[] = "Database Advanced Edit/Delete Warning";
    m_nMode = 1;
    CloseDatabase();
    if (MessageBox("This feature is for Advanced Users Only!\r\nThe feature allows operations which may damage "
                   "your database.\r\nDo You want to Continue?",
                   kCaption, MB_YESNO | MB_ICONSTOP) != IDYES)
        return;
    const CString database = GetActiveDbPath();
    CBackupDatabaseDlg backup;
    if (!backup.BackupDatabase(database, database)) {
        MessageBox("Backup of active database failed.  This feature cannot be used without a successful "
                   "backup!\r\nOpen Database menu and select Backup to resolve this error.",
                   kCaption, MB_OK | MB_ICONSTOP);
        return;
    }
    const CString ini = CAppHost::Get().GetIniPath();
    WriteProfileInt(DELETE_RECS_SECTION, EDITOR_BACKUP_COUNT_KEY, 0, ini);
    WriteProfileInt(SETUP_CONFIG_SECTION, DB_ADV_EDIT_DELETE_EXIT_KEY, 0, ini);
    const CString program = CAppHost::Get().GetStartDir() + DELVANE_PROGRAM;
    if (!StartProgram(program, nullptr))
        return;
    WaitForRecordEditor(GetLastShellProcessId());
    if (MessageBox("Do You want to Save All the Changes From this Advanced Edit/Delete session?", kCaption,
                   MB_YESNO | MB_ICONSTOP) == IDYES)
        return;
    CRestoreDatabase restore;
    if (!restore.RestoreFromBackup(backup.m_strDestination, database))
        MessageBox("Could not Restore Database?", "Database Advanced Edit/Delete", MB_OK | MB_ICONSTOP);
    // The other files the editor opened, each backed up by the editor before it opened it.
    const int count = static_cast<int>(GetPrivateProfileInt(DELETE_RECS_SECTION, EDITOR_BACKUP_COUNT_KEY, 0, ini));
    for (int n = 1; n <= count; ++n) {
        CString key;
        key.Format(EDITOR_BACKUP_KEY, n);
        char file[256] = {};
        GetPrivateProfileString(DELETE_RECS_SECTION, key, "", file, sizeof file, ini);
        if (*file && !restore.RestoreFromBackup(CDatabaseUtilities::ChangeExtension(file, "bak"), file))
            MessageBox("Could not Restore Database?", "Database Advanced Edit/Delete", MB_OK | MB_ICONSTOP);
    }
}

// The window keeps painting but takes no input. The wait ends on the editor's end signal, or when
// its process has ended without giving it (killed, crashed), so that the frame never hangs.
void CMainFrame::WaitForRecordEditor(DWORD processId)
{
    const CString ini = CAppHost::Get().GetIniPath();
    EnableWindow(FALSE);
    tav::ui::WaitPumpingEvents(250, [&] {
        const bool running = IsShellProcessRunning(processId);  // before the read: its last write counts
        return GetPrivateProfileInt(SETUP_CONFIG_SECTION, DB_ADV_EDIT_DELETE_EXIT_KEY, 0, ini) != 0 || !running;
    });
    EnableWindow(TRUE);
}
// The dialog stays after it closes, until the next command replaces it: the managers' passes report
// to it while it runs.
void CMainFrame::OnDeleteDuplicates()
{
    m_nMode = 1;
    m_pDeleteDupsDlg = std::make_unique<CDeleteDuplicatesDlg>();
    m_pDeleteDupsDlg->DoModal();
}

CDeleteDupsDisplay* CMainFrame::GetDeleteDupsDisplay() { return m_pDeleteDupsDlg.get(); }

// The wizard opens also without an instrument.
void CMainFrame::OnFitTest()
{
    if (CInstrumentControl* instrument = GetInstrument())
        instrument->ReadInstrumentInfo();
    m_nMode = 0;
    RunFitTestWizard();
    OnPaint();
}

void CMainFrame::OnRealTime()
{
    if (!GetInstrument())
        return;
    m_pDailyCheckSettings->LoadSettings();
    m_nMode = 0;
    CRealTimeFFDlg dialog(this, this);
    dialog.DoModal();
    OnPaint();
}

void CMainFrame::OnDailyChecks()
{
    CInstrumentControl* instrument = GetInstrument();
    if (!instrument)
        return;
    m_pDailyCheckSettings->LoadSettings();
    instrument->ReadInstrumentInfo();
    m_nMode = 0;
    CDailyChecksDlg dialog(this, this);
    dialog.DoModal();
    OnPaint();
    m_nMode = 1;
}

void CMainFrame::OnSelectReport()
{
    m_nMode = 2;
    CloseDatabase();
    HideToolbar();
    m_pReportDlg = std::make_unique<CReportDlg>();
    m_pReportDlg->DoModal();
    OnPaint();
}
void CMainFrame::OnCardOptions()
{
    CFTCardOptionsDlg options;
    options.DoModal();
}

void CMainFrame::ShowCardOptions()
{
    CCardPrinterInstallDlg reminder;
    reminder.DoModal();
    OnCardOptions();
}
void CMainFrame::OnBack()
{
    m_nMode = 2;
    if (CReportView* view = CReportView::GetActiveReportView())
        view->PopulateReport(2);
}

void CMainFrame::OnForward()
{
    m_nMode = 2;
    if (CReportView* view = CReportView::GetActiveReportView())
        view->PopulateReport(1);
}
void CMainFrame::OnGlobalOptions()
{
    if (m_pFitTestOptions)
        m_pFitTestOptions->DoModal();
}

void CMainFrame::OnAmbrixDailyCheckSettings()
{
    if (!GetInstrument())
        return;
    m_pDailyCheckSettings->m_bN95Requested = FALSE;
    m_pDailyCheckSettings->m_bUseRequestedMode = TRUE;
    m_pDailyCheckSettings->m_bAccessoryDetected = FALSE;
    m_pDailyCheckSettings->DoModal();
    m_pDailyCheckSettings->m_bUseRequestedMode = FALSE;
}

void CMainFrame::OnVantorDailyCheckSettings()
{
    if (!GetInstrument())
        return;
    m_pDailyCheckSettings->m_bN95Requested = TRUE;
    m_pDailyCheckSettings->m_bUseRequestedMode = TRUE;
    m_pDailyCheckSettings->DoModal();
    m_pDailyCheckSettings->m_bN95Requested = FALSE;
    m_pDailyCheckSettings->m_bUseRequestedMode = FALSE;
}

// The settings may not be changed while the N95 accessory is attached; without an instrument the
// dialog opens all the same.
void CMainFrame::OnStandAloneSettings()
{
    if (GetInstrument() && m_pAmbrixState && m_pInstrument && m_pInstrument->IsConnected() &&
        m_pInstrument->EnterRemoteMode() && m_pInstrument->StopDataStream()) {
        m_pInstrument->IdentifyModel();
        if (m_pAmbrixState->m_bAccessoryAttached) {
            AfxMessageBox(CStandAloneSettingsDlg::kAccessoryRefusal);
            return;
        }
    }
    CStandAloneSettingsDlg dialog(this, this);
    dialog.DoModal();
}

// Releasing forgets the command layer, so that the next instrument command connects anew. The
// toolbar shows control only when the instrument has granted it.
void CMainFrame::OnToggleRemoteControl()
{
    if (m_pInstrument) {
        if (m_pAmbrixState && m_pSerialLink) {
            if (m_pAmbrixState->m_bRemoteControl) {
                m_pInstrument->EndRemoteSession();
                ShowToolbarReleased();
                ForgetInstrument();
            } else if (m_pInstrument->EnterRemoteMode()) {
                ShowToolbarControlled();
            } else {
                ShowToolbarReleased();
            }
        }
    } else if (GetInstrument()) {
        ShowToolbarControlled();
    } else {
        ShowToolbarReleased();
    }
    OnPaint();
}

void CMainFrame::OnHelpContents()
{
    const CString folder = CAppHost::Get().GetStartDir();
    const int result = static_cast<int>(reinterpret_cast<intptr_t>(
        ShellExecute(nullptr, "open", USERS_GUIDE_FILE_NAME, nullptr, folder, SW_SHOWNORMAL)));
    if (result > 32)
        return;
    LPCTSTR format = "Unable To Load %s\\%s File.\n\n Note:  You must have Acrobat Reader installed correctly ";
    if (result == SE_ERR_FNF)
        format = "File Not Found: %s\\%s\n\nOr, Acrobat Reader is not installed correctly";
    else if (result == SE_ERR_PNF)
        format = "Path Not Found: %s\\%s\n\nOr, Acrobat Reader is not installed correctly";
    else if (result == SE_ERR_BADFORMAT)
        format = "Bad Format : %s\\%s\n\nOr, Acrobat Reader is not installed correctly";
    CString text;
    text.Format(format, folder.c_str(), USERS_GUIDE_FILE_NAME);
    MessageBox(text, "Help File Error", MB_OK | MB_ICONSTOP);
}
void CMainFrame::OnAbout()
{
    CAboutDlg dialog;
    dialog.DoModal();
}

void PumpMessages()
{
    tav::ui::PumpPendingEvents();
}
