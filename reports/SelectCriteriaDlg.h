#pragma once
// CSelectCriteriaDlg: the wizard step of the selection criteria, at most two joined by AND or OR.
// A criterion is a column, a comparison and one of the column's stored values.
#include <memory>
#include <vector>

#include "platform/ui/ListFill.h"
#include "reports/ReportWizardDlg.h"

class CSelectCriteriaDlg : public CReportWizardDlg {
public:
    enum { IDD = 51 };
    static constexpr UINT IDC_ALL_RECORDS = 673;
    static constexpr UINT IDC_SELECTED_RECORDS = 674;
    static constexpr UINT IDC_NAME1 = 686;
    static constexpr UINT IDC_COMPARISON1 = 675;
    static constexpr UINT IDC_VALUE1 = 676;
    static constexpr UINT IDC_NONE = 680;
    static constexpr UINT IDC_AND = 681;
    static constexpr UINT IDC_OR = 682;
    static constexpr UINT IDC_NAME2 = 677;
    static constexpr UINT IDC_COMPARISON2 = 678;
    static constexpr UINT IDC_VALUE2 = 679;
    static constexpr UINT IDC_BACK = 507;

    explicit CSelectCriteriaDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void ResetCriteria();
    void OnSelchangeName1();
    void OnSelchangeName2();
    void OnAllRecords();
    void OnSelectedRecords();
    void OnUnionRadio(UINT nID);
    void OnNext();
    void OnBack();
    DECLARE_MESSAGE_MAP()

private:
    // The boxes of criterion 1 or 2.
    struct Boxes {
        UINT name, comparison, value;
    };
    static const Boxes kBoxes[2];

    void EnableCriterion(int i, BOOL bEnable);
    void EnableUnion(BOOL bEnable);
    // The stored values of the criterion's column into its value box, shown from their first page on
    // while the rest is read; FALSE, after the message and leaving the step as by Exit, when the column
    // has none.
    BOOL FetchValues(int i);
    // The column's values each once, in the order the value box lists them, as they are read.
    std::shared_ptr<CListFill> GetDataForColumn(const CString& column) const;
    void OnDestroy();

    // The reads of the two value boxes' lists: ended when the box is filled anew, or the step closes.
    std::shared_ptr<CListFill> m_fills[2];
    // The stored criterion shown again; FALSE when its column is not in the table.
    BOOL RestoreCriterion(int i);
    // Stores criterion i from its boxes; FALSE after the message of the first box without a choice.
    BOOL StoreCriterion(int i);
};
