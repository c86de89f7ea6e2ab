#include "platform/testing/DisplayHands.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/testing/DisplayInput.h"
#include "platform/ui/ActivateAgain.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TypeAhead.h"

// Xlib after the toolkit: its macros (KeyPress, None, Bool ...) would break the toolkit's headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tav::testing {
namespace {
// The longest the server, the window manager or a state that input brings about is waited for.
constexpr int kStartLimitMs = 30000;
constexpr int kStateLimitMs = 10000;
constexpr const char* kScreen = "1280x1024x24";

DisplayHandsOptions g_options;
bool g_on = false;
pid_t g_server = -1;
pid_t g_windowManager = -1;
std::thread g_heldFreed;  // lets a held window manager or server go on
int g_holdServerAtPress = 0;  // milliseconds the server is held at the next press, for the tests
std::string g_serverLog;
Display* g_display = nullptr;
Window g_markWindow = 0;
Atom g_markAtom = 0;
unsigned long g_marksSent = 0;
unsigned long g_marksSeen = 0;
int g_inputOpcode = -1;  // the server's XInput extension, through which the toolkit reads the mouse
unsigned long g_inputSent = 0;  // keys and buttons given
unsigned long g_inputSeen = 0;  // keys and buttons the program read

// --- The server and the window manager ---

// Runs the program with its output in the log; the child ends with this process.
pid_t Spawn(std::vector<std::string> args, int keepFd, const std::string& log)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd)
            close(fd);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

std::string ReadLog(const std::string& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text.size() > 400 ? text.substr(text.size() - 400) : text;
}

void End(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Why the child is gone ("" while it runs).
std::string Gone(pid_t& pid, const std::string& name, const std::string& log)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return {};
    pid = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return name + " is missing (scripts/setup.sh installs it)";
    return name + " ended at its start: " + ReadLog(log);
}

// The server writes its display number to the descriptor once it takes connections.
std::string StartServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe for Xvfb";
    g_serverLog = "/tmp/tav-xvfb-" + std::to_string(getpid()) + ".log";
    g_server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", kScreen, "-nolisten", "tcp", "-noreset"},
                     fds[1], g_serverLog);
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, kStartLimitMs) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        const std::string why = Gone(g_server, "Xvfb", g_serverLog);
        End(g_server);
        return why.empty() ? "Xvfb did not start: " + ReadLog(g_serverLog) : why;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return {};
}

// Whether the window manager has taken a window mapped now and shown it. A window manager that has
// just claimed the screen may still drop the first windows it is asked to map, so the window is
// asked again until it shows.
bool WindowManagerShowsWindows(Display* display)
{
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XWindowAttributes attributes{};
    QElapsedTimer clock;
    clock.start();
    do {
        XMapWindow(display, probe);
        XSync(display, False);
        usleep(10000);
        XGetWindowAttributes(display, probe, &attributes);
    } while (attributes.map_state != IsViewable && clock.elapsed() < kStartLimitMs);
    XDestroyWindow(display, probe);
    XSync(display, False);
    return attributes.map_state == IsViewable;
}

// The window manager's settings as the system gives them, but for the binding of Alt+Space to its own
// menu of the window: as on Windows, that key opens the window menu of the program's active window.
// The settings' file, "" where the system has none.
std::string SettingsWithoutItsWindowMenuKey()
{
    std::ifstream system("/etc/xdg/openbox/rc.xml");
    std::string text((std::istreambuf_iterator<char>(system)), std::istreambuf_iterator<char>());
    if (text.empty())
        return {};
    const std::string binding = "<keybind key=\"A-space\">", end = "</keybind>";
    if (const size_t at = text.find(binding); at != std::string::npos)
        text.erase(at, text.find(end, at) + end.size() - at);
    const std::string path = "/tmp/tav-openbox-" + std::to_string(getpid()) + ".xml";
    std::ofstream(path) << text;
    return path;
}

