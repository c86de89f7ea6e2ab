#include "platform/ui/MnemonicKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>
#include <algorithm>
#include <utility>

#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/ToolkitWindowMenu.h"

namespace tav::ui {
namespace {
// A button that names the letter and can take it: shown and enabled.
bool Names(QWidget* widget, const QKeySequence& letter)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button && button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == letter;
}

// Of the window's buttons that name the letter, the first after the focus in tab order, wrapping.
QWidget* NextNaming(QWidget* window, const QKeySequence& letter)
{
    QWidget* from = window->focusWidget() ? window->focusWidget() : window;
    for (QWidget* widget = from->nextInFocusChain(); widget != from; widget = widget->nextInFocusChain())
        if (widget->window() == window && Names(widget, letter))
            return widget;
    return Names(from, letter) ? from : nullptr;
}

// A letter that one button names clicks it at once, not after the toolkit's animated press: the keys
// typed next go to what the click brought about. A letter that several name moves the focus to the
// next of them and clicks nothing.
bool ClickNamedButton(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    if (!button)
        return false;
    if (shortcut->isAmbiguous()) {
        if (QWidget* next = NextNaming(button->window(), shortcut->key()))
            next->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (!button->isEnabled())
        return false;
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

// The toolkit runs the shortcuts of the menus and the controls before any window sees the key: an
// Alt+character that still reaches a window names nothing. A menu reads its own letters.
bool NamesNothing(QObject* watched, const QKeyEvent* key)
{
    if ((key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != Qt::AltModifier)
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text[0].isPrint() && !qobject_cast<QMenu*>(watched) && !qobject_cast<QMenuBar*>(watched);
}

// The window whose window menu the key opens: Alt+Space the active window's, Alt+- the active MDI
// child window's; null for any other key, while a menu reads the keys, or where there is no such window.
QWidget* WindowMenuOf(const QKeyEvent* key)
{
    if (key->modifiers() != Qt::AltModifier || QApplication::activePopupWidget())
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    QWidget* window = focus ? focus->window() : QApplication::activeWindow();
    if (key->key() == Qt::Key_Space)
        return window;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(window));
    CMDIChildWnd* child = key->key() == Qt::Key_Minus && frame ? frame->MDIGetActive() : nullptr;
    return child ? child->m_hWnd : nullptr;
}

// A window of ours made without a window menu (a dialog) has none; a box or chooser of the toolkit
// has the one Windows gives its boxes.
bool HasWindowMenu(QWidget* window)
{
    CWnd* ours = CWnd::FromHandle(window);
    return window && (ours ? (ours->GetStyle() & WS_SYSMENU) != 0 : qobject_cast<QDialog*>(window) != nullptr);
}

// The menu runs before the key press returns, as Windows' menu loop does: the keys typed after it
// are the menu's until it has gone, and none of them (nor the Space) is typed into the window.
void TrackWindowMenu(QWidget* window)
{
    const MenuOpenedByKeys byKeys;
    if (CWnd* ours = CWnd::FromHandle(window)) {
        ours->GetSystemMenu(FALSE);
        ours->TrackSystemMenu(static_cast<LPARAM>(0xFFFFFFFF));
    } else {
        TrackToolkitWindowMenu(*qobject_cast<QDialog*>(window));
    }
}

bool OpenWindowMenu(const QKeyEvent* key)
{
    QWidget* window = WindowMenuOf(key);
    if (!HasWindowMenu(window))
        return false;
    TrackWindowMenu(window);
    return true;
}

// F10 in a window with a window menu and no menu bar (a dialog, a box) selects the window menu, as
// Windows' menu loop does: the keys read meanwhile are the menu's, not the window's. Down, Up or Enter
// opens it, Escape or F10 leaves, a character names nothing there and beeps; the other keys do
// nothing. A click or another window made active leaves it too.
QPointer<QWidget> g_windowMenuSelected;

bool ReadBySelectedWindowMenu(QEvent* event)
{
    if (!g_windowMenuSelected)
        return false;
    if (g_windowMenuSelected != QApplication::activeWindow() || event->type() == QEvent::MouseButtonPress) {
        g_windowMenuSelected = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TrackWindowMenu(std::exchange(g_windowMenuSelected, nullptr));
        break;
    case Qt::Key_Escape:
    case Qt::Key_F10: g_windowMenuSelected = nullptr; break;
    default:
        if (!key->text().isEmpty() && key->text()[0].isPrint())
            QApplication::beep();
    }
    return true;
}

// Shift+F10 and the menu key ask the window that has the focus for its context menu: at the middle of
// the window (Windows' edits show theirs there), before the keys typed after it are read.
bool AskForContextMenu(const QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const bool asks = (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)
                   || (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier);
    if (!asks || !focus || QApplication::activePopupWidget())
        return false;
    const QPoint middle = focus->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, middle, focus->mapToGlobal(middle), Qt::NoModifier);
    const MenuOpenedByKeys byKeys;
    QApplication::sendEvent(focus, &request);
    return true;
}

// F10 selects the menu bar of the active window, its first menu marked and none open, as Alt alone
// does: Down or Enter then opens that menu, the arrows move along the bar, Escape leaves it.
bool SelectMenuBar(const QKeyEvent* key)
{
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::NoModifier || QApplication::activePopupWidget())
        return false;
    QWidget* window = QApplication::activeWindow();
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!main && HasWindowMenu(window)) {
        g_windowMenuSelected = window;
        return true;
    }
    QMenuBar* bar = main ? main->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!bar || !bar->isVisible() || QApplication::focusWidget() == bar)
        return false;
    // The bar takes the selection from the Alt key let go alone.
    QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window, &altDown);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window, &altUp);
    return true;
}

