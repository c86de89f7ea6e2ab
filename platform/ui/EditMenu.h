#pragma once
// The context menu of an edit field (an edit, a combo box's edit, a multi-line edit) as Windows'
// edits show it: Undo, a line, Cut, Copy, Paste, Delete, a line, Select All, each grayed when it can
// do nothing there (nothing to undo, no selection, a read-only field, nothing to paste, all selected).

namespace tav::ui {

// Installed once, with the application.
void WatchEditMenus();

}  // namespace tav::ui
