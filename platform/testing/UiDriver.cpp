/*
 * Stands in for the user of a program under test: message boxes, dialogs, choosers and popup menus
 * are answered from lists filled beforehand, and queued commands, keys and clicks are played from
 * the main loop. The constructor puts the driver's own hooks into the ui layer and the destructor
 * puts the former ones back, so drivers nest. A hook takes the first unused expectation that fits,
 * marks it used and answers; with none it records a failure and gives a harmless answer, so that
 * the program goes on. Every answer restarts a watchdog, which ends a main loop that still waits
 * for something. The handlers near the end carry out the steps of one dialog's script.
 */
#include "platform/testing/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/testing/DisplayHands.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/WinApp.h"

namespace tav::testing {
namespace {
// A function's static exists from its first call, so a handler can be set before the first driver
// is made. It is shared by all drivers; until one is set, failures are just kept in the driver
// that met them.
UiDriver::FailureHandler& GlobalFailureHandler()
{
    static UiDriver::FailureHandler handler;
    return handler;
}

// The layer's strings are taken as UTF-8 everywhere in the driver; going through the local code
// page would break comparisons of texts outside ASCII.
QString Q(const CString& s) { return QString::fromUtf8(s.c_str()); }

// Texts compared with their line breaks written as "\n".
QString Lines(const CString& s) { return Q(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Keeps a text of several lines on one line of the log: a box text of "Save", a line break and
// "Quit" is reported as "Save\nQuit" with a backslash and an n, whichever of the two line endings
// it had.
std::string Quote(const CString& s)
{
    return "\"" + Lines(s).replace(QLatin1Char('\n'), QStringLiteral("\\n")).toStdString() + "\"";
}

// The answer to a box nothing expects: the choice that changes least.
int SafeAnswer(UINT type)
{
    // The mask drops the icon and default-button bits, which would otherwise match no case:
    // MB_YESNO with MB_ICONQUESTION still gives IDNO. A yes/no box needs its own case because it
    // has no Cancel.
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

// Why the window would not run the command as a menu choice; empty when it would.
std::string Refusal(CWnd& wnd, UINT id)
{
    // As in MFC, a call that passes a handler info to fill looks for the handler without running
    // it, so a command can be asked about with no effect.
    AFX_CMDHANDLERINFO info;
    if (!wnd.OnCmdMsg(id, CN_COMMAND, nullptr, &info))
        return "nothing handles it";
    // The second pass lets the window's update handler set the state, as it does before a menu
    // shows; the state object lives on the stack, so no real menu item changes.
    CCmdUI state(id);
    wnd.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state);
    return state.IsEnabled() ? "" : "it is disabled";
}

// An answer outside the seven gives NoButton, for which the box has no button; ClickBoxButton then
// reports that instead of clicking something else.
QMessageBox::StandardButton ButtonOf(int answer)
{
    switch (answer) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

const char* AnswerName(int answer)
{
    switch (answer) {
    case IDOK: return "IDOK";
    case IDCANCEL: return "IDCANCEL";
    case IDABORT: return "IDABORT";
    case IDRETRY: return "IDRETRY";
    case IDIGNORE: return "IDIGNORE";
    case IDYES: return "IDYES";
    case IDNO: return "IDNO";
    default: return "?";
    }
}
}  // namespace

// The member initializers read the hooks in force when the object is made. It must therefore be
// built before the driver sets its own, which the constructor's initializer list sees to; built
// later, it would save the driver's own hooks and the destructor would leave them in place.
struct UiDriver::SavedHooks {
    ui::MessageBoxHook message = ui::GetMessageBoxHook();
    ui::ModalDialogHook dialog = ui::GetModalDialogHook();
    ui::FileDialogHook file = ui::GetFileDialogHook();
    ui::FolderDialogHook folder = ui::GetFolderDialogHook();
    ui::MainLoopHook mainLoop = ui::GetMainLoopHook();
    ui::PopupMenuHook menu = ui::GetPopupMenuHook();
};

// The hooks hold a pointer to this driver, so it must stay at its address while they are set.
// Nested drivers must end in the reverse order of their making: each puts back what it found, and
// another order would bring back hooks of a driver already gone.
UiDriver::UiDriver() : m_saved(std::make_unique<SavedHooks>())
{
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& r) { return AnswerMessage(r.text, r.caption, r.type); });
    ui::SetModalDialogHook([this](CDialog& dialog) { RunDialog(dialog); });
    ui::SetFileDialogHook([this](const CFileDialog& file) { return AnswerChooser(ChooserExpectation::File, [&file] { return file.ShowChooser(); }); });
    ui::SetFolderDialogHook([this](const CString& title) {
        return AnswerChooser(ChooserExpectation::Folder, [&title] { return ui::ShowFolderChooser(QApplication::activeWindow(), title); });
    });
    ui::SetMainLoopHook([this](CWinApp& app) {
        // The level to compare with later: RunCommandWhenIdle takes a higher one as a nested loop,
        // such as a dialog's, that has not returned.
        m_mainLoopLevel = QThread::currentThread()->loopLevel();
        // Besides timing the run, the watchdog is the context object of the timers that start
        // commands. When it is replaced or destroyed, a command still queued on it is dropped
        // rather than run on a driver or an application that is gone.
        m_watchdog = std::make_unique<QTimer>();
        m_watchdog->setSingleShot(true);
        QObject::connect(m_watchdog.get(), &QTimer::timeout, [this] { StepTimedOut(); });
        // Once the application quits no further step is due, and a watchdog left running could
        // report a slow shutdown as a stuck run.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_watchdog.get(), [this] { m_watchdog->stop(); });
        // The watchdog starts before the first command, so a main loop in which nothing happens at
        // all is timed too.
        Progress();
        RunCommand(app, 0);
    });
    ui::SetPopupMenuHook([this](CMenu& menu, POINT) { return AnswerPopupMenu(menu); });
}

UiDriver::~UiDriver()
{
    // The last chance to report what never came. A test that has called CheckAllUsed itself gets
    // no second report, since that call marks everything used.
    CheckAllUsed();
    ui::SetMessageBoxHook(m_saved->message);
    ui::SetModalDialogHook(m_saved->dialog);
    ui::SetFileDialogHook(m_saved->file);
    ui::SetFolderDialogHook(m_saved->folder);
    ui::SetMainLoopHook(m_saved->mainLoop);
    ui::SetPopupMenuHook(m_saved->menu);
}

// The reference returned stays good while further dialogs are added: the list holds pointers, so
// its growth moves those and not the expectations. With the objects stored in the vector itself, a
// script still adding steps to an earlier dialog would write to freed memory.
DialogExpectation& UiDriver::OnDialog(UINT templateId, bool optional)
{
    m_dialogs.push_back(std::make_unique<UsedDialog>(UsedDialog{DialogExpectation(templateId), optional}));
    return m_dialogs.back()->expectation;
}

// No expectation is returned, because RunDialog leaves such a dialog before it would run any step.
void UiDriver::OnDialogAnsweredByKeys(UINT templateId, bool optional)
{
    m_dialogs.push_back(std::make_unique<UsedDialog>(UsedDialog{DialogExpectation(templateId), optional, false, true}));
}

// One call answers one box. A box that shows twice needs two calls, and their order decides which
// answer comes first.
void UiDriver::OnMessage(const CString& textPart, int answer, bool optional)
{
    m_messageAnswers.push_back({textPart, answer, optional});
}

void UiDriver::OnMessageAnsweredByKeys(const CString& textPart, bool optional)
{
    // The 0 is no answer, just a filler: the record of the box keeps it, as the result comes from
    // the keys.
    m_messageAnswers.push_back({textPart, 0, optional, false, true});
}
std::string UiDriver::ClickAt(CWnd* mainWindow, const CString& path, int x, int y, bool right)
{
    QWidget* widget = mainWindow ? mainWindow->m_hWnd : nullptr;
    // Each part of the path is an object name sought at any depth below the widget found before,
    // so levels between may be left out: "200/1001" finds 200 somewhere in the main window, then
    // 1001 somewhere inside it. One part not found makes the rest null, and so does a missing main
    // window; both end in the same message.
    for (const QString& id : QString::fromUtf8(path.c_str()).split('/'))
        widget = widget ? widget->findChild<QWidget*>(id) : nullptr;
    if (!widget)
        return "no window " + path.str() + " in the main window";
    // The namespace is spelled out because this member function hides the free one of the same
    // name.
    const std::string why = testing::ClickAt(widget, {x, y}, right ? MouseButton::Right : MouseButton::Left);
    return why.empty() ? why : "window " + path.str() + " " + why;
}

// Each command runs from the main loop as a menu choice does, and the next one only once the one
// before has returned, what it posted has run (with every dialog that opened) and no dialog is open.
void UiDriver::RunCommand(CWinApp& app, size_t index)
{
    // The chain of commands ends here when the index passes the last one. The zero timer lets the
    // current handler return to the loop first, so no command runs inside the one before it.
    if (index < m_commands.size() && m_watchdog)
        QTimer::singleShot(0, m_watchdog.get(), [this, &app, index] { RunCommandWhenIdle(app, index); });
}

void UiDriver::RunCommandWhenIdle(CWinApp& app, size_t index)
{
    // Without a main window there is nothing to send to: the chain stops, and the commands left
    // stay unused, to be reported as never reached.
    if (!app.m_pMainWnd)
        return;
    // All three are needed: a posted message may be about to open a dialog, a modal window may be
    // open already, and a nested loop may run with no modal window, as during a wait inside a
    // handler.
    if (ui::PostedMessagesPending() || QApplication::activeModalWidget() ||
        QThread::currentThread()->loopLevel() > m_mainLoopLevel) {
        // Looks again every 10 ms without restarting the watchdog, so a dialog that never closes
        // is found by its timeout and not waited for endlessly.
        QTimer::singleShot(10, m_watchdog.get(), [this, &app, index] { RunCommandWhenIdle(app, index); });
        return;
    }
    Progress();
    CommandExpectation& step = m_commands[index];
    // Marked before it runs: if the step hangs, the watchdog's list names what comes after it, not
    // the step already reached.
    step.used = true;
    RunCommandStep(app, step);
    // The next command is queued once this one has returned, and a command that opened a modal
    // dialog returns after that dialog closes.
    RunCommand(app, index + 1);
}

// The step's path field means something else for each kind: a picture file for Snapshot, the keys
// themselves for Keys, a window path for the clicks, "enabled" or "disabled" for CommandState. A
// step of none of the kinds tested here is a plain menu command, handled at the end.
void UiDriver::RunCommandStep(CWinApp& app, CommandExpectation& step)
{
    if (step.kind == CommandExpectation::Snapshot) {
        Trace("snapshot-main " + std::string(step.path.c_str()));
        // The picture shows the command states as they are now, not as the last idle tick left them.
        if (auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd))
            frame->OnIdleUpdateCmdUI();
        if (!SnapshotWindow(app.m_pMainWnd, step.path))
            Fail("snapshot-main: the picture could not be saved to " + std::string(step.path.c_str()));
        return;
    }
    if (step.kind == CommandExpectation::CloseChild) {
        // A main window that is no MDI frame gives null here and is reported just as a frame
        // without children.
        auto* frame = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd);
        CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
        if (!child) {
            Trace("close-child");
            Fail("close-child: no MDI child window is open");
            return;
        }
        // The title is read before WM_CLOSE, as the child may be destroyed when SendMessage
        // returns.
        CString title;
        child->GetWindowText(title);
        Trace("close-child \"" + std::string(title.c_str()) + "\"");
        child->SendMessage(WM_CLOSE);
        return;
    }
    if (step.kind == CommandExpectation::Keys) {
        Trace("keys \"" + step.path.str() + "\"");
        if (std::string error; !TypeKeys(step.path, error))
            Fail("keys: " + error);
        return;
    }
    if (step.kind == CommandExpectation::Click || step.kind == CommandExpectation::RightClick) {
        const bool right = step.kind == CommandExpectation::RightClick;
        const std::string verb = right ? "right-click-main" : "click-main";
        Trace(verb + " " + step.path.str() + " " + std::to_string(step.x) + " " + std::to_string(step.y));
        if (const std::string why = ClickAt(app.m_pMainWnd, step.path, step.x, step.y, right); !why.empty())
            Fail(verb + ": " + why);
        return;
    }
    if (step.kind == CommandExpectation::CommandState) {
        Trace("expect-command " + std::to_string(step.id) + " " + step.path.str());
        // A command that nothing handles counts as disabled, as a menu would show it. The reason
        // goes into the message, so a mismatch can read "disabled (nothing handles it), not
        // enabled".
        const std::string refusal = Refusal(*app.m_pMainWnd, step.id);
        const CString state = refusal.empty() ? "enabled" : "disabled";
        if (state != step.path)
            Fail("expect-command " + std::to_string(step.id) + ": " + state.str() + (refusal.empty() ? "" : " (" + refusal + ")") +
                 ", not " + step.path.str());
        return;
    }
    Trace("command " + std::to_string(step.id));
    // Asked first because WM_COMMAND sent directly does not pass through a menu, which is what
    // keeps a user from choosing a disabled item.
    if (const std::string refusal = Refusal(*app.m_pMainWnd, step.id); !refusal.empty()) {
        Fail("command " + std::to_string(step.id) + ": " + refusal);
        return;
    }
    // The 0 in the high word marks the command as a menu choice. SendMessage returns after the
    // handler has, together with any modal dialog it ran.
    app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(step.id, 0), 0);
}

