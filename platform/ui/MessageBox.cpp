#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/WinApp.h"

namespace tav::ui {
namespace {
CString& DefaultCaption()
{
    static CString caption = "Tavolen";
    return caption;
}

struct ButtonSpec {
    int result;
    QMessageBox::StandardButton button;
};

std::vector<ButtonSpec> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
    case MB_YESNOCANCEL: return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_YESNO: return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
    case MB_RETRYCANCEL: return {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
    default: return {{IDOK, QMessageBox::Ok}};
    }
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QWidget* OwnerWidget(CWnd* pOwner)
{
    if (pOwner && pOwner->m_hWnd)
        return pOwner->m_hWnd->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && main->m_hWnd->isVisible() ? main->m_hWnd : nullptr;
}
}  // namespace

void SetDefaultMessageBoxCaption(const CString& caption) { DefaultCaption() = caption; }
const CString& GetDefaultMessageBoxCaption() { return DefaultCaption(); }

int ShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    MessageBoxRequest request;
    request.text = lpszText;
    request.caption = lpszCaption ? CString(lpszCaption) : DefaultCaption();
    request.type = nType;
    if (const MessageBoxHook& hook = GetMessageBoxHook())
        return hook(request);

    QMessageBox box(IconOf(nType), ToQ(request.caption), ToQLines(lpszText), QMessageBox::NoButton, OwnerWidget(pOwner));
    box.setTextFormat(Qt::PlainText);
    const std::vector<ButtonSpec> buttons = ButtonsOf(nType);
    for (const ButtonSpec& spec : buttons)
        box.addButton(spec.button);
    const size_t defaultIndex = std::min<size_t>((nType & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[defaultIndex].button);
    // Esc answers as the box's Cancel (or the OK of a box with OK alone); Yes/No boxes ignore it.
    for (const ButtonSpec& spec : buttons)
        if (spec.result == IDCANCEL || buttons.size() == 1)
            box.setEscapeButton(spec.button);
    box.exec();
    for (const ButtonSpec& spec : buttons)
        if (box.clickedButton() == box.button(spec.button))
            return spec.result;
    return buttons.size() == 1 ? IDOK : IDCANCEL;
}

}  // namespace tav::ui

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    return tav::ui::ShowMessageBox(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    return tav::ui::ShowMessageBox(nullptr, AfxLoadString(nIDPrompt), nullptr, nType);
}
