/*
 * Holds one process-wide slot for each hook of the scripted driver, and turns the event loop by
 * hand for code that has to wait. Each slot is a local static made on first use, so a setter
 * called while other statics are being built still finds it ready. A setter moves its hook over
 * the one before; a getter returns a reference to the slot itself, so a later set shows through a
 * reference kept from earlier. A slot nobody has set holds an empty function, which callers test
 * before calling.
 */
#include "platform/ui/UiHooks.h"
#include "platform/ui/PrintHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace tav::ui {
namespace {
MessageBoxHook& BoxHook()
{
    static MessageBoxHook hook;
    return hook;
}
ModalDialogHook& DialogHook()
{
    static ModalDialogHook hook;
    return hook;
}
MainLoopHook& LoopHook()
{
    static MainLoopHook hook;
    return hook;
}
ToolkitReadyHook& ReadyHook()
{
    static ToolkitReadyHook hook;
    return hook;
}
FileDialogHook& FileHook()
{
    static FileDialogHook hook;
    return hook;
}
FolderDialogHook& FolderHook()
{
    static FolderDialogHook hook;
    return hook;
}
}  // namespace

void SetFolderDialogHook(FolderDialogHook hook) { FolderHook() = std::move(hook); }
const FolderDialogHook& GetFolderDialogHook() { return FolderHook(); }

static PopupMenuHook& MenuHook()
{
    static PopupMenuHook hook;
    return hook;
}

void SetPopupMenuHook(PopupMenuHook hook) { MenuHook() = std::move(hook); }
const PopupMenuHook& GetPopupMenuHook() { return MenuHook(); }

static NotificationHook& NotifyHook()
{
    static NotificationHook hook;
    return hook;
}

void SetNotificationHook(NotificationHook hook) { NotifyHook() = std::move(hook); }
const NotificationHook& GetNotificationHook() { return NotifyHook(); }
void SetFileDialogHook(FileDialogHook hook) { FileHook() = std::move(hook); }
const FileDialogHook& GetFileDialogHook() { return FileHook(); }
void SetMessageBoxHook(MessageBoxHook hook) { BoxHook() = std::move(hook); }
void SetModalDialogHook(ModalDialogHook hook) { DialogHook() = std::move(hook); }
void SetMainLoopHook(MainLoopHook hook) { LoopHook() = std::move(hook); }
const MessageBoxHook& GetMessageBoxHook() { return BoxHook(); }
const ModalDialogHook& GetModalDialogHook() { return DialogHook(); }
const MainLoopHook& GetMainLoopHook() { return LoopHook(); }
void SetToolkitReadyHook(ToolkitReadyHook hook) { ReadyHook() = std::move(hook); }
const ToolkitReadyHook& GetToolkitReadyHook() { return ReadyHook(); }

void PumpPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    // Without WaitForMoreEvents this returns once nothing is pending instead of sleeping for the
    // next event.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The condition is tested before any event is processed, then once per round, so one that comes
// true early in a round is noticed only at its end. With pollMs 100 a round is about five passes
// of 20 ms. pollMs must be above 0, or the inner loop is skipped and no events are processed
// between checks.
void WaitPumpingEvents(int pollMs, const std::function<bool()>& done)
{
    while (!done()) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < pollMs) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(20);
        }
    }
}

void PumpEventsFor(int milliseconds, const std::function<bool()>& done)
{
    // Sleeps until events come; the timer wakes it at the end, and now and then for a state that no
    // event of this thread brings (another thread's, another process's).
    constexpr qint64 kWakeMs = 20;
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setSingleShot(true);
    // An empty `done` counts as never true, so only the clock ends the wait.
    while (!(done && done()) && clock.elapsed() < milliseconds) {
        // The last sleep is cut to what is left: 50 ms is waited as about 20, 20 and 10. Starting
        // the timer again replaces a wake still due from a pass that an event ended early.
        wake.start(static_cast<int>(std::min(kWakeMs, milliseconds - clock.elapsed())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents();
    }
}

}  // namespace tav::ui

namespace tav::ui {
// Returned non-const so that the printing steps can be filled in place; CView reads them at each
// call.
PrintHooks& Printing()
{
    static PrintHooks hooks;
    return hooks;
}
}  // namespace tav::ui