// Starting a running timer begins its time anew. The extra time is for steps that may rightly take
// long: a wait of 5000 ms gets the usual limit plus 5000. Outside a main loop run by the driver
// there is no watchdog, and this does nothing.
void UiDriver::Progress(int extraMs)
{
    if (m_watchdog)
        m_watchdog->start(m_stepTimeoutMs + extraMs);
}

// The run idles: what it still waits for fails it, and every event loop ends so that nothing waits on.
void UiDriver::StepTimedOut()
{
    // Optional expectations count here, unlike in CheckAllUsed: the run may still be on its way to
    // one of them. With none of either sort left the program is not held up by the script, and the
    // single-shot timer stays stopped until the next Progress.
    const std::vector<std::string> waiting = Pending(true);
    if (waiting.empty())
        return;
    Fail("no step reached for " + std::to_string(m_stepTimeoutMs) + " ms; still expected: " + Joined(waiting));
    // Keeps the destructor from reporting the same expectations a second time.
    MarkAllUsed();
    // The main loop's exec returns 3, so a program that passes this on ends with a failing status.
    QCoreApplication::exit(3);
}

// An empty path stands for the user cancelling the chooser.
void UiDriver::OnFileDialog(const CString& path, bool optional)
{
    m_choosers.push_back({ChooserExpectation::File, path, optional});
}

