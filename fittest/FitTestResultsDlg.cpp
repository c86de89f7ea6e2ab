/*
 * Shows the exercises and the overall result of the host's current fit test in a grid of twelve
 * rows. The template is registered during static initialization with all result boxes empty;
 * OnInitDialog then enables and fills the rows in use. The values are shown as the record holds
 * them: nothing is computed or written back here.
 */
#include "fittest/FitTestResultsDlg.h"

#include "core/Constants.h"
#include "database/FitTestRecord.h"

namespace {

enum {
    IDC_OVERALL_FF = 792,
    IDC_PASS_LEVEL = 790,
    IDC_OVERALL_PASS = 793,
    IDC_EXIT = 1123,
};

// The three id functions take k from 1 to 12: names get 806 to 817, fit factors 794 to 805, pass
// boxes 778 to 789. The ranges leave no room for a thirteenth row, since FitFactorId(13) would be
// 806, which is NameId(1).
constexpr UINT NameId(int k) { return static_cast<UINT>(805 + k); }
constexpr UINT FitFactorId(int k) { return static_cast<UINT>(793 + k); }
constexpr UINT PassId(int k) { return static_cast<UINT>(777 + k); }
// Row 1 sits at 22 and row 12 at 187; with a box height of 13 the last one ends at 200, inside the
// dialog's 214.
constexpr int RowY(int k) { return 22 + 15 * (k - 1); }
constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL;

DialogTemplate MakeTemplate()
{
    DialogTemplate t{CFitTestResultsDlg::IDD, "Fit Test Results", 316, 214, DialogFont{}, {}};
    t.controls.push_back({DlgCtl::LText, IDC_STATIC, "Exercise Name", {10, 10, 120, 10}});
    t.controls.push_back({DlgCtl::CText, IDC_STATIC, "Fit Factor", {136, 10, 50, 10}});
    t.controls.push_back({DlgCtl::CText, IDC_STATIC, "Pass", {190, 10, 24, 10}});
    for (int k = 1; k <= 12; ++k) {
        t.controls.push_back({DlgCtl::EditText, NameId(k), "", {10, RowY(k), 120, 13}, kReadOnly | WS_DISABLED});
        t.controls.push_back({DlgCtl::EditText, FitFactorId(k), "", {136, RowY(k), 50, 13}, kReadOnly | WS_DISABLED});
        t.controls.push_back({DlgCtl::EditText, PassId(k), "", {190, RowY(k), 24, 13}, kReadOnly | ES_CENTER});
    }
    t.controls.push_back({DlgCtl::LText, IDC_STATIC, "Overall Fit Factor", {226, 24, 80, 10}});
    t.controls.push_back({DlgCtl::EditText, IDC_OVERALL_FF, "", {226, 35, 50, 13}, kReadOnly});
    t.controls.push_back({DlgCtl::LText, IDC_STATIC, "Pass Level", {226, 56, 80, 10}});
    t.controls.push_back({DlgCtl::EditText, IDC_PASS_LEVEL, "", {226, 67, 50, 13}, kReadOnly});
    t.controls.push_back({DlgCtl::LText, IDC_STATIC, "Overall Pass", {226, 88, 80, 10}});
    t.controls.push_back({DlgCtl::EditText, IDC_OVERALL_PASS, "", {226, 99, 24, 13}, kReadOnly | ES_CENTER});
    t.controls.push_back({DlgCtl::PushButton, IDC_EXIT, "&Exit", {254, 192, 52, 14}, WS_TABSTOP});
    return t;
}

// The initializer registers the template under IDD, the id the constructor hands to the base
// class.
const bool g_registered = AfxRegisterDialogTemplate(MakeTemplate());

}  // namespace

BEGIN_MESSAGE_MAP(CFitTestResultsDlg, CFitTestDialog)
    ON_BN_CLICKED(IDC_EXIT, ExitButtonHandler)
END_MESSAGE_MAP()

CFitTestResultsDlg::CFitTestResultsDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent) { (void)g_registered; }

BOOL CFitTestResultsDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    m_pFitTest = Host().GetCurFitTest();
    for (int k = 1; k <= 12; ++k) {
        // Rows count from 1, the record's slots from 0.
        const TY_EXERCISE& exercise = m_pFitTest->Exercise[k - 1];
        // Row 1 is enabled and filled even without a name. A later unnamed slot stays blank and
        // disabled, and the loop goes on, so that a gap does not hide the exercises after it.
        if (k > 1 && exercise.EXERCISE.IsEmpty())
            continue;
        Enable(NameId(k));
        Enable(FitFactorId(k));
        SetText(NameId(k), exercise.EXERCISE);
        if (exercise.EXCLUDE) {
            SetText(FitFactorId(k), EXCLUDED_FIT_FACTOR);
            // An excluded exercise has no verdict, so its pass box stays empty.
            continue;
        }
        SetText(FitFactorId(k), FormatUnsigned(static_cast<unsigned>(exercise.FITFACT)));
        SetText(PassId(k), exercise.PASS ? FLAG_YES : FLAG_NO);
    }
    SetText(IDC_PASS_LEVEL, FormatUnsigned(static_cast<unsigned>(m_pFitTest->FFPASSLEV)));
    SetText(IDC_OVERALL_FF, FormatUnsigned(static_cast<unsigned>(m_pFitTest->OVERALLFF)));
    SetText(IDC_OVERALL_PASS, m_pFitTest->OVERALLPAS ? FLAG_YES : FLAG_NO);
    return TRUE;
}
