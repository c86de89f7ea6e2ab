#pragma once
// The window menu as Windows builds it from a window's style, and what its items do by default.
// A window with a minimize or maximize box has Restore, Move, Size, Minimize, Maximize, a line and
// Close, the items its style or state leaves no use for grayed; one without (a dialog, a box) has
// Move and Close, and Size between them when its frame can be sized.
#include "platform/ui/AfxConst.h"

class CMenu;
class QWidget;

namespace tav::ui {

// Appends the items of a window of this style to an empty menu.
void AppendWindowMenuItems(CMenu& menu, DWORD style);

// Grays the items that the window's style and state (normal, minimized, maximized) leave no use
// for and enables the others, as each opening of the menu does.
void ShowWindowMenuState(CMenu& menu, DWORD style, const QWidget& window);

// Move and Size from the keyboard: the arrows move the window (Size: the first arrow of a direction
// picks that border, the next ones move it) until Enter leaves it so or Escape puts it back; a click
// leaves it as it is. The keys meanwhile are the move's and go nowhere else.
void MoveByKeys(QWidget& window);
void SizeByKeys(QWidget& window);

}  // namespace tav::ui