void UiDriver::OnFileDialogAnsweredByKeys(bool optional)
{
    m_choosers.push_back({ChooserExpectation::File, {}, optional, false, true});
}

void UiDriver::OnFolderDialog(const CString& path, bool optional)
{
    m_choosers.push_back({ChooserExpectation::Folder, path, optional});
}

void UiDriver::OnFolderDialogAnsweredByKeys(bool optional)
{
    m_choosers.push_back({ChooserExpectation::Folder, {}, optional, false, true});
}

// Finds the first unused expectation of the same kind, so file and folder choosers may be
// registered in any order relative to each other. Unless the keys are to answer, no chooser is
// shown: the path is handed back directly. No value means cancelled.
std::optional<CString> UiDriver::AnswerChooser(ChooserExpectation::Kind kind, const std::function<std::optional<CString>()>& show)
{
    Progress();
    const std::string name = kind == ChooserExpectation::File ? "file" : "folder";
    for (ChooserExpectation& c : m_choosers) {
        if (c.used || c.kind != kind)
            continue;
        c.used = true;
        if (c.byKeys) {
            Trace(name + " (left to the keys)");
            // Must be queued before show(), which blocks in the chooser's own loop: the timer
            // fires inside that loop, when the chooser is the modal window and can be marked.
            // Queued afterwards, it would come when the chooser had gone.
            QTimer::singleShot(0, [this, name] {
                if (auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                    LeaveToKeys(shown, "the " + name + " chooser", [shown] { shown->reject(); });
            });
            return show();
        }
        Trace(name + " " + (c.path.IsEmpty() ? std::string("(cancel)") : c.path.str()));
        if (c.path.IsEmpty())
            return std::nullopt;
        return c.path;
    }
    Fail("unexpected " + name + " chooser");
    return std::nullopt;
}
void UiDriver::PostCommandWhenRunning(UINT commandId, bool optional) { m_commands.push_back({commandId, optional}); }

void UiDriver::ExpectCommandStateWhenRunning(UINT commandId, bool enabled)
{
    m_commands.push_back({commandId, false, false, CommandExpectation::CommandState, enabled ? "enabled" : "disabled"});
}

void UiDriver::SnapshotMainWindowWhenRunning(const CString& path)
{
    m_commands.push_back({0, false, false, CommandExpectation::Snapshot, path});
}

// Keys are checked when they are queued, so a misspelt name fails at the line of the test that has
// it. Such a step is not queued at all.
void UiDriver::TypeKeysWhenRunning(const CString& keys)
{
    if (const std::string error = KeysError(keys); !error.empty()) {
        Fail("keys: " + error);
        return;
    }
    m_commands.push_back({0, false, false, CommandExpectation::Keys, keys});
}

void UiDriver::ClickWhenRunning(const CString& path, int x, int y)
{
    m_commands.push_back({0, false, false, CommandExpectation::Click, path, x, y});
}

void UiDriver::RightClickWhenRunning(const CString& path, int x, int y)
{
    m_commands.push_back({0, false, false, CommandExpectation::RightClick, path, x, y});
}

void UiDriver::CloseChildWindowWhenRunning() { m_commands.push_back({0, false, false, CommandExpectation::CloseChild, {}}); }

// A command id of 0 stands for closing the menu without a choice.
void UiDriver::OnPopupMenu(UINT commandId, bool optional) { m_menuChoices.push_back({commandId, optional}); }

void UiDriver::OnPopupMenuAnsweredByKeys(bool optional)
{
    m_menuChoices.push_back({0, optional, false, CommandExpectation::Keys});
}

// Menus have no name to match, so the first unused choice answers whichever menu opens: choices
// must be registered in the order the menus will open. Returning 0 means nothing was chosen;
// returning no value leaves the menu to show and be answered on the screen.
std::optional<UINT> UiDriver::AnswerPopupMenu(CMenu& menu)
{
    Progress();
    for (CommandExpectation& choice : m_menuChoices) {
        if (choice.used)
            continue;
        choice.used = true;
        if (choice.kind == CommandExpectation::Keys) {
            Trace("menu answered by the keys");
            // Marked until it hides: the same menu may open again for another choice.
            auto* shown = menu.m_hMenu;
            QObject::connect(qobject_cast<QMenu*>(shown), &QMenu::aboutToHide, shown, [shown] { shown->setProperty(kAnsweredByKeys, QVariant()); },
                             Qt::SingleShotConnection);
            // Unlike a box, the menu's widget exists before it shows, so it can be marked here
            // without waiting for a loop.
            LeaveToKeys(shown, "the popup menu", [shown] { shown->close(); });
            return std::nullopt;
        }
        Trace("menu " + std::to_string(choice.id));
        if (choice.id != 0) {
            // A missing command gives -1, whose bits are all set, so a test of the grey bits alone
            // would call it disabled. The message therefore asks for -1 first to tell the two
            // apart.
            const UINT state = menu.GetMenuState(choice.id, MF_BYCOMMAND);
            if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) {
                Fail("popup menu: command " + std::to_string(choice.id) + (state == static_cast<UINT>(-1) ? " is not in it" : " is disabled"));
                return 0;
            }
        }
        // With the toolkit's own events no menu is shown; its id goes straight back to the caller.
        if (!DisplayHandsOn())
            return choice.id;
        // Through the display server the menu shows, and the hand chooses in it once it does.
        QTimer::singleShot(0, [this, shown = QPointer<QWidget>(menu.m_hMenu), id = choice.id] { ChooseInMenu(shown, id); });
        return std::nullopt;
    }
    Fail("unexpected popup menu");
    return 0;
}

