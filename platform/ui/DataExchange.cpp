/*
 * Moves values between a dialog's controls and variables, in the direction m_bSaveAndValidate
 * gives, and checks limits when reading. PrepareCtrl records the id of the control being
 * exchanged, and Fail later focuses that control, so a DDV call must directly follow the DDX call
 * for the same control. A failed check shows a message and leaves by exception: later exchanges do
 * not run, while variables already read keep their new values.
 */
#include "platform/ui/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/base/CLocale.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlFactory.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

CWnd* CDataExchange::PrepareCtrl(int nIDC)
{
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return m_pDlgWnd->GetDlgItem(nIDC);
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC)
{
    CWnd* control = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, because that call clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

// Throws even when the recorded control no longer exists; only the focus step is skipped. The text
// is selected only for an edit that was prepared through PrepareEditCtrl, ready to be typed over.
void CDataExchange::Fail()
{
    if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
        control->SetFocus();
        if (auto* edit = dynamic_cast<CEdit*>(control); edit && m_bEditLastControl)
            edit->SetSel(0, -1);
    }
    throw CUserException();
}

namespace {
// The framework's own messages for values that are not numbers or out of range.
void FailNumber(CDataExchange* pDX, const char* message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// A missing control yields empty text, which TextNumber refuses as not being a number.
CString ControlText(CDataExchange* pDX, int nIDC)
{
    CString text;
    if (CWnd* control = pDX->PrepareEditCtrl(nIDC))
        control->GetWindowText(text);
    return text;
}

// The format must fit T, since the value is passed to it directly. When reading, value is assigned
// only after all checks have passed, so refused input leaves it unchanged. For example " 42 " is
// trimmed and gives 42, while "42x" stops the parser at the x and fails.
template <typename T>
void TextNumber(CDataExchange* pDX, int nIDC, T& value, const char* format, bool floating)
{
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format(format, value);
        pDX->PrepareEditCtrl(nIDC);
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, text);
        return;
    }
    CString text = ControlText(pDX, nIDC);
    text.Trim();
    char* end = nullptr;
    // strtoll sets errno on overflow but never resets it, so an old ERANGE would make a valid
    // number fail. Where long is as wide as long long, this is the check that catches overflow, as
    // the range test below cannot.
    errno = 0;
    if (floating) {
        const double d = tav::StrToD(text, &end);
        if (text.IsEmpty() || *end != '\0')
            FailNumber(pDX, "Please enter a number.");
        value = static_cast<T>(d);
    } else {
        const long long n = std::strtoll(text, &end, 10);
        if (text.IsEmpty() || *end != '\0' || errno == ERANGE)
            FailNumber(pDX, "Please enter an integer.");
        // Negative numbers are refused before the cast to unsigned. With a 32-bit UINT, 4294967295
        // passes and 4294967296 fails.
        if constexpr (std::is_unsigned_v<T>) {
            if (n < 0 || static_cast<unsigned long long>(n) > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                FailNumber(pDX, "Please enter a positive integer.");
        } else if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) {
            FailNumber(pDX, "Please enter an integer.");
        }
        value = static_cast<T>(n);
    }
}
}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* control = pDX->PrepareEditCtrl(nIDC);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        control->GetWindowText(value);
    else
        control->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextNumber(pDX, nIDC, value, "%d", false); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextNumber(pDX, nIDC, value, "%u", false); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextNumber(pDX, nIDC, value, "%ld", false); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // Works on a double copy, so a refused text throws before value is touched. Six digits suit a
    // float's precision: 0.1f is shown as 0.1, where more digits would give 0.100000001.
    double d = value;
    TextNumber(pDX, nIDC, d, "%.6g", true);
    value = static_cast<float>(d);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { TextNumber(pDX, nIDC, value, "%.15g", true); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    // The cast gives null for a missing control and for one of another class; value then stays as
    // it was, though the id has already been recorded.
    auto* button = dynamic_cast<CButton*>(pDX->PrepareCtrl(nIDC));
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate)
        value = button->GetCheck();
    else
        button->SetCheck(value);
}

