#pragma once
// A user's hands: mouse and key input given to the toolkit at a control's place on its window, the
// way the mouse and the keyboard give it, so that the control changes and notifies as it does for
// a user. A click first makes its window the active one, as the window manager does. Each function
// returns "" when the input was given, else why a user could not give it there: the control is
// hidden or disabled, another window covers it, or the entry is not on the screen.
#include <functional>
#include <string>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/Wnd.h"

namespace tav::testing {

enum class MouseButton { Left, Right };

// A click (clicks = 2: a double click) at a point of the window, in its client coordinates.
std::string ClickAt(HWND window, POINT point, MouseButton button = MouseButton::Left, int clicks = 1);
// The same at the middle of the control.
std::string ClickControl(HWND control, MouseButton button = MouseButton::Left, int clicks = 1);

// A drag with the left button: pressed at a point of the window (client coordinates), moved with the
// button held to another point and released there.
std::string DragAt(HWND window, POINT from, POINT to);

// One notch of the mouse wheel at a point of the window (client coordinates), away from the user
// (up) or towards.
std::string TurnWheel(HWND window, POINT point, bool up);

// The position of the entry showing the text (case ignored) in a list box, list control (first
// column) or combo box; -1 when there is none. Of several entries showing it, the occurrence-th
// (counted from 0).
int EntryIndex(HWND control, const CString& text, int occurrence = 0);
// A click on an entry of a list box or list control, scrolled into view by the list's scroll bar
// first; of a combo box, by opening its list with a click and clicking the entry there.
std::string ClickEntry(HWND control, int index, MouseButton button = MouseButton::Left, int clicks = 1);

// Told of the moves a click on an entry is made of, as each is made ("list opened", "click on entry
// 12"), so that a run can be timed from the click itself; none by default.
void SetEntryMovesEcho(std::function<void(const std::string& move)> echo);

// The keys, then a click at a point of the window (client coordinates), as a fast hand gives them:
// through the display hands in bursts both are sent before the program reads the first key (the
// click's place is seen before); else the keys are typed as TypeKeys types them, then the click.
std::string TypeKeysThenClick(const CString& keys, HWND window, POINT point);

// A click at a point of the window (client coordinates), then the keys, as a fast hand gives them:
// through the display hands in bursts both are sent before the program reads the click; else, and
// where a window manager runs (it holds a click a moment, and keys sent meanwhile overtake it), the
// keys go on into a popup menu or box that the click opened and that is left to the keys (UiDriver)
// once it shows, and the rest once it has gone.
std::string ClickThenTypeKeys(HWND window, POINT point, MouseButton button, const CString& keys);

// A click into an edit (or a combo box's edit field), its whole text selected by the keyboard and
// the text typed over it (a line break as Enter).
std::string TypeInto(HWND control, const CString& text);

}  // namespace tav::testing
