#pragma once
#include <QPointer>
#include <memory>

class QWidget;
struct _XDisplay;

namespace tav::ui {

// Asks for the window to be the active one (on X without a window manager, gives it the keyboard
// focus at once). True when the X server tells the program later that it is.
bool Activate(QWidget* window);

// Whether the display's window is one the program still has (not one it has ended and deleted).
bool ProgramHasWindow(unsigned long id);

// The window active before a modal box or dialog, active again once it ends, as Windows gives the
// activation back to the owner: the one active when the run starts, or the run's owner while none is
// shown active (a box that just closed has not had its owner's activation back from the display yet).
// The moment the modal window stops blocking it, still shown, the window takes the keyboard focus
// from it: the keys typed as the modal window goes never reach a window outside the program (the
// window manager's frame left empty, the screen) while the display hands the focus on.
class ActiveAgainAfterModal {
public:
    explicit ActiveAgainAfterModal(QWidget* owner);
    ~ActiveAgainAfterModal();
    ActiveAgainAfterModal(const ActiveAgainAfterModal&) = delete;
    ActiveAgainAfterModal& operator=(const ActiveAgainAfterModal&) = delete;

    // The modal window has gone: the window is made active, and the call returns once the display
    // has told the program so (nothing happens when the window is gone or hidden).
    void Activate() const;

private:
    QPointer<QWidget> m_window;
    std::unique_ptr<QObject> m_focusWhenUnblocked;
};

// Hides a window of the program. Where it is the active one, the window that Windows activates next
// (its owner, else another shown window of the program) first takes the keyboard focus from it, as
// the window below a modal run does: the keys typed as the window goes reach that one, none the
// hidden window nor the screen.
void HideHandingTheFocusOn(QWidget* window);

// The program's active window follows the X server's keyboard focus: when the toolkit has let its
// last window go while the server gives the keys to a window of the program (focus changes of a
// window manager around a box, told in an order the toolkit misreads), that window is active again.
void FollowTheServersFocus();

// True when a window manager runs on the X display (it names its window on the root window).
bool WindowManagerRuns(_XDisplay* display);

}  // namespace tav::ui
