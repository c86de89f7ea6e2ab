#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <vector>

#include "platform/base/SysError.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace tav::ui {
namespace {
// The application object's name; none without one.
CString DefaultCaption()
{
    const CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? CString(app->m_pszAppName) : CString();
}

struct BoxButton {
    int result;
    QMessageBox::StandardButton button;
};

std::vector<BoxButton> ButtonsOf(UINT type)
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

// A button's letter answers the box at once, typed with Alt (as every button's, MnemonicKeys.h) or
// without it, as on Windows; Escape answers only a box that has an answer for it.
class AnswerAtOnce : public QObject {
public:
    explicit AnswerAtOnce(QMessageBox& box) : m_box(box) { box.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched == &m_box) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
                return false;
            // A box without Cancel (Yes/No) takes no Escape; the toolkit would answer it as No.
            if (key->key() == Qt::Key_Escape && !m_box.escapeButton())
                return true;
            for (QAbstractButton* button : m_box.buttons())
                if (!button->shortcut().isEmpty() && button->shortcut()[0].key() == key->key())
                    return Click(button);
        }
        return false;
    }

private:
    static bool Click(QAbstractButton* button)
    {
        button->click();
        return true;
    }
    QMessageBox& m_box;
};

QWidget* OwnerWidget(CWnd* pOwner)
{
    if (pOwner && pOwner->m_hWnd)
        return pOwner->m_hWnd->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && main->m_hWnd->isVisible() ? main->m_hWnd : nullptr;
}

// A text taller than half the screen scrolls within the box, so that the box and its buttons stay on
// the screen.
void FitTheScreen(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (!label || !grid || !screen)
        return;
    const int room = screen->availableGeometry().height() / 2;
    const QSize text = label->sizeHint();
    if (text.height() <= room)
        return;
    auto* scroll = new QScrollArea(&box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    delete grid->replaceWidget(label, scroll);
    scroll->setWidget(label);
    scroll->setFixedSize(text.width() + scroll->verticalScrollBar()->sizeHint().width(), room);
}

int AskWithBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    MessageBoxRequest request;
    request.text = lpszText;
    request.caption = lpszCaption ? CString(lpszCaption) : DefaultCaption();
    request.type = nType;
    // A modal box takes the mouse from the window that holds it, as a modal loop does on Windows.
    ReleaseCapture();
    TakeHeldClick();
    if (const MessageBoxHook& hook = GetMessageBoxHook())
        if (const int answer = hook(request); answer != 0)
            return answer;

    QWidget* owner = OwnerWidget(pOwner);
    QMessageBox box(IconOf(nType), ToQ(request.caption), ToQLines(lpszText), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    FitTheScreen(box);
    const std::vector<BoxButton> buttons = ButtonsOf(nType);
    for (const BoxButton& choice : buttons)
        box.addButton(choice.button);
    const size_t defaultIndex = std::min<size_t>((nType & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[defaultIndex].button);
    // Esc answers as the box's Cancel (or the OK of a box with OK alone); Yes/No boxes ignore it.
    for (const BoxButton& choice : buttons)
        if (choice.result == IDCANCEL || buttons.size() == 1)
            box.setEscapeButton(choice.button);
    const AnswerAtOnce atOnce(box);
    // As for a dialog, the window active before the box is active again after it, and the keys after
    // the one that answered the box go to it once the caller reads input.
    RunHeldModal(box, owner);
    for (const BoxButton& choice : buttons)
        if (box.clickedButton() == box.button(choice.button))
            return choice.result;
    return buttons.size() == 1 ? IDOK : IDCANCEL;
}
}  // namespace

int ShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // The box leaves the last error as it found it: what the caller tells next is the reason of its
    // own failure, not of the files and the display connection the toolkit used for the box.
    const DWORD lastError = GetLastError();
    const int answer = AskWithBox(pOwner, lpszText, lpszCaption, nType);
    SetLastError(lastError);
    return answer;
}

}  // namespace tav::ui

int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    return tav::ui::ShowMessageBox(hWnd ? CWnd::FromHandle(hWnd) : nullptr, lpText, lpCaption, uType);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    return tav::ui::ShowMessageBox(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    return tav::ui::ShowMessageBox(nullptr, AfxLoadString(nIDPrompt), nullptr, nType);
}
