#pragma once
// CDeleteDupsWindow: the window "Delete Duplicate Records in Database Tables" (template 1192) that
// both duplicate removals show, the operator's one and the unattended one: the database, the four
// tables, the totals and deleted counts per table, the time allowed per table, the progress bar and
// the Abort flag that the table passes read.
#include "database/DeleteDupsDisplay.h"
#include "platform/ui/Afxwin.h"

class CDeleteDupsWindow : public CDialog, public CDeleteDupsDisplay {
public:
    enum { IDD = 1192 };
    explicit CDeleteDupsWindow(CWnd* pParent = nullptr);

    void UpdateCounts(TY_DELDUPS_PROGRESS progress) override;
    void InitProgress(TY_DELDUPS_PROGRESS progress) override;
    void SetProgress(TY_DELDUPS_PROGRESS progress) override;
    void ShowReported() override;
    BOOL IsAborted() override { return m_bAbort; }
    int GetTimeLimit() override { return m_nTimeLimit; }

    // The seconds for minutes, held within one and 59 minutes: below one minute gives belowMinimum.
    static int ClampTimeLimit(UINT minutes, int belowMinimum);
    // The minutes allowed for each table, as both removals keep them ([DbDeleteDuplicates] TimeLimit):
    // five where nothing was kept yet, a value inside the window's range of 1 to 59.
    static UINT ReadTimeLimitMinutes(const CString& iniPath);
    static void WriteTimeLimitMinutes(UINT minutes, const CString& iniPath);

    CString m_strDbPath;
    // Totals of People, Fittest, Protocol, Respirat, then their deleted counts.
    CString m_strCounts[8];
    UINT m_nTimeLimitMinutes = 0;
    int m_nTimeLimit = 0;
    int m_bAbort = 0;
    int m_bTables[4] = {0, 0, 0, 0};
    CProgressCtrl m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter and the close box do nothing: Exit (or Abort) is the one way out.
    void OnOK() override {}
    void OnCancel() override {}
    // After the counts were moved into the controls: how the window shows them at once.
    virtual void ShowCounts() = 0;
    // The button reads "Abort" (running) or the text given.
    void SetExitCaption(LPCTSTR caption);

private:
    // The counts and position reported are shown a few times a second, not at every row.
    static constexpr DWORD kShowIntervalMs = 250;
    void ShowWhenDue();

    int m_nPosition = 0;
    DWORD m_dwShown = 0;
    bool m_bShown = false;
};

// The label ids of the counts in the order of CDeleteDupsWindow::m_strCounts.
inline constexpr int DELDUPS_COUNT_IDS[8] = {1205, 1206, 1207, 1208, 1199, 1200, 1201, 1202};
