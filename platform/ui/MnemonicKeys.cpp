#include "platform/ui/MnemonicKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace tav::ui {
namespace {
// A button's letter clicks it at once, not after the toolkit's animated press: the keys typed next
// go to what the click brought about.
bool ClickNamedButton(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled())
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
