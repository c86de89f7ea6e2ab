#pragma once
// Alt with a letter as Windows takes it: a letter that a menu or a control names (the toolkit's
// shortcut for its mnemonic) acts at once, as a click does; one that several shown and enabled
// buttons of a window name moves the focus to the next of them after the focus, in tab order and
// wrapping, and clicks nothing; one that names nothing beeps and types nothing. The menu keys too:
// Alt+Space and Alt+- open the window menus, Shift+F10 and the menu key the focused control's context
// menu, F10 selects the menu bar (in a dialog or box, its window menu); a menu opened by keys shows its
// first item marked. Enter on a grayed item ends the menu and runs nothing.

namespace tav::ui {

// Installed once, with the application.
void WatchMnemonicKeys();

// Held while a key opens a menu (a window menu, a context menu): the first menu shown meanwhile shows
// its first item marked, as a menu opened by keys does.
class MenuOpenedByKeys {
public:
    MenuOpenedByKeys();
    ~MenuOpenedByKeys();
    MenuOpenedByKeys(const MenuOpenedByKeys&) = delete;
    MenuOpenedByKeys& operator=(const MenuOpenedByKeys&) = delete;

    // Whether a menu showing now was opened by keys; only the first one shown meanwhile was.
    static bool Take();

private:
    static bool s_bOpening;
};

}  // namespace tav::ui
