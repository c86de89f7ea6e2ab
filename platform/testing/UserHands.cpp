#include "platform/testing/UserHands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "platform/testing/DisplayHands.h"
#include "platform/testing/DisplayInput.h"
#include "platform/testing/Keys.h"
#include "platform/ui/UiHooks.h"

// The toolkit's entry for mouse input that a program makes (its own test library clicks through
// it): the event goes the way a click of the mouse goes, to the widget under the point.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace tav::testing {
namespace {
// The longest a state that input brings about (an active window, an open list) is waited for.
constexpr int kStateTimeoutMs = 10000;
// The longest text typed key by key; a longer one is pasted.
constexpr int kLongestTyped = 4000;

QString Q(const CString& s) { return QString::fromUtf8(s.c_str()); }

std::string Title(QWidget* window) { return "\"" + window->windowTitle().toStdString() + "\""; }

bool WaitFor(const std::function<bool()>& done)
{
    ui::PumpEventsFor(kStateTimeoutMs, done);
    return done();
}

// A click makes its window the active one, as the window manager does.
std::string Activate(QWidget* window)
{
    if (DisplayHandsOn())
        return {};  // the click itself does, through the display server
    if (QApplication::activeWindow() == window || (window->windowFlags() & Qt::Popup) == Qt::Popup)
        return {};
    window->activateWindow();
    if (!WaitFor([window] { return QApplication::activeWindow() == window; }))
        return "its window " + Title(window) + " does not become active";
    return {};
}

// Why a click at the point of the widget would not reach it; empty when it would.
std::string Unreachable(QWidget* widget, const QPoint& point)
{
    if (!widget->isVisible())
        return "is hidden";
    if (!widget->isEnabled())
        return "is disabled";
    QWidget* window = widget->window();
    if (!window->windowHandle())
        return "its window is not shown";
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // A click beside an open menu closes it and goes on to the window under it.
        const bool besideMenu = qobject_cast<QMenu*>(popup) && !popup->geometry().contains(widget->mapToGlobal(point));
        if (popup != window && !besideMenu)
            return "is covered by an open list or menu";
    } else if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        return "is covered by the window " + Title(modal);
    }
    if (!widget->rect().contains(point))
        return "has no point " + std::to_string(point.x()) + "," + std::to_string(point.y());
    QWidget* hit = window->childAt(widget->mapTo(window, point));
    if (widget != window && hit != widget && !widget->isAncestorOf(hit))
        return hit ? "is covered there by control " + hit->objectName().toStdString() : "is out of view there";
    return {};
}

// Timestamps of the clicks: far apart, so that two clicks never make a double click by chance.
int NextTimestamp(int step)
{
    static int timestamp = 0;
    timestamp += step;
    return timestamp;
}

void Send(QWidget* window, const QPoint& at, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
          int timestamp)
{
    QWindow* handle = window->windowHandle();
    qt_handleMouseEvent(handle, at, handle->mapToGlobal(at), state, button, type, Qt::NoModifier, timestamp);
    // What a press brings about settles before the release. What a release posts (a command after a
    // dialog's end) runs from the event loop that is then running, not from inside the click.
    if (type == QEvent::MouseButtonPress)
        QApplication::processEvents();
}

std::string Click(QWidget* widget, const QPoint& point, MouseButton which, int clicks)
{
    if (std::string why = Unreachable(widget, point); !why.empty())
        return why;
    const Qt::MouseButton button = which == MouseButton::Right ? Qt::RightButton : Qt::LeftButton;
    if (DisplayHandsOn())
        return DisplayClick(widget, point, button, clicks);
    QWidget* window = widget->window();
    if (std::string why = Activate(window); !why.empty())
        return why;
    const QPoint at = widget->mapTo(window, point);
    int timestamp = NextTimestamp(10 * QApplication::doubleClickInterval());
    const QPointer<QWidget> alive(window);
    for (int i = 0; i < clicks && alive && window->windowHandle(); ++i, ++timestamp) {
        Send(window, at, button, button, QEvent::MouseButtonPress, timestamp);
        // A press that opens a modal window comes back only when that window has closed.
        if (alive && window->windowHandle())
            Send(window, at, Qt::NoButton, button, QEvent::MouseButtonRelease, timestamp);
    }
    NextTimestamp(10 * QApplication::doubleClickInterval());
    return {};
}

