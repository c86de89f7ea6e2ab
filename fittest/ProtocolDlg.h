#pragma once
// CProtocolDlg: one protocol of the Protocol table at a time. In UI mode 1 the editor of the table
// (select, New, Delete, edit, Save, both timing sets); in the wizard the chooser of the test's protocol
// (select, edit and Save, the timing that fits the respirator); with m_bViewStoredTest the read-only
// view of the protocol stored with the current fit test. Only its own buttons close it.
#include <vector>

#include "fittest/FitTestDialog.h"

class CFitTestOptions;
class CProtocolDataManager;
struct TY_FITTEST;
struct TY_PROTOCOL;

class CProtocolDlg : public CFitTestDialog {
public:
    enum { IDD = 19 };
    explicit CProtocolDlg(CWnd* pParent = nullptr);

    void SetProtocolName(const CString& name) { m_strProtocolName = name; }
    CString GetProtocolName() const { return m_strProtocolName; }

    // Set before DoModal by the fit test data dialog.
    BOOL m_bViewStoredTest = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnSelChange();
    void OnNameEditChange();
    void OnNameKillFocus();
    void OnExerciseNameChange();
    void MarkModified();
    void OnNew();
    void OnDelete();
    void OnTimingAlone();
    void OnTimingN95();
    void OnTimingViewEdit();
    // TRUE when the protocol is stored or nothing had changed.
    BOOL OnSave();
    void OnSaveClicked() { OnSave(); }
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsTableEditor() const { return m_nMode == 1; }
    BOOL RowsPresent() const;
    void Initialize();
    void FillNameList();
    BOOL SelectExact(const CString& name);
    void ShowProtocol();
    void RefreshView();
    void ShowRoleButtons();
    // OnSave's steps; FALSE after the message of a refusal.
    BOOL StoreProtocol();
    // The controls into the current protocol; FALSE (after its message) when the name is too long.
    BOOL CollectControls();
    void StoreSelection();
    void StartNewProtocol();
    void EnableExerciseRows();
    void SetReadOnlyMode();
    void ShowStoredTest();
    void OnTiming(UINT nID);
    void WriteIni(LPCTSTR key, const CString& value);

    CProtocolDataManager* m_pProtocolMgr = nullptr;
    TY_PROTOCOL* m_pProtocol = nullptr;
    TY_FITTEST* m_pFitTest = nullptr;
    CFitTestOptions* m_pOptions = nullptr;
    int m_nMode = 1;
    CString m_strProtocolName;
    CString m_strDefaultName;
    CString m_strSelectedName;
    // The text of the name box as last typed or shown (the list selection replaces the box's text).
    CString m_strNameText;
    BOOL m_bModified = FALSE;
    BOOL m_bNewEntry = FALSE;

    CString m_strExercise[12];
    int m_bExclude[12] = {};
    UINT m_nMonths = 0;
    int m_bEndOnFail = 0;
};