// A click on the command's item once the menu shows open; Escape for none.
void UiDriver::ChooseInMenu(QWidget* menu, UINT id)
{
    // Events run while this waits, and the program may destroy the menu meanwhile; the guarded
    // pointer turns null then, and open() is false instead of reading freed memory.
    const QPointer<QWidget> alive(menu);
    const auto open = [&alive] { return alive && alive->isVisible() && QApplication::activePopupWidget() == alive; };
    ui::PumpEventsFor(kBoxLimitMs, open);
    if (!open()) {
        Fail("the popup menu does not show");
        return;
    }
    std::string why;
    if (id == 0) {
        TypeKeys("{Escape}", why);
    } else {
        const QList<QAction*> actions = menu->actions();
        // The command id is kept in the action's data. Separators are passed over, as they carry
        // no command even if their data happens to match.
        const auto item = std::find_if(actions.begin(), actions.end(), [id](QAction* a) { return !a->isSeparator() && a->data().toUInt() == id; });
        const QRect place = item == actions.end() ? QRect() : qobject_cast<QMenu*>(menu)->actionGeometry(*item);
        // Clicks the middle of the item: one at (0, 22), 120 wide and 20 high, is clicked at (59,
        // 31). An item that takes no room in the menu cannot be hit, and is reported as missing.
        why = place.isEmpty() ? "it has no such item" : testing::ClickAt(menu, {place.center().x(), place.center().y()});
    }
    if (!why.empty())
        Fail("popup menu: command " + std::to_string(id) + " cannot be chosen: " + why);
    // Closed after a failed choice too, since the program would otherwise stay in the menu's loop.
    if (open())
        menu->close();
}

