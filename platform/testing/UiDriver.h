#pragma once
// The scripted UI driver: tells what to do when a dialog template goes modal (set controls, tick
// boxes, pick entries, click buttons, by control id) and how to answer message boxes (matched by
// a part of their text). Every message box is recorded. A dialog, message box or file chooser that
// nothing expects is a failure at once: it is closed and reported instead of waiting for a user. An
// expectation never met is a failure when the driver goes, unless it was given as optional (for
// steps that a flow may or may not show). Once it drives a main loop, a run that reaches none of its
// remaining steps within the step time-out fails instead of idling for ever.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class QTimer;
class QWidget;
class CDialog;
class CMenu;
class CWinApp;
class CWnd;

namespace tav::testing {

// Any window of the program, modal or not: the visible top-level windows whose title is the text,
// and their children by control id (FindWindowById(FindTopWindow("t"), 1) ...); null when none.
CWnd* FindTopWindow(const CString& title);
CWnd* FindWindowById(CWnd* pParent, UINT nID);
// Saves a picture of the window as it is now (PNG); FALSE when it cannot.
BOOL SnapshotWindow(CWnd* pWnd, const CString& path);
// Saves a picture of the window with a popup menu open over it at a screen point, then closes the
// menu; FALSE when it cannot.
BOOL SnapshotPopupMenu(CWnd* pWnd, CMenu& menu, POINT screenPoint, const CString& path);

struct RecordedBox {
    CString text;
    CString caption;
    UINT type = 0;
    int answer = 0;
};

struct DialogStep {
    enum Kind {
        Set, Check, Select, Click, Expect, ExpectState, Wait, WaitUntil, WaitUntilClosed, WaitUntilDone, Snapshot,
        RightClick, DoubleClick
    } kind;
    UINT id = 0;
    CString text;
    int number = 0;
    std::function<bool()> done = nullptr;  // WaitUntilDone
    bool Waits() const { return kind == Wait || kind == WaitUntil || kind == WaitUntilClosed || kind == WaitUntilDone; }
};

// What to do in one modal run of a dialog template.
class DialogExpectation {
public:
    explicit DialogExpectation(UINT templateId) : m_templateId(templateId) {}
    DialogExpectation& Set(UINT id, const CString& text) { return Add({DialogStep::Set, id, text}); }
    DialogExpectation& Check(UINT id, int state) { return Add({DialogStep::Check, id, {}, state}); }
    // Entries showing the same text are told apart by their order: occurrence 1 is the second of them.
    DialogExpectation& Select(UINT id, const CString& entry, int occurrence = 0)
    {
        return Add({DialogStep::Select, id, entry, occurrence});
    }
    DialogExpectation& Click(UINT id) { return Add({DialogStep::Click, id, {}, 0}); }
    DialogExpectation& Expect(UINT id, const CString& text) { return Add({DialogStep::Expect, id, text}); }
    // The control must be in this state: "enabled", "disabled", "checked" or "unchecked".
    DialogExpectation& ExpectState(UINT id, const CString& state) { return Add({DialogStep::ExpectState, id, state}); }
    // Lets the dialog run (timers, posted messages) for up to ms milliseconds or until it ends.
    DialogExpectation& Wait(int ms) { return Add({DialogStep::Wait, 0, {}, ms}); }
    // Lets the dialog run until the control shows exactly the text or the dialog ends; a failure
    // when neither has happened after ms milliseconds.
    DialogExpectation& WaitUntil(int ms, UINT id, const CString& text) { return Add({DialogStep::WaitUntil, id, text, ms}); }
    // Lets the dialog run until it ends; a failure when it is still open after ms milliseconds.
    DialogExpectation& WaitUntilClosed(int ms) { return Add({DialogStep::WaitUntilClosed, 0, {}, ms}); }
    // Lets the dialog run until done() holds (a state the test knows of) or the dialog ends; a
    // failure when neither has happened after ms milliseconds.
    DialogExpectation& WaitUntil(int ms, std::function<bool()> done)
    {
        return Add({DialogStep::WaitUntilDone, 0, {}, ms, std::move(done)});
    }
    // Runs `act` once at this point of the dialog's run (a look at the dialog, or the hands' acts), then
    // goes on.
    DialogExpectation& Do(std::function<void()> act)
    {
        return WaitUntil(0, [act = std::move(act), done = false]() mutable {
            if (!done) act();
            done = true;
            return true;
        });
    }
    // Saves a picture of the dialog as it is now (PNG) to the path.
    DialogExpectation& Snapshot(const CString& path) { return Add({DialogStep::Snapshot, 0, path}); }
    // A right click on the control (its popup menu), or with no id on the dialog where no control
    // is (its window menu, if it has one).
    DialogExpectation& RightClick(UINT id = 0) { return Add({DialogStep::RightClick, id, {}}); }
    // A double click on the control, or on its entry of that text when one is given.
    DialogExpectation& DoubleClick(UINT id, const CString& entry = {}) { return Add({DialogStep::DoubleClick, id, entry}); }

