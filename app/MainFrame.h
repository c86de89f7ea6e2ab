#pragma once
// CMainFrame: the main window of Tavolen3 and the router of every menu and toolbar command. It owns
// the objects that live as long as the program and runs the start-up and exit sequences.
//
// MainFrame.cpp holds the message map, the start-up and exit, and the command handlers. What the
// frame does for each subsystem lives in one file per host interface it implements:
//   MainFrameDatabaseHost.cpp     CDatabaseHost: the shared connection, the active database, dates
//   MainFrameDataManagerHost.cpp  CDataManagerHost: current records, managers, options, mode
//   MainFrameInstrumentHost.cpp   CInstrumentHost: the links, the command layer, Communication Ports
//                                 (the toolbar in MainFrameToolbar.cpp)
//   MainFrameFitTestHost.cpp      CFitTestHost: person flag, operator, printers, printing, record picker
//   MainFrameReportHost.cpp       CReportHost: query manager, report dialog, language, report source
//   MainFrameFrameHost.cpp        CFrameHost: bold font, status box flag, custom labels, shared dialogs
//   MainFrameGridHost.cpp         CGridHost: the help
// and MainFrameToolbar.cpp lays out the toolbar of CInstrumentHost.
#include <memory>
#include <vector>

#include "core/FrameHost.h"
#include "fittest/FitTestHost.h"
#include "grid/GridHost.h"
#include "instrument/AmbrixSerialLink.h"
#include "instrument/AmbrixState.h"
#include "instrument/DailyCheckSettingsDlg.h"
#include "instrument/InstrumentControl.h"
#include "instrument/NetLink.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"
#include "reports/ReportHost.h"

class CDatabase;
class CDeleteDuplicatesDlg;
class CFitTestDataManager;
class CFitTestOptions;
class CPeopleDataManager;
class CProtocolDataManager;
class CQueryManager;
class CReportDlg;
class CRespDataManager;
class CSheetOdbcDataSource;
struct TY_DAILYCHECK;
struct TY_FTCARD;

