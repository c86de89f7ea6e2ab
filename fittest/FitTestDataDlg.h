#pragma once
// CFitTestDataDlg: one stored fit test at a time. In UI mode 1 the editor of the Fittest table (the
// person's data, mask size and operator of a stored test can be corrected, its report or card
// printed); in mode 0 the view of the test just stored.
#include "fittest/FitTestDialog.h"

class CFitTestDataManager;
class CFitTestOptions;
struct TY_FITTEST;

class CFitTestDataDlg : public CFitTestDialog {
public:
    enum { IDD = 45 };
    explicit CFitTestDataDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Esc and the close box run Exit, which asks before changes are dropped.
    void OnCancel() override { OnExit(); }

    void OnSelchangeRecordList();
    // TRUE when nothing was pending or the changes are stored.
    BOOL OnSave();
    void OnSaveClicked() { OnSave(); }
    // TRUE when the dialog ended.
    BOOL OnExit();
    void OnExitClicked() { OnExit(); }
    void OnPrintReport();
    void OnPrintCard();
    void OnViewResults();
    void OnSearch();
    void OnShowProtocol();
    void OnShowRespirator();
    void OnChangeField();
    void OnChangeKeyField();
    DECLARE_MESSAGE_MAP()

private:
    // Asks "Discard Changes?" while changes are pending; FALSE when they were to be kept and could not be stored.
    BOOL DiscardOrSave();
    void SelectionChanged();
    // The test of the selected entry; of several tests listed with its text, the one of the row
    // identity given, when one is.
    void ShowSelectedTest(long long identity);
    // In mode 0: the test just stored, as the table holds it.
    void ShowStoredTest();
    // The record loaded by a look-up; or the message that it is not there, with the fields emptied and
    // the record's controls disabled, so that nothing of another test stays under the entry chosen.
    void ShowFound(BOOL bFound, const CString& selected);
    // FALSE, telling why, when no test is shown.
    BOOL CheckShown();
    void ClearFields();
    void FillList();
    void ShowRecord();
    void DisableAll();
    CString ListTextOfFields() const;

    TY_FITTEST* m_pFitTest = nullptr;
    CFitTestOptions* m_pOptions = nullptr;
    CFitTestDataManager* m_pFitTestMgr = nullptr;
    int m_nMode = 0;
    BOOL m_bChanged = FALSE;
    BOOL m_bKeyChanged = FALSE;
    CString m_strSelected;
    // A test is shown: the last look-up found its row.
    BOOL m_bShown = FALSE;
    // The shown test's TESTDATE as stored, whatever its form: what finds its row again.
    CString m_strStoredDate;

    CString m_strIdNumber;
    CString m_strLastName;
    CString m_strFirstName;
    CString m_strCompany;
    CString m_strLocation;
    CString m_strTestDate;
    CString m_strTestTime;
    CString m_strDueDate;
    CString m_strMaskSize;
    CString m_strNote;
    CString m_strSerialNo;
    CString m_strOperator;
    CString m_strPassLevel;
    CString m_strOverallFF;
    CString m_strOverallPass;
    CString m_strPeriod;
    CString m_strCustomData[4];
    CString m_strCustomLabel[4];
    CString m_strProtocol;
    CString m_strRespirator;
    CString m_strDateFormat;
};