std::string StartWindowManager()
{
    const std::string log = "/tmp/tav-openbox-" + std::to_string(getpid()) + ".log";
    const std::string settings = SettingsWithoutItsWindowMenuKey();
    std::vector<std::string> command = {"openbox", "--sm-disable"};
    if (!settings.empty())
        command.insert(command.end(), {"--config-file", settings});
    g_windowManager = Spawn(command, -1, log);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "cannot connect to Xvfb";
    QElapsedTimer clock;
    clock.start();
    std::string why;
    while (!ui::WindowManagerRuns(display) && why.empty()) {
        why = Gone(g_windowManager, "openbox", log);
        if (why.empty() && clock.elapsed() > kStartLimitMs)
            why = "openbox did not take the screen: " + ReadLog(log);
        usleep(10000);
    }
    if (why.empty() && !WindowManagerShowsWindows(display))
        why = "openbox shows no window: " + ReadLog(log);
    XCloseDisplay(display);
    unlink(log.c_str());
    if (!settings.empty())
        unlink(settings.c_str());
    return why;
}

// --- Knowing that the program has handled what was sent ---

// A key or button event the program reads, as the core protocol or the XInput extension brings it.
bool IsKeyOrButton(const xcb_generic_event_t* event)
{
    const int type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE || type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE)
        return true;
    if (type != XCB_GE_GENERIC)
        return false;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    constexpr int kFirstKeyOrButton = 2, kLastKeyOrButton = 5;  // XI_KeyPress ... XI_ButtonRelease
    if (generic->extension != g_inputOpcode || generic->event_type < kFirstKeyOrButton || generic->event_type > kLastKeyOrButton)
        return false;
    // The program hears a press from the device that made it and from the master device that it
    // moves: the master's (another device than its source) is counted.
    // In the extension's device event as the connection hands it over: the fields after the first 32
    // bytes stand 4 bytes later, behind the full sequence number it puts at 32.
    constexpr size_t kDeviceAt = 10, kSourceAt = 56;
    uint16_t device = 0, source = 0;
    std::memcpy(&device, reinterpret_cast<const char*>(event) + kDeviceAt, sizeof device);
    std::memcpy(&source, reinterpret_cast<const char*>(event) + kSourceAt, sizeof source);
    return device != source;
}

// Counts the keys and buttons the program reads, and the marks: a mark sent after the input comes
// back to the program after it, once the input that goes to it directly has come (a window manager
// may hold a click a moment before it lets it go on).
class MarkFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if (IsKeyOrButton(event))
            ++g_inputSeen;
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        auto* client = static_cast<xcb_client_message_event_t*>(message);
        if (client->type != g_markAtom)
            return false;
        g_marksSeen = std::max<unsigned long>(g_marksSeen, client->data.data32[0]);
        return true;
    }
};

// The modal dialog that the input of the hand's current call goes to. Once it has ended, the hand
// waits no longer: what its end posted (a command that opens the dialog again) runs from the loop
// that is then running, as for a user, not from inside the hand's wait while the ended dialog is still
// on the screen.
class InputScope {
public:
    explicit InputScope(QWidget* window) : m_previous(s_current)
    {
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandle(window));
        m_dialog = dialog && dialog->IsModalRunning() ? window : nullptr;
        m_watched = m_dialog != nullptr;
        s_current = this;
    }
    ~InputScope() { s_current = m_previous; }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

    static bool DialogEnded()
    {
        if (!s_current || !s_current->m_watched)
            return false;
        auto* dialog = s_current->m_dialog ? dynamic_cast<CDialog*>(CWnd::FromHandle(s_current->m_dialog)) : nullptr;
        return !dialog || !dialog->IsModalRunning();
    }

private:
    static inline InputScope* s_current = nullptr;
    InputScope* m_previous;
    QPointer<QWidget> m_dialog;
    bool m_watched = false;
};