std::vector<std::string> UiDriver::Unused() const { return Pending(false); }

// Lists what has not been used, in the order of the five lists and not of time. An unused optional
// menu 5 gives "optional menu 5" when optional ones are asked for, and nothing otherwise.
std::vector<std::string> UiDriver::Pending(bool withOptional) const
{
    std::vector<std::string> pending;
    auto add = [&](bool used, bool optional, const std::string& line) {
        if (!used && (withOptional || !optional))
            pending.push_back((optional ? "optional " : "") + line);
    };
    for (const auto& d : m_dialogs)
        add(d->used, d->optional, "dialog " + std::to_string(d->expectation.TemplateId()));
    for (const MessageExpectation& m : m_messageAnswers)
        add(m.used, m.optional, "message " + Quote(m.textPart));
    for (const ChooserExpectation& c : m_choosers)
        add(c.used, c.optional, (c.kind == ChooserExpectation::File ? "file " : "folder ") + c.path.str());
    // Steps that are no commands, such as keys, clicks and snapshots, have the id 0 and are listed
    // as "command 0".
    for (const CommandExpectation& c : m_commands)
        add(c.used, c.optional, "command " + std::to_string(c.id));
    for (const CommandExpectation& c : m_menuChoices)
        add(c.used, c.optional, "menu " + std::to_string(c.id));
    return pending;
}

std::string UiDriver::Joined(const std::vector<std::string>& lines)
{
    std::string list;
    for (const std::string& line : lines)
        list += (list.empty() ? "" : ", ") + line;
    return list;
}

void UiDriver::CheckAllUsed()
{
    const std::vector<std::string> unused = Unused();
    if (unused.empty())
        return;
    Fail("expected but never shown: " + Joined(unused));
    MarkAllUsed();  // reported once
}

void UiDriver::MarkAllUsed()
{
    for (auto& d : m_dialogs)
        d->used = true;
    for (MessageExpectation& m : m_messageAnswers)
        m.used = true;
    for (ChooserExpectation& c : m_choosers)
        c.used = true;
    for (CommandExpectation& c : m_commands)
        c.used = true;
    for (CommandExpectation& c : m_menuChoices)
        c.used = true;
}

void UiDriver::SetFailureHandler(FailureHandler handler) { GlobalFailureHandler() = std::move(handler); }

// Records the failure and returns, without ending anything. The caller must still answer the box
// or close the window concerned, or the program would wait in its loop.
void UiDriver::Fail(const std::string& message)
{
    m_failures.push_back(message);
    if (GlobalFailureHandler())
        GlobalFailureHandler()(message);
}

void UiDriver::SetTrace(bool trace)
{
    m_trace = trace;
    // The moves of a click on an entry too, so that a run can be timed from the click itself.
    SetEntryMovesEcho(trace ? [](const std::string& move) { std::fprintf(stderr, "[ui-hand] %s\n", move.c_str()); }
                            : std::function<void(const std::string&)>());
}

void UiDriver::Trace(const std::string& line) const
{
    if (m_trace)
        std::fprintf(stderr, "[ui] %s\n", line.c_str());
}

// The first unused expectation whose part occurs in the text wins, so a specific part must be
// registered before a general one: "Save" registered ahead of "Save changes?" would take a box
// that says "Save changes?". Line breaks are made alike on both sides, so a part may span lines
// with either ending.
int UiDriver::AnswerMessage(const CString& text, const CString& caption, UINT type)
{
    Progress();
    RecordedBox box{text, caption, type, 0};
    const QString shown = Lines(text);
    for (MessageExpectation& m : m_messageAnswers) {
        if (!m.used && shown.contains(Lines(m.textPart))) {
            m.used = true;
            box.answer = m.answer;
            // Recorded before the box is answered, so the list already holds it while it is open
            // on the screen.
            m_messages.push_back(box);
            if (m.byKeys) {
                Trace("message " + Quote(text) + " answered by the keys");
                return LeftToKeys(box);
            }
            Trace("message " + Quote(text) + " answer " + AnswerName(box.answer));
            return Answered(box);
        }
    }
    // The failure is reported, but the box still gets an answer, so the test runs on to its end
    // rather than hanging.
    box.answer = SafeAnswer(type);
    m_messages.push_back(box);
    Fail("unexpected message box " + Quote(text) + " (caption " + Quote(caption) + ")");
    return Answered(box);
}

// Through the display server the box shows, and its button is clicked once it does.
int UiDriver::Answered(const RecordedBox& box)
{
    if (!DisplayHandsOn())
        return box.answer;
    // The box opens after this returns, and the timer fires in its loop. The record is copied into
    // the lambda because the caller's local one is gone by then; the result comes from the button
    // clicked, not from the 0 returned.
    QTimer::singleShot(0, [this, box] { ClickBoxButton(box); });
    return 0;
}

// The box shows, marked as the keys' to answer, once its loop runs; one that the keys leave open
// is a failure, and is closed.
int UiDriver::LeftToKeys(const RecordedBox& box)
{
    QTimer::singleShot(0, [this, box] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            LeaveToKeys(shown, "the message box " + Quote(box.text), [shown] { shown->done(QMessageBox::Cancel); });
    });
    return 0;
}

// The window shown is marked as the keys' to answer; one that they leave open is a failure, and is
// closed.
void UiDriver::LeaveToKeys(QWidget* shown, const std::string& what, std::function<void()> close)
{
    // Keys.cpp looks for this property on the active popup or modal window, and sends waiting keys
    // into a window from its loop once it finds the mark.
    shown->setProperty(kAnsweredByKeys, true);
    // The window is the timer's context, so the check is dropped if the window is destroyed first;
    // that is what lets the lambda and the close function use it later. A window merely hidden by
    // then counts as answered.
    QTimer::singleShot(kBoxLimitMs, shown, [this, what, shown, close] {
        if (!shown->isVisible())
            return;
        Fail(what + " stays open after the keys meant to answer it");
        close();
    });
}

