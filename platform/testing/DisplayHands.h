#pragma once
// Hands that pass through the display server.
//
// Usage: run a GUI test program (one linked with the testing main) with
//     --display-hands=burst|pace|60ms [--window-manager]
// It starts an X server of its own (Xvfb, and openbox with --window-manager), runs the program under
// test on it (the toolkit's xcb platform, chosen before the application exists), and every input of
// UserHands.h and Keys.h (ClickAt, ClickControl, DragAt, ClickEntry, TypeInto, TypeKeys, TypeText),
// of the UI driver's dialog steps and of UI scripts goes through the server's XTEST extension at the
// control's place on the screen, as a mouse and a keyboard give it:
//   burst  every event of one call is sent, then flushed: the program finds them queued, as a busy
//          program finds a fast typist's keys;
//   pace   each event is handled by the program before the next is sent;
//   60ms   as burst, but the server takes each key 60 ms after the one before, whether or not the
//          program has read it (a quick typist).
// Message boxes and dialogs are real windows: the UI driver answers a box with a real click on its
// button once the box shows active. A key or button still held when a new input starts (a press that
// opened a box) is let go first, as a hand lets go before it moves on. As a user looks before they
// act, a click waits until its control's window is the one seen at its point (a closed box's frame
// may linger), until the window manager has carried out what the program asked of it (a window moved or
// maximized) and until a window the program maximized is shown maximized, and keys wait until a window
// of the program has the keyboard focus (at a hand's pace before each key). Where the server cannot start, every test of the program skips with the reason. Without the option the hands give the toolkit its events directly.
// A program run under a UI script (UiScript.h) takes its pace from TAVOLEN_DISPLAY_HANDS ("burst" or
// "pace") and gives its input through the server that DISPLAY names, started by whoever starts the
// program (display-server, DisplayServerMain.cpp, starts one as a test program's own is started).
// In CMake, tavolen_display_hands_test(<test program> FILTER <gtest filter> RUNS wm_pace nowm_burst ...)
// adds such runs to CTest. TAVOLEN_HANDS_TRACE=1 echoes each click and where the keyboard focus is
// after each input.
#include <optional>
#include <string>

class QWidget;

namespace tav::testing {

enum class Pace { Burst, Hand };

struct DisplayHandsOptions {
    Pace pace = Pace::Hand;
    bool windowManager = false;
    // In bursts, the milliseconds each key reaches the server after the one before (0: at once), as a
    // quick typist's keys come while the program works.
    unsigned long keyMs = 0;
};

// Takes the options out of the command line; nothing when the program runs without them.
std::optional<DisplayHandsOptions> TakeDisplayHandsOptions(int& argc, char** argv);

// Before the toolkit application exists: starts the server (and the window manager) and points the
// toolkit at it. "" when it runs, else why it cannot.
std::string StartDisplay(const DisplayHandsOptions& options);
// Once the application exists: the hands' own connection to the server that DISPLAY names, at the
// pace given (whether a window manager runs there is seen on the server). "" or why not.
std::string OpenDisplayHands(Pace pace);
// Ends the window manager and the server.
void StopDisplay();

// True while the hands go through the display server.
bool DisplayHandsOn();
// True while they type ahead of the program (in bursts or at 60 ms a key): a box that a key opens
// takes the keys queued after it.
bool DisplayHandsTypeAhead();
// How the hands go: their pace, and whether a window manager runs.
DisplayHandsOptions DisplayHandsMode();

// Another program's window takes the keyboard until the program has seen that none of its windows is
// active, then goes, and the window has the focus again. "" or why not.
std::string TakeTheFocusAwayAndBack(QWidget* window);
// The window is told that it lost the keyboard focus while the server keeps the focus there (focus
// changes read out of their order); "" once the program has let its active window go, or why not.
std::string TellTheFocusGoneOnly(QWidget* window);

// The window manager is busy for the milliseconds given: what it is asked meanwhile (a window's move,
// a click it holds before letting it go on) is carried out late. "" or why not.
std::string HoldTheWindowManager(int milliseconds);
// The display server is busy for the milliseconds given from the hands' next press on: the press is
// read, and stamped with the server's time, that late. "" or why not.
std::string HoldTheServerAtTheNextPress(int milliseconds);

}  // namespace tav::testing
