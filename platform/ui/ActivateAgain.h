#pragma once
class QWidget;
struct _XDisplay;

namespace tav::ui {

// Asks for the window to be the active one (on X without a window manager, gives it the keyboard
// focus at once). True when the X server tells the program later that it is.
bool Activate(QWidget* window);

// The window that was active before a modal box or dialog is made active again once it has closed,
// as Windows gives the focus back to the owner (nothing happens when it is gone or hidden).
void ActivateAgain(QWidget* window);

// The window to make active again after a modal box or dialog: the one active now, or the modal
// window's owner while none is shown active (a box that just closed has not had its owner's
// activation back from the display yet).
QWidget* ActiveWindowOr(QWidget* owner);

// The program's active window follows the X server's keyboard focus: when the toolkit has let its
// last window go while the server gives the keys to a window of the program (focus changes of a
// window manager around a box, told in an order the toolkit misreads), that window is active again.
void FollowTheServersFocus();

// True when a window manager runs on the X display (it names its window on the root window).
bool WindowManagerRuns(_XDisplay* display);

}  // namespace tav::ui
