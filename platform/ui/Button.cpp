/*
 * Drives a Qt button through Win32 button styles and check states. Create turns the low style bits
 * into a control kind; the check and click methods probe m_hWnd with qobject_cast, so on a widget
 * that does not fit, or on none, they do nothing or read as unchecked.
 */
#include "platform/ui/Button.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/QtBridge.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

using namespace tav::ui;

namespace {
DlgCtl KindOfStyle(DWORD style)
{
    // The button type is a number in the low four bits, not a set of flags, so it is masked out
    // and compared whole.
    switch (style & 0xF) {
    case BS_DEFPUSHBUTTON: return DlgCtl::DefPushButton;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return DlgCtl::CheckBox;
    case BS_3STATE:
    case BS_AUTO3STATE: return DlgCtl::Auto3State;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DlgCtl::RadioButton;
    case BS_GROUPBOX: return DlgCtl::GroupBox;
    default: return DlgCtl::PushButton;
    }
}
}  // namespace

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, KindOfStyle(dwStyle), lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    // QCheckBox goes first: it is a QAbstractButton too, whose isChecked() is also true for a
    // partially checked box.
    if (auto* check = qobject_cast<QCheckBox*>(m_hWnd))
        return check->checkState() == Qt::Checked ? BST_CHECKED
             : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
    if (auto* button = qobject_cast<QAbstractButton*>(m_hWnd))
        return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    if (auto* check = qobject_cast<QCheckBox*>(m_hWnd)) {
        // An indeterminate request on a two-state box clears it.
        check->setCheckState(nCheck == BST_CHECKED ? Qt::Checked
                             : nCheck == BST_INDETERMINATE && check->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(m_hWnd)) {
        radio->setChecked(nCheck == BST_CHECKED);
    }
}

UINT CButton::GetButtonStyle() const { return m_dwStyle & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    // Only the type bits of nStyle are used.
    ModifyStyle(0xF, nStyle & 0xF);
    if (auto* push = qobject_cast<QPushButton*>(m_hWnd))
        push->setDefault((nStyle & 0xF) == BS_DEFPUSHBUTTON);
}

void CButton::Click()
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_hWnd))
        button->click();
}