// Where a user clicks a control: a check box or radio button on its box, anything else in its middle.
QPoint Place(QWidget* control)
{
    const bool check = qobject_cast<QCheckBox*>(control) != nullptr;
    if (!check && !qobject_cast<QRadioButton*>(control))
        return control->rect().center();
    QStyleOptionButton option;
    option.initFrom(control);
    option.text = static_cast<QAbstractButton*>(control)->text();
    const auto box = check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
    return control->style()->subElementRect(box, &option, control).center();
}

std::function<void(const std::string&)>& EntryMovesEcho()
{
    static std::function<void(const std::string&)> echo;
    return echo;
}

void Echo(const std::string& move)
{
    if (EntryMovesEcho()) EntryMovesEcho()(move);
}

// The scroll bar as its style draws it now.
QStyleOptionSlider SliderOption(QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return option;
}

// Presses the left button at one point of the widget, moves to the other and lets go there.
std::string Drag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    if (std::string why = Unreachable(widget, from); !why.empty())
        return why;
    if (DisplayHandsOn())
        return DisplayDrag(widget, from, to);
    QWidget* window = widget->window();
    const int timestamp = NextTimestamp(10 * QApplication::doubleClickInterval());
    Send(window, widget->mapTo(window, from), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, timestamp);
    Send(window, widget->mapTo(window, to), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, timestamp + 1);
    Send(window, widget->mapTo(window, to), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, timestamp + 2);
    QApplication::processEvents();
    return {};
}

// A row pages away is reached as a hand reaches it: the scroll bar's slider dragged to the row's share
// of the list, the page areas clicked from there. None is dragged when the row is near.
std::string DragSliderTowards(QAbstractItemView* view, QScrollBar* bar, const QModelIndex& index)
{
    constexpr int kNearPages = 3;
    const int rows = view->model()->rowCount(view->rootIndex());
    const QRect row = view->visualRect(index);
    if (rows < 2 || !bar->isVisible() || std::abs(row.center().y()) < kNearPages * view->viewport()->height())
        return {};
    const QStyleOptionSlider option = SliderOption(bar);
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    if (slider.height() < 2 || groove.height() <= slider.height())
        return {};
    const int target = static_cast<int>(static_cast<qint64>(bar->maximum() - bar->minimum()) * index.row() / (rows - 1)) + bar->minimum();
    const int top = groove.top() + QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), target,
                                                                   groove.height() - slider.height());
    return Drag(bar, slider.center(), QPoint(slider.center().x(), top + slider.height() / 2));
}