void UiDriver::ClickBoxButton(const RecordedBox& box)
{
    // The hand answers a box once it is shown active, as the eye sees it: what its showing brings
    // about (a field told it lost the focus, which may show a box of its own) has happened.
    QMessageBox* shown = nullptr;
    // Looks up the modal window on each call, since another one may come first; it is null for a
    // window that is no message box. Being modal is not enough: the window must be active too, or
    // the click could come before the box is ready for it.
    auto opened = [&shown] {
        shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return shown && QApplication::activeWindow() == shown;
    };
    ui::PumpEventsFor(kBoxLimitMs, opened);
    if (!opened()) {
        Fail("the message box " + Quote(box.text) + " does not show");
        return;
    }
    // The click may end the box and delete it before control returns here, so it is reached
    // through the guarded pointer from now on.
    const QPointer<QMessageBox> alive(shown);
    QAbstractButton* button = shown->button(ButtonOf(box.answer));
    const std::string why = button ? ClickControl(button) : std::string("it has no such button");
    if (!why.empty())
        Fail("the message box " + Quote(box.text) + " cannot be answered " + AnswerName(box.answer) + ": " + why);
    else
        ui::PumpEventsFor(kBoxLimitMs, [&alive] { return !alive || !alive->isVisible(); });
    // Whatever went wrong, the box must not stay, as the program waits in its loop. The failure is
    // added just when the click itself went through, so one stuck box gives one report.
    if (alive && alive->isVisible()) {
        if (why.empty())
            Fail("the message box " + Quote(box.text) + " stays open after a click on its " + AnswerName(box.answer) + " button");
        alive->done(QMessageBox::Cancel);
    }
}

void UiDriver::RunDialog(CDialog& dialog)
{
    Progress();
    const UINT id = dialog.GetTemplateID();
    UsedDialog* match = nullptr;
    // A dialog shown twice takes the expectations of its template one after the other, in the
    // order they were registered.
    for (auto& d : m_dialogs)
        if (!d->used && d->expectation.TemplateId() == id) {
            match = d.get();
            break;
        }
    CString caption;
    dialog.GetWindowText(caption);
    if (!match) {
        Fail("unexpected dialog " + std::to_string(id) + " " + Quote(caption));
        dialog.EndDialog(IDCANCEL);
        return;
    }
    match->used = true;
    Trace("dialog " + std::to_string(id) + " " + Quote(caption));
    if (match->byKeys) {
        // Returning without ending the dialog leaves it running for the keys. The closing lambda
        // refers to the dialog, which is sound because LeaveToKeys ties its timer to the dialog's
        // window.
        LeaveToKeys(dialog.m_hWnd, "dialog " + std::to_string(id) + " " + Quote(caption), [&dialog] { dialog.EndDialog(IDCANCEL); });
        return;
    }
    // The steps are copied: a step may open further dialogs that add nothing here, but the list
    // must not move while it runs.
    const std::vector<DialogStep> steps = match->expectation.Steps();
    for (const DialogStep& step : steps) {
        // A step such as a click on OK may end the dialog; the steps after it are then left out
        // without a failure, since there is nothing to act on.
        if (!dialog.IsModalRunning() || !dialog.m_hWnd)
            break;
        Progress(step.Waits() ? step.number : 0);
        RunStep(dialog, step);
    }
    // A script has to close its dialog. One left open is cancelled here, so that the code that
    // opened it gets control back.
    if (dialog.IsModalRunning() && dialog.m_hWnd) {
        Fail("dialog " + std::to_string(id) + " " + Quote(caption) + " is still open after its script");
        dialog.EndDialog(IDCANCEL);
    }
}

// The title must match in full. Windows that have no CWnd of their own, such as the toolkit's, are
// passed over, and null is returned when none fits.
CWnd* FindTopWindow(const CString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == Q(title))
            if (CWnd* wnd = CWnd::FromHandle(widget))
                return wnd;
    return nullptr;
}

// Controls carry their id in decimal as the object name, so 1001 is sought as "1001". The search
// goes to any depth, so a control inside a nested page is found too.
CWnd* FindWindowById(CWnd* pParent, UINT nID)
{
    if (!pParent || !pParent->m_hWnd)
        return nullptr;
    for (QWidget* child : pParent->m_hWnd->findChildren<QWidget*>(QString::number(nID)))
        if (CWnd* wnd = CWnd::FromHandle(child))
            return wnd;
    return nullptr;
}

BOOL SnapshotWindow(CWnd* pWnd, const CString& path)
{
    // Lets pending layout and painting take place first, or the picture could show the state
    // before the last change.
    QApplication::processEvents();
    if (!pWnd || !pWnd->m_hWnd)
        return FALSE;
    QWidget* widget = pWnd->m_hWnd;
    // Draws the widget and its children into a picture rather than copying the screen, so windows
    // lying over it do not appear; that is why the owned popups are added one by one below.
    QPixmap picture = widget->grab();
    // The popup windows the window owns (hints, lists) float above it: drawn where they stand.
    QPainter painter(&picture);
    // Turns screen positions into positions in the picture: with the window at (100, 50), a hint
    // at (130, 90) is drawn at (30, 40). What reaches beyond the window's edge is cut off.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != widget->window() && top->parentWidget() == widget->window())
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
    // The painter must let go of the picture before it is saved.
    painter.end();
    return picture.save(Q(path), "PNG");
}

