#pragma once
// The keys a script types: characters as they stand, and keys by name in braces: {Enter}, {Escape},
// {Tab}, {Backspace}, {Delete}, {Insert}, {Home}, {End}, {PageUp}, {PageDown}, {Up}, {Down},
// {Left}, {Right}, {Space}, {Menu} (the menu key), {F1} to {F12}, and {{} for a "{". Ctrl+, Shift+ and Alt+ before a name or a
// character hold those keys down while it is typed: {Ctrl+Home}, {Shift+Tab}, {Ctrl+Shift+End},
// {Ctrl+C}.
#include <functional>
#include <string>

#include "platform/base/String.h"

namespace tav::testing {

// "" when every key of the text is known, else what is wrong with it.
std::string KeysError(const CString& keys);

// Types the keys into the window that has the focus as the keyboard does (the key state and the
// shortcuts see them). False with the error, typing nothing, when a key is not known or no window
// has the focus. The keys after one that opens a message box or a dialog left to the keys (UiDriver's
// OnMessageAnsweredByKeys, OnDialogAnsweredByKeys) are typed ahead, as a typist's keys reach a busy program: through the
// display hands in bursts they are all sent at once; at a hand's pace, and with the toolkit's events,
// they go on into the box once it shows active, and those after the key that answers it once it has
// gone.
bool TypeKeys(const CString& keys, std::string& error);
// Gives an input (a click), then types the keys as TypeKeys types them: those after an input that
// opens a popup menu, box or dialog left to the keys go on into it once it shows, those after the key
// that answers it once it has gone. (Through the display hands in bursts, UserHands.h gives both in
// one burst.)
bool GiveThenTypeKeys(const std::function<std::string()>& give, const CString& keys, std::string& error);
// Types the text's characters as they stand (braces too); a line break is Enter.
bool TypeText(const CString& text, std::string& error);

// The property of a message box or dialog that the keys answer (set by the UI driver).
constexpr char kAnsweredByKeys[] = "tavolenAnsweredByKeys";

}  // namespace tav::testing
