#pragma once
// CMainFrame: the main window of Tavolen3 and the router of every menu and toolbar command. It owns
// the objects that live as long as the program and runs the start-up and exit sequences.
#include "platform/ui/Afxwin.h"

class CFitTestOptions;
struct TY_FTCARD;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Start-up and owned objects
    int StartUp();
    int InitFrameObjects();
    void CreateDataObjects();
    void AskDailyChecksThenFitTest();
    void DestroyOwnedObjects();
    void ResetMembers();

    // Toolbar
    int CreateToolBar();
    void ShowToolbarControlled();
    void ShowToolbarReleased();
    void ShowRecordToolbar();
    void HideToolbar();
    void RestoreToolbar();
    void SetBackEnabled(BOOL bEnabled) { m_bBackEnabled = bEnabled; }
    void SetForwardEnabled(BOOL bEnabled) { m_bForwardEnabled = bEnabled; }

    // Getters and setters
    CString GetActiveDbPath() const { return m_strActiveDbPath; }
    CString GetConnectString() const { return m_strConnect; }
    CFitTestOptions* GetFitTestOptions() const { return m_pFitTestOptions; }
    void SetLanguageFileName(const CString& fileName) { m_strLanguageFile = fileName; }
    CString GetLanguageFileName();

    int m_nMode = 1;
    CString m_strNetAddress;
    int m_nLinkType = 0;
    BOOL m_bNetConnected = FALSE;
    CFitTestOptions* m_pFitTestOptions = nullptr;
    BOOL m_bPersonChosen = FALSE;
    BOOL m_bBackEnabled = TRUE;
    BOOL m_bForwardEnabled = TRUE;
    CString m_strActiveDbPath;
    CString m_strConnect;
    CString m_strLanguageFile;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    UINT m_nReportCommand = 0;
    TY_FTCARD* m_pCard = nullptr;
    CString m_strTitle;
    BOOL m_bStatusMsgShown = FALSE;

    // Message handlers
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnClose();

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
    DECLARE_MESSAGE_MAP()

private:
    // Sets the 22-entry layout with the given image on the instrument-control button.
    void ShowMainToolbar(int controlImage);
    // Shows the toolbar with its new layout and brings the frame up to date.
    void RefreshToolbar();
    // The database and editor commands: mode 1, then the component that is not built yet.
    void RunInNormalMode(const CString& component);
    // The commands that need an instrument connection, which is not built yet.
    void RunWithInstrument();
};

// Dispatches every message waiting in the queue.
void PumpMessages();
