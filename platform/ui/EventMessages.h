#pragma once
// Toolkit input, painting and size events as the window messages they stand for, and the bridge
// that gives a control's events to the window object that subclassed it.
#include <QObject>
#include <vector>

#include "platform/ui/Wnd.h"

class QEvent;

namespace tav::ui {

struct EventMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The messages an event stands for (a key press with text gives WM_KEYDOWN and WM_CHAR); none for
// other events.
std::vector<EventMessage> MessagesOfEvent(QEvent* event, QWidget* widget);

// The Windows virtual-key code of a toolkit key (0 when there is none); keypad: typed on the keypad.
unsigned VirtualKeyOf(int qtKey, bool keypad = false);
// The key state as the key events told it: held down, and the toggle of lock keys.
bool IsKeyDown(unsigned vk);
bool IsKeyToggled(unsigned vk);

// Installed on every control: when the window object bound to the control handles one of the
// event's messages in its map, the message goes there and the control does not see the event,
// unless the handler called CWnd::Default.
class MessageBridge : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

enum class EventHandled { NoMessage, No, Yes };
// Sends the messages of the event to the window: every one when allMessages, else those it handles;
// a context-menu request goes to the nearest window up the parents that handles it. Tool tips
// follow the pointer. Yes when a message other than set-cursor and context-menu was sent.
EventHandled SendEventMessages(CWnd* wnd, QWidget* widget, QEvent* event, bool allMessages);

// Set by CWnd::Default while a bridged message is handled: the control handles the event too.
void RequestDefaultHandling();

}  // namespace tav::ui