    UINT TemplateId() const { return m_templateId; }
    const std::vector<DialogStep>& Steps() const { return m_steps; }

private:
    DialogExpectation& Add(DialogStep step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    UINT m_templateId;
    std::vector<DialogStep> m_steps;
};

class UiDriver {
public:
    using FailureHandler = std::function<void(const std::string& message)>;

    // Installs the driver's hooks in the window layer; the destructor puts back those it replaced.
    UiDriver();
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // The next modal run of the template (each expectation is used once, in the order given).
    DialogExpectation& OnDialog(UINT templateId, bool optional = false);
    // The next modal run of the template shows, and the keys typed ahead work it and end it (Keys.h).
    void OnDialogAnsweredByKeys(UINT templateId, bool optional = false);
    // The next message box whose text contains textPart gets the answer (IDOK, IDYES ...).
    void OnMessage(const CString& textPart, int answer, bool optional = false);
    // The next message box whose text contains textPart shows, and the keys typed ahead answer it
    // (Keys.h); it is recorded with the answer 0.
    void OnMessageAnsweredByKeys(const CString& textPart, bool optional = false);
    // The next file chooser returns the path; an empty path cancels it.
    void OnFileDialog(const CString& path, bool optional = false);
    // The next file chooser shows, and the keys typed ahead work it and end it (Keys.h).
    void OnFileDialogAnsweredByKeys(bool optional = false);
    // The next folder chooser returns the folder; an empty path cancels it.
    void OnFolderDialog(const CString& path, bool optional = false);
    // The next folder chooser shows, and the keys typed ahead work it and end it (Keys.h).
    void OnFolderDialogAnsweredByKeys(bool optional = false);
    // The next popup menu chooses the command (which must be there and enabled); 0 dismisses it.
    // Through the display server the menu shows and the command is clicked in it (0: Escape).
    void OnPopupMenu(UINT commandId, bool optional = false);
    // The next popup menu shows, and the keys or clicks given ahead choose in it or leave it (Keys.h).
    void OnPopupMenuAnsweredByKeys(bool optional = false);
    // Gives a command to the main window once the main loop runs, as a menu choice does (in the
    // order given): each once the one before has returned, what it posted has run and no dialog is
    // open. A command that nothing handles or that its update handler disables is a failure.
    void PostCommandWhenRunning(UINT commandId, bool optional = false);
    // In the same sequence: whether the main window would run the command (its menu item enabled or
    // greyed); the other state is a failure.
    void ExpectCommandStateWhenRunning(UINT commandId, bool enabled);
    // In the same sequence as the commands: a picture of the main window (PNG), and closing the
    // main window's active MDI child window as its close box does.
    void SnapshotMainWindowWhenRunning(const CString& path);
    void CloseChildWindowWhenRunning();
    // Also in that sequence: keys typed into the window that has the focus (Keys.h: characters as
    // they stand, keys by name such as "{PageDown}" or "{Ctrl+Home}"; an unknown name is a failure),
    // and a left click at a point of a window of the main window, named by the path of
    // control ids from the main window down ("23422/2": the part 2 of the window 23422).
    void TypeKeysWhenRunning(const CString& keys);
    void ClickWhenRunning(const CString& path, int x, int y);
    void RightClickWhenRunning(const CString& path, int x, int y);

