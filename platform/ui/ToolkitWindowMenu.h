#pragma once
// The window menu of a window the toolkit makes (a message box, a file or folder chooser), as Windows
// gives its boxes one: Move, then Close. Close answers as the box's Cancel or its only button (a box
// with neither, Yes/No, has it grayed) and as the chooser's Cancel. Move moves the window by the
// arrow keys until Enter leaves it there or Escape puts it back.

class QDialog;

namespace tav::ui {

// Shows the menu at the window's top left corner and does what is chosen in it.
void TrackToolkitWindowMenu(QDialog& dialog);

}  // namespace tav::ui
