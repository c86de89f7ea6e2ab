#pragma once
// CProtocolInfoDlg: step 3 of the fit-test wizard: mask size, operator, test date and time, the due
// date of the next test, the protocol, and whether the results come from the instrument or are typed in.
#include <memory>

#include "fittest/FitTestDialog.h"
#include "platform/base/Time.h"

class CFitTestOptions;
class CProtocolDataManager;
struct TY_FITTEST;
struct TY_PROTOCOL;
struct TY_RESPIRATOR;

class CProtocolInfoDlg : public CFitTestDialog {
public:
    enum { IDD = 18 };
    explicit CProtocolInfoDlg(CWnd* pParent = nullptr);
    ~CProtocolInfoDlg() override;

    // A test time typed as "hh:mm" with hours 00 to 23 and minutes 00 to 59.
    static BOOL IsValidTestTime(const CString& text);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnNext();
    void OnBack();
    void OnExit();
    void OnViewChange();
    void OnInstrumentInput();
    void OnManualInput();
    void OnDueDatePicked(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDueDateEdited();
    DECLARE_MESSAGE_MAP()

private:
    // The step's values into the current fit test; FALSE (after the date's message) when a date text
    // does not read, and the dates are then left as they were.
    BOOL StoreTestInfo();
    void SetDataInput(int nDataInput);
    // The due date: the test date plus the current protocol's retest period, shown in the text and the
    // picker; kept when the operator has typed one.
    void ComputeDueDate();
    void SetTestTimeNow();
    CString IniText(LPCTSTR section, LPCTSTR key) const;

    TY_FITTEST* m_pFitTest = nullptr;
    TY_PROTOCOL* m_pProtocol = nullptr;
    TY_RESPIRATOR* m_pRespirator = nullptr;
    CProtocolDataManager* m_pProtocolMgr = nullptr;
    CFitTestOptions* m_pOptions = nullptr;
    CTime m_timeTest;
    std::unique_ptr<CTime> m_pDueDate;
    int m_nDataInput = 1;
    BOOL m_bDueDateTyped = FALSE;

    CString m_strProtocolName;
    CString m_strMaskSize;
    CString m_strOperator;
    CString m_strPassLevel;
    CString m_strTestDate;
    CString m_strTestTime;
    CString m_strDueDate;
    CString m_strTestDateFormat;
    CString m_strDueDateFormat;
};