// nIDC names the first button of the group, and value is a zero-based position in it. With three
// buttons and the second checked, reading gives 1; with none checked it gives -1. Writing -1, or a
// position beyond the group, clears them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* first = pDX->PrepareCtrl(nIDC);
    if (!first)
        return;
    const std::vector<CButton*> group = tav::ui::RadioGroupOf(*first);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck())
                value = static_cast<int>(i);
        return;
    }
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        combo->GetWindowText(value);
        return;
    }
    // SelectString has already made the selection when it succeeds; the text is set directly only
    // when no entry matches.
    if (combo->SelectString(-1, value) == CB_ERR)
        combo->SetWindowText(value);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        combo->GetWindowText(value);
        return;
    }
    // Searching and selecting are separate steps here: a found index is selected, and a value that
    // is not in the list is put in as text.
    const int index = combo->FindStringExact(-1, value);
    if (index == CB_ERR)
        combo->SetWindowText(value);
    else
        combo->SetCurSel(index);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate)
        index = combo->GetCurSel();
    else
        combo->SetCurSel(index);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    auto* list = dynamic_cast<CListBox*>(pDX->PrepareCtrl(nIDC));
    if (!list)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int sel = list->GetCurSel();
        // Emptied first, so that a list without a selection reads as an empty string rather than
        // the old value.
        value.Empty();
        if (sel != LB_ERR)
            list->GetText(sel, value);
        return;
    }
    list->SelectString(-1, value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* list = dynamic_cast<CListBox*>(pDX->PrepareCtrl(nIDC));
    if (!list)
        return;
    if (pDX->m_bSaveAndValidate)
        index = list->GetCurSel();
    else
        list->SetCurSel(index);
}

// Acts in both directions, but only until rControl has a window, so repeated exchanges do not
// attach it again. The early return also leaves the last recorded control unchanged.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    if (CWnd* control = pDX->PrepareCtrl(nIDC))
        rControl.Attach(control->m_hWnd);
}

// When writing, the limit is handed to the edit or combo box that the preceding DDX call recorded.
// When reading, the value itself is checked: with nChars 5, five characters pass and six fail.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        if (auto* edit = dynamic_cast<CEdit*>(pDX->m_pDlgWnd->GetDlgItem(pDX->LastControl())))
            edit->LimitText(nChars);
        else if (auto* combo = dynamic_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(pDX->LastControl())))
            combo->LimitText(nChars);
        return;
    }
    if (value.GetCharCount() > nChars) {
        CString message;
        message.Format("Please enter no more than %d characters.", nChars);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

namespace {
// Both bounds are inclusive: with 1 and 10, the value 10 passes and 11 fails. A NaN fails both
// comparisons and is refused too. The format must take two values of type T, the lower bound
// first.
template <typename T>
void MinMax(CDataExchange* pDX, T value, T minVal, T maxVal, const char* format)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString range;
    range.Format(format, minVal, maxVal);
    AfxMessageBox(range, MB_ICONEXCLAMATION);
    pDX->Fail();
}
}  // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    MinMax(pDX, value, minVal, maxVal, "Please enter an integer between %d and %d.");
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    MinMax(pDX, value, minVal, maxVal, "Please enter an integer between %u and %u.");
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    MinMax(pDX, value, minVal, maxVal, "Please enter an integer between %ld and %ld.");
}
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal)
{
    // Widening a float to double is exact, so the comparison has the same outcome as it would in
    // float.
    MinMax(pDX, static_cast<double>(value), static_cast<double>(minVal), static_cast<double>(maxVal),
           "Please enter a number between %g and %g.");
}
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    MinMax(pDX, value, minVal, maxVal, "Please enter a number between %g and %g.");
}