// A menu opened by keys shows its first item marked, a grayed one too, as Windows' do: Enter chooses
// it at once and Down moves to the next. One opened by a click marks nothing.
void MarkTheFirstItem(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !MenuOpenedByKeys::Take())
        return;
    const QList<QAction*> actions = menu->actions();
    const auto first = std::find_if(actions.begin(), actions.end(), [](const QAction* action) { return action->isVisible() && !action->isSeparator(); });
    if (first != actions.end() && !menu->activeAction())
        menu->setActiveAction(*first);
}

// Enter on a grayed item ends the menu as Windows' does: every menu open closes, the menu bar is left
// as well, and nothing runs; the keys typed next reach the window. (A click there leaves it open.)
bool EndMenuOnAGrayedItem(QObject* watched, const QKeyEvent* key)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    const QAction* marked = menu ? menu->activeAction() : nullptr;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !marked || marked->isEnabled()
        || marked->isSeparator() || marked->menu())
        return false;
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget()) {
        popup->close();
        if (popup == QApplication::activePopupWidget())
            break;
    }
    if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
        QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &leave);
    }
    return true;
}

class MnemonicKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (ReadBySelectedWindowMenu(event))
            return true;
        if (event->type() == QEvent::Shortcut)
            return ClickNamedButton(watched, event);
        MarkTheFirstItem(watched, event);
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (OpenWindowMenu(key) || AskForContextMenu(key) || SelectMenuBar(key) || EndMenuOnAGrayedItem(watched, key))
            return true;
        if (!NamesNothing(watched, key))
            return false;
        QApplication::beep();
        return true;
    }
};
}  // namespace

bool MenuOpenedByKeys::s_bOpening = false;

MenuOpenedByKeys::MenuOpenedByKeys() { s_bOpening = true; }

MenuOpenedByKeys::~MenuOpenedByKeys() { s_bOpening = false; }

bool MenuOpenedByKeys::Take() { return std::exchange(s_bOpening, false); }

void WatchMnemonicKeys() { QCoreApplication::instance()->installEventFilter(new MnemonicKeys(QCoreApplication::instance())); }

}  // namespace tav::ui