    const std::vector<RecordedBox>& Messages() const { return m_messages; }
    const std::vector<std::string>& Failures() const { return m_failures; }
    // Expectations that were never used and were not optional, as readable lines.
    std::vector<std::string> Unused() const;
    // A failure listing the unused expectations, if there are any; the destructor checks too.
    void CheckAllUsed();

    // Where failures go besides Failures() (a test framework, or stderr and exit for a program).
    static void SetFailureHandler(FailureHandler handler);
    // Echoes every dialog, box, command and step, and the moves of a click on an entry, to stderr (for
    // whole-program runs).
    void SetTrace(bool trace);
    // The longest a driven main loop may go without reaching the next step (a `wait` step adds its
    // own time); then the run fails and its event loops end.
    static constexpr int kDefaultStepTimeoutMs = 60000;
    void SetStepTimeout(int ms) { m_stepTimeoutMs = ms; }

private:
    struct MessageExpectation {
        CString textPart;
        int answer;
        bool optional = false;
        bool used = false;
        bool byKeys = false;
    };
    struct ChooserExpectation {
        enum Kind { File, Folder } kind;
        CString path;
        bool optional = false;
        bool used = false;
        bool byKeys = false;
    };
    struct UsedDialog {
        DialogExpectation expectation;
        bool optional = false;
        bool used = false;
        bool byKeys = false;
    };
    struct CommandExpectation {
        enum Kind { Command, CommandState, Snapshot, CloseChild, Keys, Click, RightClick };
        UINT id;
        bool optional = false;
        bool used = false;
        Kind kind = Command;
        CString path = {};
        int x = 0, y = 0;
    };

    int AnswerMessage(const CString& text, const CString& caption, UINT type);
    int Answered(const RecordedBox& box);
    int LeftToKeys(const RecordedBox& box);
    void LeaveToKeys(QWidget* shown, const std::string& what, std::function<void()> close);
    void ClickBoxButton(const RecordedBox& box);
    static constexpr int kBoxLimitMs = 10000;
    void RunDialog(CDialog& dialog);
    void RunCommand(CWinApp& app, size_t index);
    void RunCommandWhenIdle(CWinApp& app, size_t index);
    void RunCommandStep(CWinApp& app, CommandExpectation& step);
    // A step was reached: the time-out starts again (longer by extraMs).
    void Progress(int extraMs = 0);
    void StepTimedOut();
    // The expectations not used yet, as readable lines (the optional ones too when withOptional).
    std::vector<std::string> Pending(bool withOptional) const;
    static std::string Joined(const std::vector<std::string>& lines);
    void MarkAllUsed();
    static std::string ClickAt(CWnd* mainWindow, const CString& path, int x, int y, bool right);
    void RunStep(CDialog& dialog, const DialogStep& step);
    // The answer for the next chooser of the kind; nothing for Cancel (and for an unexpected one).
    // `show` shows the chooser itself, for one left to the keys.
    std::optional<CString> AnswerChooser(ChooserExpectation::Kind kind, const std::function<std::optional<CString>()>& show);
    std::optional<UINT> AnswerPopupMenu(CMenu& menu);
    void ChooseInMenu(QWidget* menu, UINT id);
    void Fail(const std::string& message);
    void Trace(const std::string& line) const;

    struct SavedHooks;
    std::unique_ptr<SavedHooks> m_saved;
    std::vector<std::unique_ptr<UsedDialog>> m_dialogs;
    std::vector<MessageExpectation> m_messageAnswers;
    std::vector<ChooserExpectation> m_choosers;
    std::vector<CommandExpectation> m_commands;
    std::vector<CommandExpectation> m_menuChoices;
    std::vector<RecordedBox> m_messages;
    std::vector<std::string> m_failures;
    bool m_trace = false;
    int m_stepTimeoutMs = kDefaultStepTimeoutMs;
    int m_mainLoopLevel = 0;  // the event loop depth of the driven main loop, 0 before it runs
    std::unique_ptr<QTimer> m_watchdog;
};

}  // namespace tav::testing