// Stops the process for the milliseconds given, as a busy machine does; false when it cannot be.
bool Hold(pid_t process, int milliseconds)
{
    if (g_heldFreed.joinable())
        g_heldFreed.join();
    if (kill(process, SIGSTOP) != 0)
        return false;
    g_heldFreed = std::thread([process, milliseconds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        kill(process, SIGCONT);
    });
    return true;
}

// Processes events until done() holds; false when it still does not after the limit.
bool WaitUntil(const std::function<bool()>& done, int limitMs = kStateLimitMs)
{
    QTimer wake;  // the wait looks again now and then when no event comes
    wake.start(50);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Waits until the server has done what the program asked of it so far (the focus it gave a window).
void ProgramsRequestsDone()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Waits until the program has read every event sent so far (keys typed ahead given to a window) and
// handled it with what it posted, and the server has done what the program asked of it meanwhile.
void Settle()
{
    ProgramsRequestsDone();
    XEvent mark{};
    mark.xclient.type = ClientMessage;
    mark.xclient.window = g_markWindow;
    mark.xclient.message_type = g_markAtom;
    mark.xclient.format = 32;
    mark.xclient.data.l[0] = static_cast<long>(++g_marksSent);
    XSendEvent(g_display, g_markWindow, False, NoEventMask, &mark);
    XFlush(g_display);
    const unsigned long sent = g_marksSent;
    const auto handled = [sent] { return g_marksSeen >= sent && g_inputSeen >= g_inputSent && !ui::KeysWaiting(); };
    // An input the program never gets (a key while no window of it has the focus) is waited for once.
    if (!WaitUntil([&handled] { return handled() || InputScope::DialogEnded(); }))
        g_inputSeen = g_inputSent;
    if (InputScope::DialogEnded())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The values of a window's property of 32-bit items (atoms, numbers); nothing when the window has none.
std::optional<std::vector<unsigned long>> WindowProperty(Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_display, window, property, 0, 64, False, AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
        type == None) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> values(items, items + (format == 32 ? count : 0));
    XFree(data);
    return values;
}

// Whether a window of the program was shown, moved, sized or changed its state since the window
// manager last caught up: the manager may still move it.
bool g_windowsChanged = true;

class WindowWatch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::WindowStateChange || type == QEvent::Move || type == QEvent::Resize) &&
            object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            g_windowsChanged = true;
        return false;
    }
};

