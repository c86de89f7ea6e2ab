#include "platform/ui/QtBridge.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <utility>
#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleFactory>
#include <QThreadPool>

#include "platform/base/CLocale.h"
#include "platform/ui/ActivateAgain.h"
#include "platform/ui/DataSourceDialog.h"
#include "platform/ui/DeferredIconStyle.h"
#include "platform/ui/KeyboardMenuStyle.h"
#include "platform/ui/ListBoxView.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/UiHooks.h"

namespace tav::ui {

FontResolverFn& FontResolver()
{
    static FontResolverFn resolver;
    return resolver;
}

WidgetFontFn& WidgetFont()
{
    static WidgetFontFn font;
    return font;
}

ControlColorFn& ControlColorHook()
{
    static ControlColorFn hook;
    return hook;
}

PainterDCFn& PainterDC()
{
    static PainterDCFn hook;
    return hook;
}

namespace {
// The control a focused widget belongs to (the edit field of a combo box belongs to the box, and so
// does its open list: the box keeps the focus while its list is open).
QWidget* ControlOf(QWidget* widget)
{
    for (QWidget* w = widget; w && (!w->isWindow() || w->windowType() == Qt::Popup); w = w->parentWidget())
        if (w->property(kIdProperty).isValid())
            return w;
    return nullptr;
}

void NotifyFocus(QWidget* control, bool gained)
{
    UINT code = 0;
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control))
        code = gained ? EN_SETFOCUS : EN_KILLFOCUS;
    else if (qobject_cast<QComboBox*>(control))
        code = gained ? CBN_SETFOCUS : CBN_KILLFOCUS;
    else if (ListBoxOf(control))
        code = gained ? LBN_SETFOCUS : LBN_KILLFOCUS;
    else if (qobject_cast<QAbstractButton*>(control))
        code = gained ? BN_SETFOCUS : BN_KILLFOCUS;
    else
        return;
    NotifyParent(control, code);
}

// The control whose parent was last told that it has the focus.
QPointer<QWidget>& FocusTold()
{
    static QPointer<QWidget> control;
    return control;
}

// Controls tell their parent when they gain and lose the keyboard focus. As on Windows, a control
// has the focus only once the one that lost it has been told: a box that the loser's handler shows
// takes the focus from no control, and a handler that moves the focus on leaves the control clicked
// without it.
// Set while the program has no focus and the control that had it, still shown, was not told.
bool& LossDeferred()
{
    static bool deferred = false;
    return deferred;
}

void OnFocusChanged(QWidget*, QWidget* now)
{
    QWidget* newControl = ControlOf(now);
    if (newControl == FocusTold()) {
        LossDeferred() = LossDeferred() && !now;
        return;
    }
    // No window of the program has the focus, while the control is still shown: it is told once
    // another control or window takes the focus. A window manager's focus changes around a box, and
    // the end of an open list's keyboard grab, take the focus from the window for a moment only, and
    // no control loses it on Windows then.
    if (!now && FocusTold() && FocusTold()->isVisible()) {
        LossDeferred() = true;
        return;
    }
    const bool deferred = std::exchange(LossDeferred(), false);
    if (const QPointer<QWidget> oldControl = std::exchange(FocusTold(), nullptr))
        if (!deferred || oldControl->isVisible())
            NotifyFocus(oldControl, false);
    if (!newControl || newControl == FocusTold() || newControl != ControlOf(QApplication::focusWidget()))
        return;
    FocusTold() = newControl;
    NotifyFocus(newControl, true);
}
}  // namespace

void InitToolkit()
{
    InstallDataSourceDialog();
    QObject::connect(qApp, &QApplication::focusChanged, qApp, &OnFocusChanged);
    FollowTheServersFocus();
    WatchInputState();
    // The toolkit spreads a wide fill (a long line, a gradient) over the threads of its pool. Our
    // windows are small enough that one helper does: a thread per processor, made at the first
    // paint, cost a start-up more than they gain.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QApplication::setStyle(new KeyboardMenuStyle(new DeferredIconStyle(QStyleFactory::create(QApplication::style()->name()))));
    // The faces the dialogs and fonts name are drawn with Liberation Sans (Arial's metrics).
    for (const char* face : {"Arial", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif",
                             "Tahoma", "Helvetica"})
        QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
    // The toolkit took the numeric locale from the environment; numbers stay in the C locale.
    tav::UseCNumericLocale();
    if (const ToolkitReadyHook& hook = GetToolkitReadyHook())
        hook();
}

int RoomInPlainEdit(const QPlainTextEdit* edit)
{
    const int limit = edit->property(kMaxTextProperty).toInt();
    if (limit <= 0)
        return std::numeric_limits<int>::max();
    const QTextCursor cursor = edit->textCursor();
    const int kept = edit->document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    return std::max(limit - kept, 0);
}

void TypeIntoPlainEdit(QPlainTextEdit* edit, QString text)
{
    const int room = RoomInPlainEdit(edit);
    const bool cut = text.size() > room;
    if (cut)
        text.truncate(room);
    edit->insertPlainText(text);
    if (cut)
        NotifyParent(edit, EN_MAXTEXT);
}

}  // namespace tav::ui
