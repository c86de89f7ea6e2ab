#include "platform/ui/MnemonicKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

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

class MnemonicKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut)
            return ClickNamedButton(watched, event);
        if (event->type() != QEvent::KeyPress || !NamesNothing(watched, static_cast<QKeyEvent*>(event)))
            return false;
        QApplication::beep();
        return true;
    }
};
}  // namespace

void WatchMnemonicKeys() { QCoreApplication::instance()->installEventFilter(new MnemonicKeys(QCoreApplication::instance())); }

}  // namespace tav::ui