// Waits until the window manager has done what the program asked of it so far (a window maximized
// after it was shown, which the manager then moves): asked for a window's frame extents after the
// program's requests, the manager answers once it has handled them. The program then reads what the
// manager did to its windows.
void WindowManagerCaughtUp()
{
    if (!g_options.windowManager || !g_windowsChanged)
        return;
    g_windowsChanged = false;
    ProgramsRequestsDone();
    const Atom extents = XInternAtom(g_display, "_NET_FRAME_EXTENTS", False);
    XDeleteProperty(g_display, g_markWindow, extents);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = g_markWindow;
    request.xclient.message_type = XInternAtom(g_display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(g_display, DefaultRootWindow(g_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(g_display);
    WaitUntil([extents] { return WindowProperty(g_markWindow, extents).has_value(); });
    Settle();
}

// After an input, what the program did with it has come back: a window it activated has the focus.
void AtRest()
{
    Settle();
    Settle();
    if (std::getenv("TAVOLEN_HANDS_TRACE")) {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(g_display, &window, &revert);
        QWidget* focus = QApplication::focusWidget();
        std::fprintf(stderr, "[display-hands] at rest: keyboard focus on window %lx, the program's focus %s in \"%s\" (%lu keys and buttons given, %lu read)\n",
                     window, focus ? focus->objectName().toStdString().c_str() : "-",
                     focus ? focus->window()->windowTitle().toStdString().c_str() : "-", g_inputSent, g_inputSeen);
    }
}

// --- The hand: keys and buttons held ---

std::set<unsigned> g_keysHeld;
std::set<unsigned> g_buttonsHeld;

// At a hand's pace each event is handled before the next; in a burst they go out together.
void Sent()
{
    if (g_options.pace == Pace::Hand)
        Settle();
    else
        XFlush(g_display);
}

// `delayMs`: the server takes the key that much later than what the hands sent before.
void Key(unsigned keycode, bool down, unsigned long delayMs = CurrentTime)
{
    if (!down && !g_keysHeld.erase(keycode))
        return;  // let go already, when a box it opened was answered
    if (down)
        g_keysHeld.insert(keycode);
    XTestFakeKeyEvent(g_display, keycode, down, delayMs);
    ++g_inputSent;
    Sent();
}

void Button(unsigned button, bool down)
{
    if (!down && !g_buttonsHeld.erase(button))
        return;
    if (down)
        g_buttonsHeld.insert(button);
    if (down && g_holdServerAtPress > 0)
        Hold(g_server, std::exchange(g_holdServerAtPress, 0));
    XTestFakeButtonEvent(g_display, button, down, CurrentTime);
    ++g_inputSent;
    Sent();
}

void MoveTo(const QPoint& root)
{
    XTestFakeMotionEvent(g_display, -1, root.x(), root.y(), CurrentTime);
    Sent();
}

// A key or button still down (its press opened a box that is being answered) is let go first.
void LetGo()
{
    for (unsigned button : std::set<unsigned>(g_buttonsHeld))
        Button(button, false);
    for (auto key = g_keysHeld.rbegin(); key != g_keysHeld.rend(); key = g_keysHeld.rbegin())
        Key(*key, false);
    Settle();
}

// --- The mouse ---

QPoint g_lastPress(-10000, -10000);
QElapsedTimer g_sinceLastPress;

// Whether the window manager shows the window maximized.
bool ShownMaximized(QWindow* window)
{
    const std::optional<std::vector<unsigned long>> state =
        WindowProperty(static_cast<Window>(window->winId()), XInternAtom(g_display, "_NET_WM_STATE", False));
    const Atom maximized = XInternAtom(g_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    return state && std::find(state->begin(), state->end(), maximized) != state->end();
}

// Whether the window is where the program asked for it: a window manager maximizes a window some
// time after it shows it, and the eye waits until it has.
bool PlacedAsAsked(QWidget* top)
{
    return !g_options.windowManager || !top->isMaximized() || ShownMaximized(top->windowHandle());
}

// The point of the widget on the screen, as the server places its window now (a window manager
// may have moved it); nothing when its window is not shown.
std::optional<QPoint> OnScreen(QWidget* widget, const QPoint& point)
{
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    WindowManagerCaughtUp();
    if (!handle || !WaitUntil([handle, top] { return handle->isExposed() && PlacedAsAsked(top); }))
        return std::nullopt;
    const QPoint at = widget->mapTo(top, point);
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(g_display, static_cast<Window>(handle->winId()), DefaultRootWindow(g_display), at.x(), at.y(),
                               &x, &y, &child))
        return std::nullopt;
    return QPoint(x, y);
}

// The window of the screen that holds the window: a window manager's frame, or the window itself.
Window TopOf(Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    while (XQueryTree(g_display, window, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        window = parent;
    }
    return window;
}

// Whether the widget's window is the one seen at the point of the screen: a box just closed may
// still cover it a moment (its frame goes when the window manager has seen it go). The hand waits
// until the eye sees the control.
bool SeenAt(QWidget* widget, const QPoint& root)
{
    const Window screen = DefaultRootWindow(g_display);
    int x = 0, y = 0;
    Window top = 0;
    XTranslateCoordinates(g_display, screen, screen, root.x(), root.y(), &x, &y, &top);
    return top == TopOf(static_cast<Window>(widget->window()->windowHandle()->winId()));
}

// A press near the last one soon after it would make a double click: the hand moves away first.
void AwayFromLastPress(const QPoint& root)
{
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const QPoint offset = root - g_lastPress;
    if (std::max(std::abs(offset.x()), std::abs(offset.y())) > distance || !g_sinceLastPress.isValid() ||
        g_sinceLastPress.elapsed() > 2 * QGuiApplication::styleHints()->mouseDoubleClickInterval())
        return;
    const int step = 2 * distance + 2;
    MoveTo(root + QPoint(root.x() >= step ? -step : step, 0));
    Settle();
}

// The server stamps a press with its time when it reads it, which under load may be well after it was
// sent: the time since the last press counts from when the program had it.
void Pressed(const QPoint& root)
{
    g_lastPress = root;
    g_sinceLastPress.start();
}

// The hand goes to the point of the control once the eye sees the control there: the point on the
// screen, or none when the control's window is not shown.
std::optional<QPoint> HandOver(QWidget* widget, const QPoint& point)
{
    const std::optional<QPoint> root = OnScreen(widget, point);
    if (!root)
        return root;
    WaitUntil([&] { return SeenAt(widget, *root); });
    AwayFromLastPress(*root);
    MoveTo(*root);
    return root;
}

unsigned ButtonNumber(Qt::MouseButton button) { return button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1; }

std::string NotShown(QWidget* widget) { return "its window " + widget->window()->windowTitle().toStdString() + " is not shown"; }

// --- The keyboard ---

struct KeyOfSymbol {
    unsigned keycode;
    bool shift;
};

// A keycode that types no symbol, bound to the symbol (a character the layout lacks).
unsigned SpareKeycodeFor(KeySym symbol)
{
    static std::map<KeySym, unsigned> bound;
    static std::vector<unsigned> spares;
    static size_t next = 0;
    if (auto found = bound.find(symbol); found != bound.end())
        return found->second;
    if (spares.empty()) {
        int first = 0, last = 0, perKeycode = 0;
        XDisplayKeycodes(g_display, &first, &last);
        KeySym* map = XGetKeyboardMapping(g_display, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
        for (int keycode = last; keycode >= first && spares.size() < 8; --keycode) {
            const KeySym* syms = map + (keycode - first) * perKeycode;
            if (std::all_of(syms, syms + perKeycode, [](KeySym s) { return s == NoSymbol; }))
                spares.push_back(static_cast<unsigned>(keycode));
        }
        XFree(map);
        if (spares.empty())
            return 0;
    }
    const unsigned keycode = spares[next++ % spares.size()];
    std::erase_if(bound, [keycode](const auto& entry) { return entry.second == keycode; });
    KeySym syms[2] = {symbol, symbol};
    XChangeKeyboardMapping(g_display, static_cast<int>(keycode), 2, syms, 1);
    XSync(g_display, False);
    Settle();  // the program reads the new map before the key
    bound[symbol] = keycode;
    return keycode;
}

KeyOfSymbol KeyOf(KeySym symbol)
{
    const KeyCode keycode = XKeysymToKeycode(g_display, symbol);
    if (keycode != 0) {
        if (XkbKeycodeToKeysym(g_display, keycode, 0, 0) == symbol)
            return {keycode, false};
        if (XkbKeycodeToKeysym(g_display, keycode, 0, 1) == symbol)
            return {keycode, true};
    }
    return {SpareKeycodeFor(symbol), false};
}

const std::map<int, KeySym> kNamedSymbols = {
    {Qt::Key_Return, XK_Return},   {Qt::Key_Enter, XK_KP_Enter}, {Qt::Key_Escape, XK_Escape},
    {Qt::Key_Tab, XK_Tab},         {Qt::Key_Backtab, XK_Tab},    {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Delete, XK_Delete},   {Qt::Key_Insert, XK_Insert},  {Qt::Key_Home, XK_Home},
    {Qt::Key_End, XK_End},         {Qt::Key_PageUp, XK_Prior},   {Qt::Key_PageDown, XK_Next},
    {Qt::Key_Up, XK_Up},           {Qt::Key_Down, XK_Down},      {Qt::Key_Left, XK_Left},
    {Qt::Key_Right, XK_Right},     {Qt::Key_Space, XK_space},    {Qt::Key_Menu, XK_Menu},
};

KeySym SymbolOf(const Stroke& s)
{
    if (auto named = kNamedSymbols.find(s.key); named != kNamedSymbols.end())
        return named->second;
    if (s.key >= Qt::Key_F1 && s.key <= Qt::Key_F12)
        return XK_F1 + static_cast<KeySym>(s.key - Qt::Key_F1);
    // A character as it stands; with Ctrl or Alt (no text) the key's own small letter.
    const QChar c = s.text.isEmpty() ? QChar(s.key).toLower() : s.text[0];
    if (c == QLatin1Char('\t'))
        return XK_Tab;
    return c.unicode() < 0x100 ? static_cast<KeySym>(c.unicode()) : 0x01000000 | c.unicode();
}

struct ModifierKey {
    Qt::KeyboardModifier modifier;
    KeySym symbol;
};
const ModifierKey kModifierKeys[] = {
    {Qt::ControlModifier, XK_Control_L},
    {Qt::ShiftModifier, XK_Shift_L},
    {Qt::AltModifier, XK_Alt_L},
};

// The modifier keys go down first and up last, as a hand types a combination; a character the
// layout types with Shift gets it.
std::string Type(const Stroke& s)
{
    const KeyOfSymbol key = KeyOf(SymbolOf(s));
    if (key.keycode == 0)
        return "no key types \"" + s.text.toStdString() + "\"";
    Qt::KeyboardModifiers modifiers = s.modifiers;
    if (key.shift)
        modifiers |= Qt::ShiftModifier;
    std::vector<unsigned> held;
    // A stroke's first key comes the typist's interval after the stroke before.
    unsigned long delay = g_options.keyMs;
    for (const ModifierKey& m : kModifierKeys)
        if (modifiers & m.modifier) {
            held.push_back(XKeysymToKeycode(g_display, m.symbol));
            Key(held.back(), true, std::exchange(delay, CurrentTime));
        }
    Key(key.keycode, true, delay);
    Key(key.keycode, false);
    for (auto m = held.rbegin(); m != held.rend(); ++m)
        Key(*m, false);
    return {};
}

// The keys go to the window that has the keyboard focus on the server: the program's window, once
// it has been told it is active (after a box closes, its owner gets it back).
bool KeyboardFocusHere()
{
    QWindow* focus = QGuiApplication::focusWindow();
    // An open list takes the keys by grabbing the keyboard; the server's focus stays on the window
    // that opened it.
    if (QApplication::activePopupWidget() && QApplication::activeWindow())
        focus = QApplication::activeWindow()->windowHandle();
    if (!focus)
        return false;
    Window window = 0;
    int revert = 0;
    XGetInputFocus(g_display, &window, &revert);
    return window == static_cast<Window>(focus->winId());
}
}  // namespace

std::optional<DisplayHandsOptions> TakeDisplayHandsOptions(int& argc, char** argv)
{
    std::optional<DisplayHandsOptions> options;
    bool windowManager = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--display-hands=burst" || arg == "--display-hands=pace")
            options = DisplayHandsOptions{arg.ends_with("burst") ? Pace::Burst : Pace::Hand, false};
        else if (arg == "--display-hands=60ms")
            options = DisplayHandsOptions{Pace::Burst, false, 60};
        else if (arg == "--window-manager")
            windowManager = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (options)
        options->windowManager = windowManager;
    return options;
}

std::string StartDisplay(const DisplayHandsOptions& options)
{
    g_options = options;
    std::string why = StartServer();
    if (why.empty() && options.windowManager)
        why = StartWindowManager();
    if (!why.empty()) {
        StopDisplay();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return why;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_XCB_GL_INTEGRATION", "none", 1);
    return {};
}

std::string OpenDisplayHands(Pace pace)
{
    if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return "the program does not run on an X server (QT_QPA_PLATFORM=xcb)";
    g_display = XOpenDisplay(nullptr);
    if (!g_display)
        return "cannot connect to the X server";
    g_options.pace = pace;
    g_options.windowManager = ui::WindowManagerRuns(g_display);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(g_display, &event, &error, &major, &minor))
        return "the X server has no XTEST extension";
    int firstEvent = 0, firstError = 0;
    if (!XQueryExtension(g_display, "XInputExtension", &g_inputOpcode, &firstEvent, &firstError))
        g_inputOpcode = -1;
    // A hand taps its keys: at a hand's pace a key goes up only once the program has handled its
    // press, which a busy program may take longer with than the server waits before it repeats a key.
    XAutoRepeatOff(g_display);
    g_markAtom = XInternAtom(g_display, "_TAVOLEN_HANDS_MARK", False);
    auto* marks = new QWindow;  // never shown: the marks' address, for the application's life
    marks->create();
    g_markWindow = static_cast<Window>(marks->winId());
    qApp->installNativeEventFilter(new MarkFilter);
    qApp->installEventFilter(new WindowWatch);
    g_on = true;
    Settle();
    return {};
}

void StopDisplay()
{
    if (g_heldFreed.joinable())
        g_heldFreed.join();
    if (g_display) {
        XCloseDisplay(g_display);
        g_display = nullptr;
    }
    g_on = false;
    End(g_windowManager);
    End(g_server);
    if (!g_serverLog.empty())
        unlink(g_serverLog.c_str());
}

bool DisplayHandsOn() { return g_on; }

DisplayHandsOptions DisplayHandsMode() { return g_options; }

bool DisplayHandsTypeAhead() { return g_on && g_options.pace != Pace::Hand; }

std::string DisplayClick(QWidget* widget, const QPoint& point, Qt::MouseButton button, int clicks)
{
    const InputScope scope(widget->window());
    LetGo();
    const std::optional<QPoint> root = HandOver(widget, point);
    if (!root)
        return NotShown(widget);
    if (std::getenv("TAVOLEN_HANDS_TRACE"))
        std::fprintf(stderr, "[display-hands] click on control %s at %d,%d\n", widget->objectName().toStdString().c_str(), root->x(),
                     root->y());
    for (int i = 0; i < clicks; ++i) {
        Button(ButtonNumber(button), true);
        Button(ButtonNumber(button), false);
    }
    AtRest();
    Pressed(*root);
    return {};
}

std::string DisplayDrag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    const InputScope scope(widget->window());
    LetGo();
    const std::optional<QPoint> start = OnScreen(widget, from), end = OnScreen(widget, to);
    if (!start || !end)
        return NotShown(widget);
    AwayFromLastPress(*start);
    MoveTo(*start);
    Button(1, true);
    MoveTo(*end);
    Button(1, false);
    AtRest();
    Pressed(*start);
    return {};
}

std::string DisplayWheel(QWidget* widget, const QPoint& point, bool up)
{
    const InputScope scope(widget->window());
    LetGo();
    const std::optional<QPoint> root = OnScreen(widget, point);
    if (!root)
        return NotShown(widget);
    MoveTo(*root);
    Button(up ? 4 : 5, true);
    Button(up ? 4 : 5, false);
    AtRest();
    return {};
}

std::string DisplayType(const std::vector<Stroke>& strokes)
{
    const InputScope scope(QApplication::activeWindow());
    LetGo();
    for (size_t i = 0; i < strokes.size(); ++i) {
        // The eye sees where the focus is before the keys, and at a hand's pace before each of them
        // (a box that one opened has closed and its owner has the focus back).
        if ((i == 0 || g_options.pace == Pace::Hand) && !WaitUntil(KeyboardFocusHere))
            return "no window of the program has the keyboard focus";
        if (std::string why = Type(strokes[i]); !why.empty())
            return why;
    }
    AtRest();
    return {};
}

std::string DisplayTypeThenClick(const std::vector<Stroke>& strokes, QWidget* widget, const QPoint& point)
{
    const InputScope scope(QApplication::activeWindow());
    LetGo();
    const std::optional<QPoint> root = HandOver(widget, point);
    if (!root)
        return NotShown(widget);
    if (!WaitUntil(KeyboardFocusHere))
        return "no window of the program has the keyboard focus";
    for (const Stroke& s : strokes)
        if (std::string why = Type(s); !why.empty())
            return why;
    Button(1, true);
    Button(1, false);
    AtRest();
    Pressed(*root);
    return {};
}

std::string DisplayClickThenType(QWidget* widget, const QPoint& point, Qt::MouseButton button, const std::vector<Stroke>& strokes)
{
    const InputScope scope(widget->window());
    LetGo();
    const std::optional<QPoint> root = HandOver(widget, point);
    if (!root)
        return NotShown(widget);
    Button(ButtonNumber(button), true);
    Button(ButtonNumber(button), false);
    for (const Stroke& s : strokes)
        if (std::string why = Type(s); !why.empty())
            return why;
    AtRest();
    Pressed(*root);
    return {};
}

// Another program's window shows and takes the keyboard until the program has seen that none of its
// windows is active, then goes: the window manager gives the focus back to the window, or the hands do.
std::string TakeTheFocusAwayAndBack(QWidget* window)
{
    const InputScope scope(window);
    LetGo();
    const Window other = XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 40, 40, 0, 0, 0);
    XMapWindow(g_display, other);
    XSync(g_display, False);
    if (!g_options.windowManager)
        XSetInputFocus(g_display, other, RevertToParent, CurrentTime);
    XFlush(g_display);
    const bool away = WaitUntil([] { return !QApplication::activeWindow(); });
    XDestroyWindow(g_display, other);
    if (!g_options.windowManager)
        XSetInputFocus(g_display, static_cast<Window>(window->windowHandle()->winId()), RevertToParent, CurrentTime);
    XFlush(g_display);
    if (!away)
        return "the program keeps an active window while another program's window has the keyboard";
    if (!WaitUntil(KeyboardFocusHere))
        return "no window of the program has the keyboard focus";
    AtRest();
    return {};
}

// The server tells the window it lost the keyboard focus, which it keeps (focus changes read out of
// their order); the hands return once the program has read it and done what it does then.
std::string TellTheFocusGoneOnly(QWidget* window)
{
    const InputScope scope(window);
    LetGo();
    bool toldNone = false;
    const QMetaObject::Connection watch = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [&toldNone](QWindow* now) {
        toldNone = toldNone || !now;
    });
    XEvent out{};
    out.xfocus.type = FocusOut;
    out.xfocus.window = static_cast<Window>(window->windowHandle()->winId());
    out.xfocus.mode = NotifyNormal;
    out.xfocus.detail = NotifyNonlinear;
    XSendEvent(g_display, out.xfocus.window, False, FocusChangeMask, &out);
    XFlush(g_display);
    const bool read = WaitUntil([&toldNone] { return toldNone; });
    QObject::disconnect(watch);
    if (!read)
        return "the program keeps its active window after it was told the focus is gone";
    AtRest();
    return {};
}

std::string HoldTheWindowManager(int milliseconds)
{
    if (g_windowManager <= 0)
        return "no window manager runs";
    return Hold(g_windowManager, milliseconds) ? "" : "the window manager cannot be held";
}

std::string HoldTheServerAtTheNextPress(int milliseconds)
{
    if (g_server <= 0)
        return "no display server runs";
    g_holdServerAtPress = milliseconds;
    return {};
}

}  // namespace tav::testing