BOOL SnapshotPopupMenu(CWnd* pWnd, CMenu& menu, POINT screenPoint, const CString& path)
{
    QWidget* popup = menu.m_hMenu;
    if (!popup || !pWnd || !pWnd->m_hWnd)
        return FALSE;
    QApplication::processEvents();
    QPixmap picture = pWnd->m_hWnd->grab();
    // popup() shows the menu and returns, where exec() would block until a choice is made; the
    // events processed next let it lay itself out and paint.
    static_cast<QMenu*>(popup)->popup(QPoint(screenPoint.x, screenPoint.y));
    QApplication::processEvents();
    QPainter painter(&picture);
    painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - pWnd->m_hWnd->mapToGlobal(QPoint(0, 0)), popup->grab());
    painter.end();
    popup->hide();
    return picture.save(Q(path), "PNG");
}

namespace {
// Each kind of dialog step runs in a handler of its own, which returns what failed (empty: nothing).
using StepHandler = std::string (*)(CDialog&, const DialogStep&);

std::string DialogName(CDialog& dialog) { return "dialog " + std::to_string(dialog.GetTemplateID()); }

std::string ControlName(CDialog& dialog, const DialogStep& step)
{
    return DialogName(dialog) + ", control " + std::to_string(step.id);
}

// Serves two kinds of step. A plain wait lets the time pass, or stops early when the dialog
// closes, and cannot fail; WaitUntilClosed fails if the dialog is still running at the end of its
// time.
std::string RunWait(CDialog& dialog, const DialogStep& step)
{
    ui::PumpEventsFor(step.number, [&dialog] { return !dialog.IsModalRunning(); });
    if (step.kind == DialogStep::WaitUntilClosed && dialog.IsModalRunning())
        return DialogName(dialog) + " is still open after " + std::to_string(step.number) + " ms";
    return {};
}

std::string RunWaitUntilDone(CDialog& dialog, const DialogStep& step)
{
    ui::PumpEventsFor(step.number, [&dialog, &step] { return !dialog.IsModalRunning() || step.done(); });
    // A dialog that has closed passes, and done() is not asked then, as it may look at controls
    // that went with the dialog. The condition is asked afresh after the wait, so one that came
    // true at the last moment still counts.
    if (dialog.IsModalRunning() && !step.done())
        return DialogName(dialog) + ": the awaited state did not come in " + std::to_string(step.number) + " ms";
    return {};
}

std::string RunWaitUntil(CDialog& dialog, const DialogStep& step)
{
    // The control is fetched on every look and not kept, because it may be created, replaced or
    // destroyed while events run. A missing control counts as not showing the text yet.
    auto shown = [&dialog, &step] {
        CWnd* control = dialog.m_hWnd ? dialog.GetDlgItem(static_cast<int>(step.id)) : nullptr;
        CString text;
        if (control)
            control->GetWindowText(text);
        return control && Lines(text) == Lines(step.text);
    };
    ui::PumpEventsFor(step.number, [&] { return !dialog.IsModalRunning() || shown(); });
    if (dialog.IsModalRunning() && !shown())
        return ControlName(dialog, step) + ": does not show " + Quote(step.text) + " after " + std::to_string(step.number) +
               " ms";
    return {};
}

std::string RunSnapshot(CDialog& dialog, const DialogStep& step)
{
    QApplication::processEvents();
    if (!dialog.m_hWnd || !dialog.m_hWnd->grab().save(Q(step.text), "PNG"))
        return DialogName(dialog) + ": cannot save a picture to " + Quote(step.text);
    return {};
}

// Compares the text as it is now, without waiting; for a text that arrives later a WaitUntil step
// is needed.
std::string RunExpect(CDialog& dialog, const DialogStep& step)
{
    CWnd* control = dialog.GetDlgItem(static_cast<int>(step.id));
    if (!control || !control->m_hWnd)
        return ControlName(dialog, step) + ": no such control";
    CString text;
    control->GetWindowText(text);
    if (Lines(text) != Lines(step.text))
        return ControlName(dialog, step) + ": shows " + Quote(text) + ", expected " + Quote(step.text);
    return {};
}

std::string RunExpectState(CDialog& dialog, const DialogStep& step)
{
    CWnd* control = dialog.GetDlgItem(static_cast<int>(step.id));
    QWidget* widget = control ? control->m_hWnd : nullptr;
    if (!widget)
        return ControlName(dialog, step) + ": no such control";
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    const std::string& wanted = step.text.str();
    std::string state;
    // The wanted word decides what is looked at. isEnabled() is false inside a disabled parent as
    // well, while isHidden() tells of the control's own hiding: one on a page that is not showing
    // still reads as "shown". Any other word is held against the check state.
    if (wanted == "enabled" || wanted == "disabled")
        state = widget->isEnabled() ? "enabled" : "disabled";
    else if (wanted == "shown" || wanted == "hidden")
        state = widget->isHidden() ? "hidden" : "shown";
    else if (button && button->isCheckable())
        state = button->isChecked() ? "checked" : "unchecked";
    else
        return ControlName(dialog, step) + ": is not a check box or radio button";
    if (state != wanted)
        return ControlName(dialog, step) + ": is " + state + ", expected " + wanted;
    return {};
}

// The steps that act on a control as a user's hands do (UserHands.h). Each returns what failed,
// after the control's name.
std::string TypeText(QWidget* widget, const DialogStep& step) { return TypeInto(widget, step.text); }

std::string SetCheck(QWidget* widget, const DialogStep& step)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || !button->isCheckable())
        return "is not a check box or radio button";
    // The partial state gets a number of its own, 2, and is asked first, because isChecked() can
    // tell two states apart and not three.
    auto state = [button] {
        auto* check = qobject_cast<QCheckBox*>(button);
        return check ? static_cast<int>(check->checkState() == Qt::PartiallyChecked ? 2 : check->isChecked())
                     : static_cast<int>(button->isChecked());
    };
    // Clicks until the state fits, and not at all if it already does. With Qt's own order for
    // three states, going from unchecked (0) to checked (1) takes two clicks, by way of partial
    // (2). The limit ends the loop for states that clicks do not reach, such as clearing a radio
    // button.
    for (int i = 0; i < 3 && state() != step.number; ++i)
        if (std::string why = ClickControl(button); !why.empty())
            return why;
    if (state() != step.number)
        return "cannot be set to " + std::to_string(step.number);
    return {};
}