// The TCP link to the newer instrument models is part of the frame (CNetLink).
class CMainFrame : public CMDIFrameWnd, public CNetLink, public CFitTestHost, public CReportHost,
                   public CFrameHost, public CGridHost {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Start-up and owned objects (MainFrame.cpp)
    int StartUp();
    void AskDailyChecksThenFitTest();
    void DestroyOwnedObjects();
    void ResetMembers();

    // CDatabaseHost (MainFrameDatabaseHost.cpp)
    CDatabase* GetDatabase() override;
    int CloseDatabase() override;
    CString GetActiveDbPath() override;
    int SetActiveDatabase(CString path) override;
    CString FormatDate(const CTime& time) override;
    CString GetDateFormatText() override;
    CString FormatCalendarDate(int year, int month, int day) override;
    CString GetCustomName(int number) override;
    int CheckDatabaseStructure();
    CString GetConnectString() const;

    // CDataManagerHost (MainFrameDataManagerHost.cpp)
    TY_FITTEST* GetCurFitTest() override;
    TY_PERSON* GetCurPerson() override;
    TY_RESPIRATOR* GetCurRespirator() override;
    TY_PROTOCOL* GetCurProtocol() override;
    TY_DAILYCHECK* GetCurDailyCheck() override;
    CPeopleDataManager* GetPeopleManager() const override;
    CRespDataManager* GetRespManager() const override;
    CProtocolDataManager* GetProtocolManager() const override;
    CFitTestDataManager* GetFitTestManager() const override;
    CFitTestOptions* GetFitTestOptions() const override;
    int GetMode() override;
    void SetMode(int nMode) override;  // MainFrameReportHost.cpp
    BOOL IsAccessoryAttached() override;
    CTime ParseDate(const CString& text) override;
    CDeleteDupsDisplay* GetDeleteDupsDisplay() override;

    // CInstrumentHost (MainFrameInstrumentHost.cpp)
    CNetLink& GetNetLink() override;
    CAmbrixSerialLink* GetSerialLink() override;
    int GetLinkType() override;
    std::shared_ptr<CInstrumentControl> GetInstrument() override;
    std::shared_ptr<CInstrumentControl> GetCommandLayer() override;
    CAmbrixState* GetAmbrixState() override;
    // The toolbar (MainFrameToolbar.cpp)
    void ShowToolbarReleased() override;
    void RestoreToolbar() override;
    void HideToolbar() override;
    void ShowRecordToolbar() override;
    void SetBackEnabled(BOOL bEnabled) override;  // MainFrameReportHost.cpp
    void SetForwardEnabled(BOOL bEnabled) override;  // MainFrameReportHost.cpp
    CDailyCheckLimits* GetDailyCheckLimits() override;

    // CFitTestHost (MainFrameFitTestHost.cpp)
    BOOL IsPersonChosen() override;
    void SetPersonChosen(BOOL bChosen) override;
    CString GetLastOperator() override;
    void SetLastOperator(const CString& strOperator) override;
    CString GetCardPrinterName() override;
    CString GetReportPrinterName() override;
    void SetSingleFitTestQuery(const CString& sql) override;
    void PrintFitTestReport(int nCopies) override;
    void PrintFitTestCard() override;
    void PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                            const CString& storedTestDate, const CString& description, const CString& testTime,
                            const CString& storedResults) override;
    void PrintFitTestCard(const std::vector<CString>& values) override;
    BOOL SearchRecord(const CString& table, CString& key) override;
    void SendFitTestCommand() override;
    void SendCardOptionsCommand() override;

    // CReportHost (MainFrameReportHost.cpp)
    CQueryManager* GetQueryManager() override;
    CReportDlg* GetReportDlg() override;
    CString GetLanguageFileName() override;
    void SetLanguageFileName(const CString& fileName) override;
    void SetReportCommand(UINT nCommand) override;
    UINT GetReportCommand() override;
    // The report grid's source, open on the active database's People table (it closes the shared
    // connection); null after a database error.
    CSheetOdbcDataSource* GetReportDatabase() override;
    void CloseReportDatabase() override;
    TY_FTCARD* GetCard() override;

    // CFrameHost (MainFrameFrameHost.cpp; InitFrameObjects in MainFrame.cpp, CreateDataObjects in
    // MainFrameDataManagerHost.cpp)
    // A bold "Arial" font of the height; the same object while the height stays the same.
    std::shared_ptr<CFont> GetBoldFont(int nHeight) override;
    BOOL IsStatusMessageShown() override;
    void SetStatusMessageShown(BOOL bShown) override;
    void LoadCustomLabels() override;
    BOOL SaveCustomLabels(const CString* pLabels) override;
    void SelectActiveDatabase() override;
    int InitFrameObjects() override;
    void CreateDataObjects() override;
    void ShowCardOptions() override;

    // CGridHost (MainFrameGridHost.cpp)
    // The user guide has no contexts: a grid's help opens it whole.
    void ShowHelp(DWORD context) override;

    // Toolbar (MainFrameToolbar.cpp)
    int CreateToolBar();
    void ShowToolbarControlled();

    int m_nMode = 1;
    int m_nLinkType = 0;
    std::unique_ptr<TY_FITTEST> m_pCurFitTest;
    std::unique_ptr<TY_PERSON> m_pCurPerson;
    std::unique_ptr<TY_PROTOCOL> m_pCurProtocol;
    std::unique_ptr<TY_DAILYCHECK> m_pCurDailyCheck;
    std::unique_ptr<TY_RESPIRATOR> m_pCurRespirator;
    // The global options: one object for the frame's life, loaded anew for each active database.
    std::unique_ptr<CFitTestOptions> m_pFitTestOptions;
    BOOL m_bPersonChosen = FALSE;
    BOOL m_bBackEnabled = TRUE;
    BOOL m_bForwardEnabled = TRUE;
    std::unique_ptr<CProtocolDataManager> m_pProtocolMgr;
    std::unique_ptr<CPeopleDataManager> m_pPeopleMgr;
    std::unique_ptr<CRespDataManager> m_pRespMgr;
    std::unique_ptr<CFitTestDataManager> m_pFitTestMgr;
    std::unique_ptr<CQueryManager> m_pQueryMgr;
    // Held also by each call of the frame that runs on it: a report window closing during such a call
    // (a report printed from the Report window) makes a new one, and the call returns through its own.
    std::shared_ptr<CReportDlg> m_pReportDlg;
    std::unique_ptr<CDatabase> m_pDatabase;
    std::unique_ptr<CSheetOdbcDataSource> m_pReportSource;
    CString m_strActiveDbPath;
    CString m_strConnect;
    CString m_strLanguageFile;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    UINT m_nReportCommand = 0;
    std::unique_ptr<TY_FTCARD> m_pCard;
    BOOL m_bStatusMsgShown = FALSE;
    std::unique_ptr<CDeleteDuplicatesDlg> m_pDeleteDupsDlg;

    // The instrument. The command layer is shared with the dialogs that talk to it: one the frame
    // forgets (a failed connection, a release of control) lives until the last of them lets go.
    std::unique_ptr<CAmbrixSerialLink> m_pSerialLink;
    std::unique_ptr<CAmbrixState> m_pAmbrixState;
    std::shared_ptr<CInstrumentControl> m_pInstrument;
    std::unique_ptr<CDailyCheckLimits> m_pDailyCheckLimits;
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
    // The end of an Advanced Edit/Delete session: the question whether to keep its changes (after the
    // preface), and on No the database and every other file the record editor backed up put back
    // from their backups. Until it has ended, the session is marked in the main INI.
    void EndEditSession(const CString& backup, const CString& database, const CString& preface);
    BOOL RestoreEditedFiles(const CString& backup, const CString& database);  // 1 when every file is back
    // At the start: ends a session that the program's end cut short, and says so: a question not yet
    // answered is asked again, a restore is finished.
    void FinishEditSession();
    void OnDeleteDuplicates();
    void OnFitTest();
    void OnRealTime();
    void OnDailyChecks();
    void OnSelectReport();
    void OnCardOptions();
    void OnBack();
    void OnForward();
    void OnGlobalOptions();
    void OnCommPorts();  // MainFrameInstrumentHost.cpp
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
    // Synchronize and Convert: mode 1, the database closed, the conversion tool started with the parameters.
    void StartMigrex(LPCTSTR parameters);
    // Starts a program of the start-up folder; a failed start is told with the shell's reason (FALSE).
    BOOL StartProgram(const CString& program, LPCTSTR parameters);
    // Advanced Edit/Delete: waits until the record editor has ended.
    void WaitForRecordEditor(DWORD processId);
    // Removes the mark of an Advanced Edit/Delete session (the database first).
    void ClearEditSession();
    // The table editors: mode 1, then the dialog.
    template <class TDialog>
    void RunTableEditor();
    // The database utilities: mode 1, the shared connection closed, then the dialog.
    template <class TDialog>
    void RunDatabaseDialog();
    // An instrument object exists, is connected and its state reports a model without the capability.
    BOOL ConnectedModelLacks(BOOL TY_AMBRIX_MODEL::*capability);
    // Instrument connection: the main INI's text of a key; the command layer made anew (and true)
    // or the one kept; forgetting the command layer; the settings read under the wait box.
    CString InstrumentIniText(LPCTSTR section, LPCTSTR key, int characters) const;
    BOOL MakeInstrument();
    void ForgetInstrument();
    void ReadInstrumentSettings();
    std::shared_ptr<CInstrumentControl> ConnectNetInstrument();
    std::shared_ptr<CInstrumentControl> ConnectSerialInstrument();
    std::shared_ptr<CInstrumentControl> TakeInstrument(BOOL bNew);
    // Hands the instrument back from remote control when the frame holds one under control.
    void ReleaseInstrument();
    BOOL m_bGettingInstrument = FALSE;
    // The bold font of the last height asked for; the windows that use it share it.
    std::shared_ptr<CFont> m_pBoldFont;
    int m_nBoldFontHeight = 0;
    // Points the data source "Tavolen3Data" at the file.
    void RegisterDataSource(const CString& path);
};

// Dispatches every message waiting in the queue.
void PumpMessages();
