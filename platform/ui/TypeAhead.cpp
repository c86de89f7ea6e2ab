#include "platform/ui/TypeAhead.h"

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <map>
#include <variant>
#include <vector>

#include "platform/ui/ActivateAgain.h"

// The toolkit's own entry for the events of the display, before they reach any window: the one
// place where a key can wait for the window that will read it.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <xcb/xcb.h>

namespace tav::ui {
namespace {
using SystemEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;
using KeyEvent = QWindowSystemInterfacePrivate::KeyEvent;
using MouseEvent = QWindowSystemInterfacePrivate::MouseEvent;
using ContextMenuEvent = QWindowSystemInterfacePrivate::ContextMenuEvent;

// A key as the display gave it, without the window it was meant for.
struct HeldKey {
    unsigned long timestamp;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode, virtualKey, nativeModifiers;
    QString text;
    bool repeat;
    ushort count;
};

// The window that reads a key now: the one that has the focus, else the modal one, else any shown.
QWindow* ReaderNow()
{
    if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return focus;
    if (QWindow* modal = QGuiApplication::modalWindow())
        return modal;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const auto shown = std::find_if(windows.begin(), windows.end(), [](QWindow* window) { return window->handle() && window->isVisible(); });
    return shown == windows.end() ? nullptr : *shown;
}

class KeyQueue : public QWindowSystemEventHandler {
public:
    // Installed as the application starts, for its life.
    static KeyQueue& Get()
    {
        static KeyQueue* queue = [] {
            auto* made = new KeyQueue;
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(made);
            return made;
        }();
        return *queue;
    }

    bool Waiting() const { return !m_held.empty(); }
    // The innermost modal run is answered: its caller does not have it back yet.
    bool Closing() const { return !runs.empty() && runs.back(); }

    // The modal runs, from the outermost: whether each is answered and its caller does not have it
    // back yet.
    std::vector<bool> runs;

    bool sendEvent(SystemEvent* event) override
    {
        // The display's request for a context menu made of the menu key: the key itself asks, in its
        // place among the keys (MnemonicKeys.h).
        if (event->type == QWindowSystemInterfacePrivate::ContextMenu && !static_cast<ContextMenuEvent*>(event)->mouseTriggered)
            return true;
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            auto* key = static_cast<KeyEvent*>(event);
            // Read for a window hidden or ended since (a modeless one gone with the focus): the key is
            // the window's that reads keys now.
            if (!key->window || !key->window->isVisible())
                key->window = ReaderNow();
            if (Waits(key->window)) {
                Hold(*key);
                return true;
            }
            Delivered(*key);
        }
        // A click keeps its place among the keys: behind those held, and behind the answer of a box
        // that its caller does not have back yet.
        if (event->type == QWindowSystemInterfacePrivate::Mouse && (!m_held.empty() || Closing())) {
            m_held.push_back(*static_cast<MouseEvent*>(event));
            return true;
        }
        const bool sent = QWindowSystemEventHandler::sendEvent(event);
        if (!m_held.empty())
            ReleaseLater();
        return sent;
    }

    // The keys held go out from the loop that runs next, once a window takes them.
    void ReleaseLater()
    {
        if (m_releasePosted || !qApp)
            return;
        m_releasePosted = true;
        QTimer::singleShot(0, qApp, [this] {
            m_releasePosted = false;
            Release();
        });
    }

private:
    // A window takes keys while it is shown and no modal window blocks it.
    static bool TakesKeys(QWindow* window)
    {
        return window && window->isVisible() && !QGuiApplicationPrivate::instance()->isWindowBlocked(window);
    }
    // Keys wait behind the keys held, while the innermost modal run is closing, and while one runs for
    // a window that does not take them (its owner, blocked by it, or the box itself once answered).
    bool Waits(QWindow* window) const { return !m_held.empty() || Closing() || (!runs.empty() && !TakesKeys(window)); }

