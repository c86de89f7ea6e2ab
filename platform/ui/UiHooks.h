#pragma once
// Points where the scripted UI driver takes over: message boxes, modal dialogs and the start of
// the main loop. Without hooks the layer shows real windows.
#include <functional>
#include <optional>

#include "platform/base/Geometry.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CDialog;
class CMenu;
class CFileDialog;
class CWinApp;
class QWidget;

namespace tav::ui {

struct MessageBoxRequest {
    CString text;     // as the program gave it ("\r\n" kept)
    CString caption;  // the caption shown (the default caption when none was given)
    UINT type = 0;    // MB_ flags
};

// Answers a message box instead of showing it: the result (IDOK, IDYES ...), or 0 to show the box
// (a hook that answers it on the screen).
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
// Runs inside the modal loop of a dialog, after it is shown and initialised.
using ModalDialogHook = std::function<void(CDialog&)>;
// Chooses a file instead of the chooser: the path, or nothing for Cancel.
using FileDialogHook = std::function<std::optional<CString>(const CFileDialog&)>;
// Chooses a folder instead of the folder chooser (given its title): the path, or nothing for Cancel.
using FolderDialogHook = std::function<std::optional<CString>(const CString& title)>;
// Chooses from a popup menu instead of showing it (the menu, the screen point): the command id, 0
// for a dismissal, or nothing to show the menu (a hook that chooses on the screen).
using PopupMenuHook = std::function<std::optional<UINT>(CMenu&, POINT)>;
// Runs once when the application's main loop starts.
using MainLoopHook = std::function<void(CWinApp&)>;
// Runs once the toolkit application exists, before the program makes a window (InitToolkit runs it).
using ToolkitReadyHook = std::function<void()>;
// Sees each notification a control sends its window (the WM_COMMAND or WM_NOTIFY code) just before
// the window's handler is told: a test reads there what the handler reads.
using NotificationHook = std::function<void(QWidget* control, UINT code)>;

void SetMessageBoxHook(MessageBoxHook hook);
void SetModalDialogHook(ModalDialogHook hook);
void SetMainLoopHook(MainLoopHook hook);
void SetToolkitReadyHook(ToolkitReadyHook hook);
void SetFileDialogHook(FileDialogHook hook);
const FileDialogHook& GetFileDialogHook();
void SetFolderDialogHook(FolderDialogHook hook);
void SetPopupMenuHook(PopupMenuHook hook);
const PopupMenuHook& GetPopupMenuHook();
void SetNotificationHook(NotificationHook hook);
const NotificationHook& GetNotificationHook();
const FolderDialogHook& GetFolderDialogHook();
const MessageBoxHook& GetMessageBoxHook();
const ModalDialogHook& GetModalDialogHook();
const MainLoopHook& GetMainLoopHook();
const ToolkitReadyHook& GetToolkitReadyHook();

// Font substitutions and the C numeric locale, once after the toolkit application exists
// (AfxWinMain does it; test mains call it).
void InitToolkit();

// True while a message posted to a window (PostMessage) waits in the queue or is being handled.
bool PostedMessagesPending();

// Processes every pending event (input, timers, posted messages, painting) and returns.
void PumpPendingEvents();
// Processes events until done() holds, checking it about every pollMs milliseconds and sleeping in
// between, so that a long wait costs almost no processor time. Windows keep painting; a caller that
// wants no input meanwhile disables its windows first.
void WaitPumpingEvents(int pollMs, const std::function<bool()>& done);
// Processes events for up to the given time or until done() holds (for tests and scripts).
void PumpEventsFor(int milliseconds, const std::function<bool()>& done = {});

}  // namespace tav::ui
