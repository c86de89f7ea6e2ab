#pragma once
// CMainFrame: the main window of Tavolen3 and the router of every menu and toolbar command. It owns
// the objects that live as long as the program and runs the start-up and exit sequences.
#include <initializer_list>
#include <memory>
#include <vector>

#include "instrument/AmbrixSerialLink.h"
#include "instrument/AmbrixState.h"
#include "instrument/DailyCheckSettingsDlg.h"
#include "instrument/InstrumentControl.h"
#include "instrument/InstrumentHost.h"
#include "instrument/NetLink.h"
#include "core/FrameHost.h"
#include "dbutils/DeleteDuplicatesHost.h"
#include "fittest/FitTestHost.h"
#include "grid/GridHost.h"
#include "reports/ReportHost.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CDatabase;
class CSheetOdbcDataSource;
class CDeleteDuplicatesDlg;
class CFitTestOptions;
class CFitTestDataManager;
class CPeopleDataManager;
class CProtocolDataManager;
class CQueryManager;
class CReportDlg;
class CRespDataManager;
struct TY_DAILYCHECK;
struct TY_FTCARD;

// The TCP link to the newer instrument models is part of the frame (CNetLink); the frame is also
// the host of the database layer and of the fit-test dialogs: it holds the shared connection to the
// active database, the current records and the managers of the tables; and it is the shared dialogs'
// frame host. It owns the report grid's own data source too, and gives the grid the date format.
class CMainFrame : public CMDIFrameWnd, public CNetLink, public CFitTestHost, public CFrameHost,
                   public CInstrumentHost, public CReportHost, public CGridHost,
                   public CDeleteDuplicatesHost {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Start-up and owned objects
    int StartUp();
    int InitFrameObjects() override;
    void CreateDataObjects() override;
    void ShowCardOptions() override;
    // The Select Active Database dialog, opened as from the menu.
    void SelectActiveDatabase() override;
    void AskDailyChecksThenFitTest();
    void DestroyOwnedObjects();
    void ResetMembers();

    // Active database and shared connection
    int SetActiveDatabase(CString path) override;
    CDatabase* GetDatabase() override;
    int CloseDatabase() override;
    int CheckDatabaseStructure();
    // The report grid's source, open on the active database's People table (it closes the shared
    // connection); null after a database error.
    CSheetOdbcDataSource* GetReportDatabase() override;
    void CloseReportDatabase() override;
    CString FormatDate(const CTime& time) override;
    CString GetDateFormatText() override;
    // The user guide has no contexts: a grid's help opens it whole.
    void ShowHelp(DWORD context) override;
    CString GetCustomName(int number) override;
    CString GetIniPath() override;

    // What the data managers take from the frame
    TY_FITTEST* GetCurFitTest() override { return m_pCurFitTest.get(); }
    TY_PERSON* GetCurPerson() override { return m_pCurPerson.get(); }
    TY_RESPIRATOR* GetCurRespirator() override { return m_pCurRespirator.get(); }
    TY_PROTOCOL* GetCurProtocol() override { return m_pCurProtocol.get(); }
    int GetMode() override { return m_nMode; }
    BOOL IsAccessoryAttached() override;
    CTime ParseDate(const CString& text) override;
    CDeleteDupsDisplay* GetDeleteDupsDisplay() override;

    // What the fit-test dialogs take from the frame
    CPeopleDataManager* GetPeopleManager() const override { return m_pPeopleMgr.get(); }
    CRespDataManager* GetRespManager() const override { return m_pRespMgr.get(); }
    CFitTestDataManager* GetFitTestManager() const override { return m_pFitTestMgr.get(); }
    BOOL IsPersonChosen() override { return m_bPersonChosen; }
    void SetPersonChosen(BOOL bChosen) override { m_bPersonChosen = bChosen; }
    CInstrumentControl* GetHeldInstrument() override { return m_pInstrument.get(); }
    CAmbrixState* GetAmbrixState() override { return m_pAmbrixState.get(); }
    CString GetLastOperator() override;
    void SetLastOperator(const CString& strOperator) override;
    CString GetCardPrinterName() override;
    CString GetReportPrinterName() override;
    void SetSingleFitTestQuery(const CString& sql) override;
    void PrintFitTestReport(int nCopies) override;
    void PrintFitTestCard() override;
    void PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                            const CString& testDate, const CString& description, const CString& testTime) override;
    void PrintFitTestCard(const std::vector<CString>& values) override;
    BOOL SearchRecord(const CString& table, CString& key) override;
    void SendFitTestCommand() override;
    void SendCardOptionsCommand() override;

    // Toolbar
    int CreateToolBar();
    void ShowToolbarControlled();
    void ShowToolbarReleased() override;
    void ShowRecordToolbar() override;
    void HideToolbar() override;
    void RestoreToolbar() override;
    void SetBackEnabled(BOOL bEnabled) override { m_bBackEnabled = bEnabled; }
    void SetForwardEnabled(BOOL bEnabled) override { m_bForwardEnabled = bEnabled; }

    // Getters and setters
    CString GetActiveDbPath() override { return m_strActiveDbPath; }
    CString GetConnectString() const { return m_strConnect; }
    CFitTestOptions* GetFitTestOptions() const override { return m_pFitTestOptions; }
    CProtocolDataManager* GetProtocolManager() const override { return m_pProtocolMgr.get(); }
    CDailyCheckSettingsDlg* GetDailyCheckSettings() override { return m_pDailyCheckSettings.get(); }
    TY_DAILYCHECK* GetCurDailyCheck() override { return m_pCurDailyCheck.get(); }
    void SetLanguageFileName(const CString& fileName) override { m_strLanguageFile = fileName; }
    CString GetLanguageFileName() override;

    // What the Report dialog takes from the frame
    CQueryManager* GetQueryManager() override { return m_pQueryMgr.get(); }
    CReportDlg* GetReportDlg() override { return m_pReportDlg.get(); }
    void SetMode(int nMode) override { m_nMode = nMode; }
    void SetReportCommand(UINT nCommand) override { m_nReportCommand = nCommand; }
    UINT GetReportCommand() override { return m_nReportCommand; }
    TY_FTCARD* GetCard() override { return m_pCard; }
    // A bold "Arial" font of the height; the same object while the height stays the same.
    CFont* GetBoldFont(int nHeight) override;

    // What the shared dialogs take from the frame
    BOOL IsStatusMessageShown() override { return m_bStatusMsgShown; }
    void SetStatusMessageShown(BOOL bShown) override { m_bStatusMsgShown = bShown; }
    void LoadCustomLabels() override;
    BOOL SaveCustomLabels(const CString* pLabels) override;

    int m_nMode = 1;
    int m_nLinkType = 0;
    std::unique_ptr<TY_FITTEST> m_pCurFitTest;
    std::unique_ptr<TY_PERSON> m_pCurPerson;
    std::unique_ptr<TY_PROTOCOL> m_pCurProtocol;
    std::unique_ptr<TY_DAILYCHECK> m_pCurDailyCheck;
    std::unique_ptr<TY_RESPIRATOR> m_pCurRespirator;
    CFitTestOptions* m_pFitTestOptions = nullptr;
    BOOL m_bPersonChosen = FALSE;
    BOOL m_bBackEnabled = TRUE;
    BOOL m_bForwardEnabled = TRUE;
    std::unique_ptr<CProtocolDataManager> m_pProtocolMgr;
    std::unique_ptr<CPeopleDataManager> m_pPeopleMgr;
    std::unique_ptr<CRespDataManager> m_pRespMgr;
    std::unique_ptr<CFitTestDataManager> m_pFitTestMgr;
    std::unique_ptr<CQueryManager> m_pQueryMgr;
    std::unique_ptr<CReportDlg> m_pReportDlg;
    std::unique_ptr<CDatabase> m_pDatabase;
    std::unique_ptr<CSheetOdbcDataSource> m_pReportSource;
    CString m_strActiveDbPath;
    CString m_strConnect;
    CString m_strLanguageFile;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    UINT m_nReportCommand = 0;
    TY_FTCARD* m_pCard = nullptr;
    BOOL m_bStatusMsgShown = FALSE;
    std::unique_ptr<CFont> m_pBoldFont;
    std::unique_ptr<CDeleteDuplicatesDlg> m_pDeleteDupsDlg;

    // The instrument (connection in app/MainFrameInstrument.cpp)
    CInstrumentControl* GetInstrument() override;
    CInstrumentControl* GetCommandLayer() override { return m_pInstrument.get(); }
    CNetLink& GetNetLink() override { return *this; }
    CAmbrixSerialLink* GetSerialLink() override { return m_pSerialLink.get(); }
    int GetLinkType() override { return m_nLinkType; }
    std::unique_ptr<CAmbrixSerialLink> m_pSerialLink;
    std::unique_ptr<CAmbrixState> m_pAmbrixState;
    std::unique_ptr<CInstrumentControl> m_pInstrument;
    std::unique_ptr<CDailyCheckSettingsDlg> m_pDailyCheckSettings;

    // Message handlers
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnClose();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Set once the exit is confirmed: the frame takes no further command (one still queued from a
    // dialog would use objects that the exit is tearing down).
    BOOL m_bExiting = FALSE;

    void OnEditPeople();
    void OnEditProtocol();
    void OnEditRespirator();
    void OnEditFitTest();
    void OnSingleFitTest();
    void OnChangeActive();
    void OnCopyDatabase();
    void OnExportExcel();
    void OnExportCsv();
    void OnBackup();
    void OnRestore();
    void OnRepairCompact();
    void OnSplitDatabase();
    void OnSynchronize();
    void OnConvert();
    void OnMerge();
    void OnApplyCustomNames();
    void OnMoveCopy();
    void OnAdvancedEditDelete();
    void OnDeleteDuplicates();
    void OnFitTest();
    void OnRealTime();
    void OnDailyChecks();
    void OnSelectReport();
    void OnCardOptions();
    void OnBack();
    void OnForward();
    void OnGlobalOptions();
    void OnCommPorts();
    void OnAmbrixDailyCheckSettings();
    void OnVantorDailyCheckSettings();
    void OnStandAloneSettings();
    void OnToggleRemoteControl();
    void OnHelpContents();
    void OnAbout();

    void OnUpdateNotReportMode(CCmdUI* pCmdUI);
    void OnUpdatePrint(CCmdUI* pCmdUI);
    void OnUpdateVantorDailyCheckSettings(CCmdUI* pCmdUI);
    void OnUpdateStandAloneSettings(CCmdUI* pCmdUI);
    void OnUpdateBack(CCmdUI* pCmdUI);
    void OnUpdateForward(CCmdUI* pCmdUI);

protected:
    // A command to the instrument dispatches the waiting messages while it waits for its reply.
    void OnWaitForReply() override;

    DECLARE_MESSAGE_MAP()

private:
    // Deletes the current records, then the managers of the tables.
    void DeleteDataObjects();
    // Sets the 22-entry layout with the given image on the instrument-control button.
    void ShowMainToolbar(int controlImage);
    // Shows the toolbar with its new layout and brings the frame up to date.
    void RefreshToolbar();
    // The database and editor commands: mode 1, then the component that is not built yet.
    void RunInNormalMode(const CString& component);
    // Synchronize and Convert: mode 1, the database closed, the conversion tool started with the parameters.
    void StartMigrex(LPCTSTR parameters);
    // Starts a program of the start-up folder; a failed start is told with the shell's reason (FALSE).
    BOOL StartProgram(const CString& program, LPCTSTR parameters);
    // Advanced Edit/Delete: waits until the record editor has ended.
    void WaitForRecordEditor(DWORD processId);
    // The table editors: mode 1, then the dialog.
    template <class TDialog>
    void RunTableEditor();
    // The database utilities: mode 1, the shared connection closed, then the dialog that is not built yet.
    void RunDatabaseUtility(const CString& component);
    // The database utilities that are built: mode 1, the shared connection closed, then the dialog.
    template <class TDialog>
    void RunDatabaseDialog();
    // An instrument object exists, is connected and its state reports one of the models.
    BOOL ConnectedModelIs(std::initializer_list<int> models);
    // Instrument connection: the main INI's text of a key; the command layer made anew (and true)
    // or the one kept; forgetting the command layer; the settings read under the wait box.
    CString InstrumentIniText(LPCTSTR section, LPCTSTR key, int characters) const;
    BOOL MakeInstrument();
    void ForgetInstrument();
    void ReadInstrumentSettings();
    CInstrumentControl* ConnectNetInstrument();
    CInstrumentControl* ConnectSerialInstrument();
    CInstrumentControl* TakeInstrument(BOOL bNew);

    // Command layers forgotten after a failed connection live on until the frame goes: a dialog
    // that asked for one earlier may still hold it.
    std::vector<std::unique_ptr<CInstrumentControl>> m_retiredInstruments;
    BOOL m_bGettingInstrument = FALSE;
    // Hands the instrument back from remote control when the frame holds one under control.
    void ReleaseInstrument();
    // Bold fonts made before the last one live on until the frame goes: windows may still use them.
    std::vector<std::unique_ptr<CFont>> m_retiredBoldFonts;
    int m_nBoldFontHeight = 0;
    // Points the data source "Tavolen3Data" at the file.
    void RegisterDataSource(const CString& path);
};

// Dispatches every message waiting in the queue.
void PumpMessages();