// An entry of the list is clicked; a text that an editable combo box does not list is typed.
std::string SelectEntry(QWidget* widget, const DialogStep& step)
{
    // A negative index means that no entry fits the text. The list is tried before typing, so an
    // editable combo box that has the entry gets it by a click, with the notifications of a
    // selection.
    const int index = EntryIndex(widget, step.text, step.number);
    if (index >= 0)
        return ClickEntry(widget, index);
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        return TypeInto(widget, step.text);
    return "has no entry " + Quote(step.text);
}

std::string ClickButton(QWidget* widget, const DialogStep&) { return ClickControl(widget); }

// A double click on the control, or on its entry when the step names one.
std::string DoubleClick(QWidget* widget, const DialogStep& step)
{
    if (step.text.IsEmpty())
        return ClickControl(widget, MouseButton::Left, 2);
    const int index = EntryIndex(widget, step.text);
    if (index < 0)
        return "has no entry " + Quote(step.text);
    return ClickEntry(widget, index, MouseButton::Left, 2);
}

std::string RightClickControl(QWidget* widget, const DialogStep&) { return ClickControl(widget, MouseButton::Right); }

// Makes a table handler out of a function that acts on a widget. The control is looked up when the
// step runs, so one created by an earlier step is found; Act is not called without a widget, and
// its message gets the dialog's and control's names in front.
template <std::string (*Act)(QWidget*, const DialogStep&)>
std::string OnControl(CDialog& dialog, const DialogStep& step)
{
    CWnd* control = dialog.GetDlgItem(static_cast<int>(step.id));
    QWidget* widget = control ? control->m_hWnd : nullptr;
    const std::string failure = widget ? Act(widget, step) : "no such control";
    return failure.empty() ? failure : ControlName(dialog, step) + ": " + failure;
}

std::string RunRightClick(CDialog& dialog, const DialogStep& step)
{
    // An id of 0 means the dialog itself and not a control.
    if (step.id != 0)
        return OnControl<RightClickControl>(dialog, step);
    // Near the dialog's corner, where no control is.
    if (std::string why = ClickAt(dialog.m_hWnd, {2, 2}, MouseButton::Right); !why.empty())
        return DialogName(dialog) + ": " + why;
    return {};
}

// RunStep reads this table and the one of words with at(), which throws for a kind that is absent:
// a new kind of step needs an entry in both, and without a word it fails just when tracing is on.
const std::map<DialogStep::Kind, StepHandler> kStepHandlers = {
    {DialogStep::Set, OnControl<TypeText>},     {DialogStep::Check, OnControl<SetCheck>},
    {DialogStep::Select, OnControl<SelectEntry>}, {DialogStep::Click, OnControl<ClickButton>},
    {DialogStep::Expect, RunExpect},            {DialogStep::Wait, RunWait},
    {DialogStep::WaitUntil, RunWaitUntil},      {DialogStep::WaitUntilClosed, RunWait},
    {DialogStep::WaitUntilDone, RunWaitUntilDone}, {DialogStep::Snapshot, RunSnapshot},
    {DialogStep::RightClick, RunRightClick},    {DialogStep::DoubleClick, OnControl<DoubleClick>},
    {DialogStep::ExpectState, RunExpectState},
};

// The script's word of each step, for its echo.
const std::map<DialogStep::Kind, const char*> kStepWords = {
    {DialogStep::Set, "set"},         {DialogStep::Check, "check"},          {DialogStep::Select, "select"},
    {DialogStep::Click, "click"},     {DialogStep::Expect, "expect"},        {DialogStep::Wait, "wait"},
    {DialogStep::WaitUntil, "wait"},  {DialogStep::WaitUntilClosed, "wait"}, {DialogStep::WaitUntilDone, "wait"},
    {DialogStep::Snapshot, "snapshot"}, {DialogStep::RightClick, "right-click"}, {DialogStep::DoubleClick, "double-click"},
    {DialogStep::ExpectState, "expect-state"},
};
}  // namespace

void UiDriver::RunStep(CDialog& dialog, const DialogStep& step)
{
    // Echoed apart from the dialogs, boxes and commands, as each step is taken: a run can be timed from
    // a step (a Save click) to the next line.
    if (m_trace)
        std::fprintf(stderr, "[ui-step] %s %u\n", kStepWords.at(step.kind), step.id);
    // A failed step does not end the script: the steps after it still run, so the one that closes
    // the dialog is normally reached.
    if (const std::string failure = kStepHandlers.at(step.kind)(dialog, step); !failure.empty())
        Fail(failure);
}

}  // namespace tav::testing