// One notch of the wheel over a point of the widget, away from the user (up) or towards.
std::string Wheel(QWidget* widget, const QPoint& point, bool up)
{
    if (DisplayHandsOn())
        return DisplayWheel(widget, point, up);
    QWheelEvent wheel(point, widget->mapToGlobal(point), {}, QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    QApplication::processEvents();
    return {};
}

// Scrolls the view by clicks on its vertical scroll bar's page areas until the row's middle shows.
std::string ScrollIntoView(QAbstractItemView* view, const QModelIndex& index)
{
    QWidget* viewport = view->viewport();
    QScrollBar* bar = view->verticalScrollBar();
    if (std::string why = DragSliderTowards(view, bar, index); !why.empty())
        return "its scroll bar " + why;
    for (int clicks = 0; clicks <= view->model()->rowCount(); ++clicks) {
        const QRect row = view->visualRect(index);
        if (viewport->rect().contains(QPoint(viewport->rect().center().x(), row.center().y())))
            return {};
        if (!bar->isVisible()) {
            // A list without a scroll bar of its own (an open combo box list) turns with the wheel.
            if (std::string why = Wheel(viewport, viewport->rect().center(), row.center().y() < 0); !why.empty())
                return why;
            continue;
        }
        const QStyleOptionSlider option = SliderOption(bar);
        // The page area beside the slider, or the arrow when the slider leaves no room for it.
        const bool up = row.center().y() < 0;
        QRect area = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                  up ? QStyle::SC_ScrollBarSubPage : QStyle::SC_ScrollBarAddPage, bar);
        if (area.width() < 2 || area.height() < 2)
            area = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                up ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine, bar);
        if (area.isEmpty())
            break;
        if (std::string why = Click(bar, area.center(), MouseButton::Left, 1); !why.empty())
            return "its scroll bar " + why;
    }
    return "entry " + std::to_string(index.row()) + " is out of view (" + (bar->isVisible() ? "the scroll bar" : "the wheel") +
           " stops at " + std::to_string(bar->value()) + " of " + std::to_string(bar->maximum()) + ")";
}

std::string ClickRow(QAbstractItemView* view, int index, MouseButton button, int clicks)
{
    const QModelIndex entry = view->model()->index(index, 0, view->rootIndex());
    if (!entry.isValid())
        return "has no entry " + std::to_string(index);
    if (std::string why = ScrollIntoView(view, entry); !why.empty())
        return why;
    QWidget* viewport = view->viewport();
    const QRect shown = view->visualRect(entry) & viewport->rect();
    Echo("click on entry " + std::to_string(index));
    return Click(viewport, shown.center(), button, clicks);
}

std::string ChooseInCombo(QComboBox* combo, int index)
{
    if (index < 0 || index >= combo->count())
        return "has no entry " + std::to_string(index);
    // A click on the arrow opens the list (of an editable box too).
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.subControls = QStyle::SC_All;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    Echo("click on the list's arrow");
    if (std::string why = Click(combo, arrow.center(), MouseButton::Left, 1); !why.empty())
        return why;
    QAbstractItemView* list = combo->view();
    if (!WaitFor([list] { return list->isVisible(); }))
        return "does not open its list";
    Echo("list opened");
    if (std::string why = ClickRow(list, index, MouseButton::Left, 1); !why.empty()) {
        combo->hidePopup();
        return "list: " + why;
    }
    if (!WaitFor([list] { return !list->isVisible(); }))
        return "keeps its list open after the click on entry " + std::to_string(index);
    return {};
}
}  // namespace

void SetEntryMovesEcho(std::function<void(const std::string&)> echo) { EntryMovesEcho() = std::move(echo); }

std::string ClickAt(HWND window, POINT point, MouseButton button, int clicks)
{
    if (!window)
        return "no such window";
    return Click(window, QPoint(point.x, point.y), button, clicks);
}

std::string DragAt(HWND window, POINT from, POINT to)
{
    if (!window)
        return "no such window";
    const QPoint start(from.x, from.y);
    if (std::string why = Unreachable(window, start); !why.empty())
        return why;
    if (DisplayHandsOn())
        return DisplayDrag(window, start, QPoint(to.x, to.y));
    QWidget* top = window->window();
    if (std::string why = Activate(top); !why.empty())
        return why;
    const QPoint a = window->mapTo(top, start), b = window->mapTo(top, QPoint(to.x, to.y));
    const int timestamp = NextTimestamp(10 * QApplication::doubleClickInterval());
    const QPointer<QWidget> alive(top);
    Send(top, a, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, timestamp);
    Send(top, a, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, timestamp + 1);
    if (alive && top->windowHandle())
        Send(top, b, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, timestamp + 2);
    if (alive && top->windowHandle())
        Send(top, b, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, timestamp + 3);
    NextTimestamp(10 * QApplication::doubleClickInterval());
    return {};
}

