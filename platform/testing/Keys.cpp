#include "platform/testing/Keys.h"

#include "platform/testing/DisplayHands.h"
#include "platform/testing/DisplayInput.h"
#include "platform/ui/TypeAhead.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

// The toolkit's entry for keyboard input that a program makes (its own test library types through
// it): the event goes the way a key of the keyboard goes, so the modifier state and the shortcuts
// follow it.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorepeat = false, ushort count = 1);

namespace tav::testing {
namespace {
struct NamedKey {
    const char* name;
    int key;
    const char* text;  // the character the key types ("" for none)
};
const NamedKey kNamedKeys[] = {
    {"Enter", Qt::Key_Return, "\r"},  {"Escape", Qt::Key_Escape, ""},     {"Tab", Qt::Key_Tab, ""},
    {"Backspace", Qt::Key_Backspace, "\b"}, {"Delete", Qt::Key_Delete, ""}, {"Insert", Qt::Key_Insert, ""},
    {"Home", Qt::Key_Home, ""},       {"End", Qt::Key_End, ""},           {"PageUp", Qt::Key_PageUp, ""},
    {"PageDown", Qt::Key_PageDown, ""}, {"Up", Qt::Key_Up, ""},           {"Down", Qt::Key_Down, ""},
    {"Left", Qt::Key_Left, ""},       {"Right", Qt::Key_Right, ""},       {"Space", Qt::Key_Space, " "},
    {"Menu", Qt::Key_Menu, ""},
};
constexpr int kFunctionKeys = 12;

struct Modifier {
    const char* prefix;
    Qt::KeyboardModifier modifier;
    int key;
};
const Modifier kModifiers[] = {
    {"Ctrl+", Qt::ControlModifier, Qt::Key_Control},
    {"Shift+", Qt::ShiftModifier, Qt::Key_Shift},
    {"Alt+", Qt::AltModifier, Qt::Key_Alt},
};

Stroke OfCharacter(QChar c, Qt::KeyboardModifiers modifiers)
{
    // A letter's key is its capital; a Ctrl combination types no character of its own, an Alt one
    // carries its character as the keyboard gives it (for the mnemonic it may name).
    if (modifiers & Qt::ControlModifier)
        return {c.toUpper().unicode(), modifiers, QString()};
    if (modifiers & Qt::AltModifier)
        c = modifiers & Qt::ShiftModifier ? c.toUpper() : c.toLower();
    return {c.toUpper().unicode(), modifiers, QString(c)};
}

std::optional<Stroke> OfName(QString name)
{
    Qt::KeyboardModifiers modifiers;
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& m : kModifiers)
            if (name.startsWith(QLatin1String(m.prefix)) && name.size() > static_cast<int>(qstrlen(m.prefix))) {
                modifiers |= m.modifier;
                name.remove(0, static_cast<int>(qstrlen(m.prefix)));
                found = true;
            }
    }
    if (name.size() == 1 && modifiers != Qt::NoModifier)
        return OfCharacter(name[0], modifiers);
    if (name == QLatin1String("Tab") && (modifiers & Qt::ShiftModifier))
        return Stroke{Qt::Key_Backtab, modifiers, {}};
    for (const NamedKey& k : kNamedKeys)
        if (name == QLatin1String(k.name))
            return Stroke{k.key, modifiers, QString::fromLatin1(k.text)};
    bool number = false;
    const int f = name.startsWith(QLatin1Char('F')) ? name.mid(1).toInt(&number) : 0;
    if (number && f >= 1 && f <= kFunctionKeys && name == QStringLiteral("F%1").arg(f))
        return Stroke{Qt::Key_F1 + f - 1, modifiers, {}};
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<Stroke>> ParseKeys(const CString& keys, std::string& error)
{
    const QString text = QString::fromUtf8(keys.c_str());
    std::vector<Stroke> strokes;
    for (int i = 0; i < text.size();) {
        if (text[i] != QLatin1Char('{')) {
            strokes.push_back(OfCharacter(text[i++], Qt::NoModifier));
            continue;
        }
        if (text.mid(i, 3) == QLatin1String("{{}")) {
            strokes.push_back(OfCharacter(QLatin1Char('{'), Qt::NoModifier));
            i += 3;
            continue;
        }
        const int end = text.indexOf(QLatin1Char('}'), i);
        if (end < 0) {
            error = "'{' without '}' in \"" + keys.str() + "\"";
            return std::nullopt;
        }
        const std::optional<Stroke> stroke = OfName(text.mid(i + 1, end - i - 1));
        if (!stroke) {
            error = "unknown key " + text.mid(i, end - i + 1).toStdString();
            return std::nullopt;
        }
        strokes.push_back(*stroke);
        i = end + 1;
    }
    return strokes;
}

namespace {

// The window of the widget that has the focus; the focus may move between keys.
QWindow* FocusWindow()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->window()->windowHandle() : nullptr;
}

void Send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (QWindow* window = FocusWindow())
        qt_handleKeyEvent(window, type, key, modifiers, text);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The modifier keys go down first and up last, as a hand types a combination.
void Type(const Stroke& s)
{
    Qt::KeyboardModifiers held;
    for (const Modifier& m : kModifiers)
        if (s.modifiers & m.modifier) {
            held |= m.modifier;
            Send(QEvent::KeyPress, m.key, held, {});
        }
    Send(QEvent::KeyPress, s.key, s.modifiers, s.text);
    Send(QEvent::KeyRelease, s.key, s.modifiers, s.text);
    for (auto m = std::rbegin(kModifiers); m != std::rend(kModifiers); ++m)
        if (s.modifiers & m->modifier) {
            held &= ~m->modifier;
            Send(QEvent::KeyRelease, m->key, held, {});
        }
}

// The strokes not given yet.
std::deque<Stroke> g_waiting;

// One stroke; "" once the program has handled it.
std::string GiveOne(const Stroke& s)
{
    if (DisplayHandsOn())
        return DisplayType({s});
    if (!FocusWindow())
        return "no window has the focus";
    Type(s);
    return {};
}

// The popup menu, box or dialog left to the keys that takes them now: a menu once it is open, a box
// once it is the active window.
QWidget* OpenForKeys()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->property(kAnsweredByKeys).toBool() ? popup : nullptr;
    QWidget* shown = QApplication::activeModalWidget();
    return shown && shown->property(kAnsweredByKeys).toBool() && QApplication::activeWindow() == shown ? shown : nullptr;
}