    void Hold(const KeyEvent& key)
    {
        // A key let go whose press did not wait went to a window that took it: nothing waits for it.
        if (key.keyType == QEvent::KeyRelease && std::none_of(m_held.begin(), m_held.end(), [&key](const Held& held) {
                const auto* press = std::get_if<HeldKey>(&held);
                return press && press->type == QEvent::KeyPress && press->key == key.key;
            }))
            return;
        m_held.push_back(HeldKey{key.timestamp, key.keyType, key.key, key.modifiers, key.nativeScanCode, key.nativeVirtualKey,
                          key.nativeModifiers, key.unicode, key.repeat, key.repeatCount});
    }

    void Delivered(const KeyEvent& key)
    {
        if (key.keyType == QEvent::KeyPress)
            m_pressedIn[key.key] = key.window;
    }

    // In the order given, each key to the window that has the focus as it is read, each click to its
    // window if that takes input then (a click on a window that a new box blocks goes nowhere).
    void Release()
    {
        while (!m_held.empty() && !Closing()) {
            if (auto* click = std::get_if<MouseEvent>(&m_held.front())) {
                MouseEvent mouse = *click;
                m_held.pop_front();
                if (TakesKeys(mouse.window))
                    QWindowSystemEventHandler::sendEvent(&mouse);
                continue;
            }
            QWindow* target = QGuiApplication::focusWindow();
            if (!TakesKeys(target))
                return;
            const HeldKey held = std::get<HeldKey>(m_held.front());
            m_held.pop_front();
            // A key let go whose press went to another window (the one that answered a box) is
            // nothing to this one.
            if (held.type == QEvent::KeyRelease && m_pressedIn[held.key] != target)
                continue;
            KeyEvent key(target, held.timestamp, held.type, held.key, held.modifiers, held.scanCode, held.virtualKey,
                         held.nativeModifiers, held.text, held.repeat, held.count);
            Delivered(key);
            QWindowSystemEventHandler::sendEvent(&key);
        }
    }

    using Held = std::variant<HeldKey, MouseEvent>;
    std::deque<Held> m_held;
    std::map<int, QPointer<QWindow>> m_pressedIn;  // the window each key's last press went to
    bool m_releasePosted = false;
};

// The display gives a key to the window that had the focus when it took the key; the program may read
// it only once that window is gone (a box or chooser ended and deleted, a popup menu deleted), and the
// toolkit drops a key for a window it no longer has. The key is the program's all the same, as on
// Windows: it goes to the window that reads keys now, and from there where the held keys go.
class KeysOfGoneWindows : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const int kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);  // a release has the same layout
        QWindow* reader = ProgramHasWindow(key->event) ? nullptr : ReaderNow();
        if (reader)
            key->event = static_cast<xcb_window_t>(reader->winId());
        return false;
    }
};

// The keys of windows hidden or gone find their window from the start, before any box is held.
void ReadKeysOfGoneWindows()
{
    QCoreApplication::instance()->installNativeEventFilter(new KeysOfGoneWindows);
    KeyQueue::Get();
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(ReadKeysOfGoneWindows)

TypeAheadModal::TypeAheadModal() : m_nDepth(KeyQueue::Get().runs.size())
{
    KeyQueue::Get().runs.push_back(false);
}

TypeAheadModal::~TypeAheadModal()
{
    KeyQueue& queue = KeyQueue::Get();
    queue.runs.resize(m_nDepth);
    queue.ReleaseLater();
}

bool ModalRunAnswered() { return KeyQueue::Get().Closing(); }

bool KeysWaiting() { return KeyQueue::Get().Waiting(); }

void TypeAheadModal::Answered() { KeyQueue::Get().runs[m_nDepth] = true; }

int RunHeldModal(QDialog& dialog, QWidget* owner)
{
    TypeAheadModal typeAhead;
    const ActiveAgainAfterModal activeAgain(owner);
    QObject::connect(&dialog, &QDialog::finished, [&typeAhead] { typeAhead.Answered(); });
    const int result = dialog.exec();
    typeAhead.Answered();
    activeAgain.Activate();
    return result;
}

}  // namespace tav::ui