std::string TurnWheel(HWND window, POINT point, bool up)
{
    if (!window)
        return "no such window";
    const QPoint at(point.x, point.y);
    if (std::string why = Unreachable(window, at); !why.empty())
        return why;
    return Wheel(window, at, up);
}

std::string ClickControl(HWND control, MouseButton button, int clicks)
{
    if (!control)
        return "no such control";
    return Click(control, Place(control), button, clicks);
}

int EntryIndex(HWND control, const CString& text, int occurrence)
{
    QAbstractItemModel* model = nullptr;
    int column = 0;
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        model = combo->model();
        column = combo->modelColumn();
    } else if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        model = view->model();
    }
    if (!model)
        return -1;
    const auto found =
        model->match(model->index(0, column), Qt::DisplayRole, Q(text), occurrence + 1, Qt::MatchFixedString);
    return found.size() > occurrence ? found[occurrence].row() : -1;
}

std::string ClickEntry(HWND control, int index, MouseButton button, int clicks)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return ChooseInCombo(combo, index);
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        if (std::string why = Unreachable(view, view->rect().center()); !why.empty())
            return why;
        return ClickRow(view, index, button, clicks);
    }
    return control ? "has no entries" : "no such control";
}

std::string TypeKeysThenClick(const CString& keys, HWND window, POINT point)
{
    if (!window)
        return "no such window";
    const QPoint at(point.x, point.y);
    std::string error;
    if (DisplayHandsTypeAhead()) {
        const std::optional<std::vector<Stroke>> strokes = ParseKeys(keys, error);
        if (!strokes)
            return error;
        if (std::string why = Unreachable(window, at); !why.empty())
            return why;
        return DisplayTypeThenClick(*strokes, window, at);
    }
    if (!TypeKeys(keys, error))
        return error;
    return Click(window, at, MouseButton::Left, 1);
}

std::string ClickThenTypeKeys(HWND window, POINT point, MouseButton button, const CString& keys)
{
    if (!window)
        return "no such window";
    const QPoint at(point.x, point.y);
    std::string error;
    if (DisplayHandsTypeAhead() && !DisplayHandsMode().windowManager) {
        const std::optional<std::vector<Stroke>> strokes = ParseKeys(keys, error);
        if (!strokes)
            return error;
        if (std::string why = Unreachable(window, at); !why.empty())
            return why;
        return DisplayClickThenType(window, at, button == MouseButton::Right ? Qt::RightButton : Qt::LeftButton, *strokes);
    }
    GiveThenTypeKeys([&] { return Click(window, at, button, 1); }, keys, error);
    return error;
}

std::string TypeInto(HWND control, const CString& text)
{
    QWidget* field = control;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        field = combo->isEditable() ? combo->lineEdit() : nullptr;
    auto* edit = qobject_cast<QLineEdit*>(field);
    auto* plain = qobject_cast<QPlainTextEdit*>(field);
    if (!(edit && !edit->isReadOnly()) && !(plain && !plain->isReadOnly()))
        return control ? "cannot take a typed text" : "no such control";
    if (std::string why = ClickControl(field); !why.empty())
        return why;
    if (!WaitFor([field] { return field->hasFocus(); })) {
        QWidget* focus = QApplication::focusWidget();
        return "does not take the focus (" + (focus ? "control " + focus->objectName().toStdString() : "no control") +
               " has it)";
    }
    // The first key typed replaces the selected text; an empty text is a Delete of it, and a long
    // one is pasted over it, as a user brings a text of pages.
    std::string error;
    const CString selectAll = edit ? "{Home}{Shift+End}" : "{Ctrl+Home}{Ctrl+Shift+End}";
    if (!TypeKeys(selectAll, error))
        return error;
    if (text.GetLength() > kLongestTyped) {
        QApplication::clipboard()->setText(Q(text));
        return TypeKeys("{Ctrl+V}", error) ? std::string() : error;
    }
    if (!(text.IsEmpty() ? TypeKeys("{Delete}", error) : TypeText(text, error)))
        return error;
    return {};
}

}  // namespace tav::testing