std::string GiveWaiting(QWidget* box);

// Gives an input; the strokes waiting do not wait for it to return when it opens a menu, box or
// dialog left to the keys: they go on from its loop once it takes them, until it is answered.
std::string GiveOpening(QWidget* box, const std::function<std::string()>& give)
{
    std::string inBox;
    bool giving = false;
    QTimer look;  // whether the input opened such a window
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* shown = OpenForKeys();
        if (giving || g_waiting.empty() || !shown || shown == box)
            return;
        giving = true;
        inBox = GiveWaiting(shown);
        giving = false;
    });
    look.start(10);
    const std::string why = give();
    look.stop();
    return why.empty() ? inBox : why;
}

// Gives the strokes waiting, one by one, within the menu, box or dialog given (null: the program's own
// loop) while it shows and is not answered.
std::string GiveWaiting(QWidget* box)
{
    const QPointer<QWidget> runsIn = box;
    while (!g_waiting.empty() && (!box || (runsIn && runsIn->isVisible() && !ui::ModalRunAnswered()))) {
        const Stroke s = g_waiting.front();
        g_waiting.pop_front();
        if (std::string why = GiveOpening(box, [&s] { return GiveOne(s); }); !why.empty()) {
            g_waiting.clear();
            return why;
        }
    }
    return {};
}

bool TypeStrokes(const std::vector<Stroke>& strokes, std::string& error)
{
    // The window the last step activated may not know it yet: the toolkit tells it after the
    // events already posted.
    QCoreApplication::processEvents();
    if (DisplayHandsTypeAhead()) {
        error = DisplayType(strokes);
        return error.empty();
    }
    if (!DisplayHandsOn() && !FocusWindow()) {
        error = "no window has the focus";
        return false;
    }
    g_waiting.insert(g_waiting.end(), strokes.begin(), strokes.end());
    error = GiveWaiting(nullptr);
    return error.empty();
}
}  // namespace

std::string KeysError(const CString& keys)
{
    std::string error;
    return ParseKeys(keys, error) ? std::string() : error;
}

bool GiveThenTypeKeys(const std::function<std::string()>& give, const CString& keys, std::string& error)
{
    const std::optional<std::vector<Stroke>> strokes = ParseKeys(keys, error);
    if (!strokes)
        return false;
    g_waiting.insert(g_waiting.end(), strokes->begin(), strokes->end());
    error = GiveOpening(nullptr, give);
    if (error.empty())
        error = GiveWaiting(nullptr);
    g_waiting.clear();
    return error.empty();
}

bool TypeKeys(const CString& keys, std::string& error)
{
    const std::optional<std::vector<Stroke>> strokes = ParseKeys(keys, error);
    return strokes && TypeStrokes(*strokes, error);
}

bool TypeText(const CString& text, std::string& error)
{
    QString characters = QString::fromUtf8(text.c_str());
    characters.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::vector<Stroke> strokes;
    for (QChar c : characters)
        strokes.push_back(c == QLatin1Char('\n') ? Stroke{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")}
                                                  : OfCharacter(c, Qt::NoModifier));
    return TypeStrokes(strokes, error);
}

}  // namespace tav::testing
