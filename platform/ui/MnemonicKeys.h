#pragma once
// Alt with a letter as Windows takes it: a letter that a menu or a control names (the toolkit's
// shortcut for its mnemonic) acts at once, as a click does; one that several shown and enabled
// buttons of a window name moves the focus to the next of them after the focus, in tab order and
// wrapping, and clicks nothing; one that names nothing beeps and types nothing.

namespace tav::ui {

// Installed once, with the application.
void WatchMnemonicKeys();

}  // namespace tav::ui
