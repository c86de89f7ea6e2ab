#pragma once
class QWidget;

namespace tav::ui {

// The window that was active before a modal box or dialog is made active again once it has closed,
// as Windows gives the focus back to the owner (nothing happens when it is gone or hidden).
void ActivateAgain(QWidget* window);

}  // namespace tav::ui
