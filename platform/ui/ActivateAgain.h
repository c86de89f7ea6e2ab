#pragma once
class QWidget;
struct _XDisplay;

namespace tav::ui {

// The window that was active before a modal box or dialog is made active again once it has closed,
// as Windows gives the focus back to the owner (nothing happens when it is gone or hidden).
void ActivateAgain(QWidget* window);

// The window a modal box or dialog belongs to: its parent's window, else the shown main window.
QWidget* OwnerWindow(QWidget* modal);

// True when a window manager runs on the X display (it names its window on the root window).
bool WindowManagerRuns(_XDisplay* display);

}  // namespace tav::ui
