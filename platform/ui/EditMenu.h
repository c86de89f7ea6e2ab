#pragma once
// The context menu of an edit as Windows gives it, for a right click and for the keyboard's request
// alike: Undo, Cut, Copy, Paste, Delete and Select All, each with its letter and grayed where it
// cannot act. A date picker has none.

namespace tav::ui {

// Installed once, with the application.
void WatchEditMenus();

}  // namespace tav::ui
