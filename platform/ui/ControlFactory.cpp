/*
 * Builds the Qt widget for each kind of dialog control and makes it behave and notify like its
 * Windows counterpart. CreateControlWidget picks a maker by kind, then stores id, style and radio
 * group as widget properties, which filters and group functions read later, and installs the
 * message bridge. The makers turn Qt signals into parent notifications, so the order of their
 * connections decides what a handler sees. CreateControl serves controls made at run time, and
 * MakeControlObject supplies the matching CWnd object. The rest are shared helpers for dialog
 * units, sorted insertion, text search, owner data and radio groups.
 */
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WindowWidget.h"
#include "platform/ui/ControlFactory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EntryListModel.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/EventMessages.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListBoxView.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ListViewModel.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ReportView.h"
#include "platform/ui/SpinArrows.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Static.h"

namespace tav::ui {
namespace {
// Upper-cases what is typed (ES_UPPERCASE, CBS_UPPERCASE), each letter as one letter as the strings
// do, and keeps digits only (ES_NUMBER).
class EditFilter : public QValidator {
public:
    EditFilter(bool upper, bool digits, QObject* parent) : QValidator(parent), m_upper(upper), m_digits(digits) {}
    State validate(QString& input, int&) const override
    {
        // Changing the input in place is how a validator rewrites what the field takes over.
        if (m_upper)
            input = ToQ(FromQ(input).MakeUpper());
        // One wrong character refuses the whole change, so pasting "12a" inserts nothing. Empty
        // input passes, so the field can be cleared.
        if (m_digits)
            for (QChar c : input)
                if (!c.isDigit())
                    return Invalid;
        return Acceptable;
    }

private:
    bool m_upper;
    bool m_digits;
};

// Reports clicks on a static text (SS_NOTIFY) as STN_CLICKED.
class ClickNotifier : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast is unchecked: this filter may be installed on widgets only.
        auto* label = static_cast<QWidget*>(watched);
        // The notify style may be added at run time.
        if (event->type() == QEvent::MouseButtonRelease && (label->property(kStyleProperty).toUInt() & SS_NOTIFY))
            NotifyParent(label, STN_CLICKED);
        return false;
    }
};

// Enter in a multi-line edit without ES_WANTRETURN goes to the dialog (its default button).
class ReturnToDialog : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The window gets the key in place of the edit; returning true keeps the edit from also
        // starting a new line.
        QApplication::sendEvent(static_cast<QWidget*>(watched)->window(), event);
        return true;
    }
};

// The arrow keys on a radio button move the focus to the next (Down, Right) or the previous (Up, Left)
// button of its group that is shown and enabled, round the group, and check it as a click does.
class RadioArrows : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
        if (!forward && key != Qt::Key_Up && key != Qt::Key_Left)
            return false;
        auto* radio = static_cast<QRadioButton*>(watched);
        std::vector<QRadioButton*> group;
        // The button with the focus is taken in whatever its state, so the search below is sure to
        // find it and the group is not empty.
        for (auto* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (other == radio || (other->property(kGroupProperty) == radio->property(kGroupProperty) &&
                                   other->isVisible() && other->isEnabled()))
                group.push_back(other);
        const size_t at = static_cast<size_t>(std::find(group.begin(), group.end(), radio) - group.begin());
        // Going back is done by adding size - 1, which keeps the unsigned index from running below
        // zero: with three buttons, Up on the first gives (0 + 2) % 3 = 2, the last.
        QRadioButton* next = group[(at + (forward ? 1 : group.size() - 1)) % group.size()];
        // A lone button still consumes the key, so Qt does not move the focus elsewhere.
        if (next == radio)
            return true;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // click() emits clicked and so sends BN_CLICKED; a button that is checked already gets the
        // focus without a second notification.
        if (!next->isChecked())
            next->click();
        return true;
    }
};

void ApplyEditStyle(QLineEdit* edit, DWORD style)
{
    // A line edit holds one validator, so both rules go into one filter.
    if (style & (ES_UPPERCASE | ES_NUMBER))
        edit->setValidator(new EditFilter((style & ES_UPPERCASE) != 0, (style & ES_NUMBER) != 0, edit));
    if (style & ES_READONLY)
        edit->setReadOnly(true);
    if (style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    // The alignment is a two-bit value, not separate flags, and is compared as a whole.
    if ((style & 3) == ES_CENTER)
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if ((style & 3) == ES_RIGHT)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QWidget* MakeLabel(DlgCtl kind, DWORD style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    Qt::Alignment align = Qt::AlignLeft;
    // Either the control kind or the style may ask for centring or right alignment; the kind is
    // enough by itself.
    if (kind == DlgCtl::CText || (style & 3) == SS_CENTER)
        align = Qt::AlignHCenter;
    else if (kind == DlgCtl::RText || (style & 3) == SS_RIGHT)
        align = Qt::AlignRight;
    label->setAlignment(align | ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    label->setWordWrap(true);
    // Keeps Qt from taking text that looks like markup for rich text.
    label->setTextFormat(Qt::PlainText);
    if (style & SS_SUNKEN)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Installed whatever the style is now, because the filter reads the style at each click. The
    // label owns it.
    label->installEventFilter(new ClickNotifier(label));
    return label;
}

// ES_UPPERCASE of a multi-line edit: what is typed or set is upper-cased as the strings are.
void UpperCasePlainText(QPlainTextEdit* edit)
{
    const QString text = edit->toPlainText();
    const QString upper = ToQ(FromQ(text).MakeUpper());
    if (upper == text)
        return;
    // Setting the whole text sends the cursor to the start, so its place is kept and put back,
    // clamped to the new length.
    const int position = edit->textCursor().position();
    // Without this, setPlainText would emit textChanged again and enter this function from within
    // itself.
    const QSignalBlocker quiet(edit);
    edit->setPlainText(upper);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::min(position, static_cast<int>(upper.size())));
    edit->setTextCursor(cursor);
}

// A multi-line edit whose typed and pasted texts keep to its text limit (CEdit::LimitText): a paste
// is cut to the room left, a key that finds no room is refused; the owner is told by EN_MAXTEXT.
class LimitedPlainTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        // Content without text, such as a picture, is dropped.
        if (source->hasText())
            TypeIntoPlainEdit(this, source->text());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        // Only printable characters and Enter need room. Arrow keys carry no text and Backspace is
        // not printable, so a full edit can still be moved through and shortened.
        if (!typed.isEmpty() && (typed[0].isPrint() || typed[0] == '\r') && RoomInPlainEdit(this) < 1) {
            NotifyParent(this, EN_MAXTEXT);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

QWidget* MakeEdit(DWORD style, QWidget* parent)
{
    if (style & ES_MULTILINE) {
        auto* edit = new LimitedPlainTextEdit(parent);
        edit->setReadOnly((style & ES_READONLY) != 0);
        // Scroll bars only where the style asks for them, as the system's edit has them.
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // Tab moves on to the next control instead of being typed into the text.
        edit->setTabChangesFocus(true);
        if (!(style & ES_WANTRETURN))
            edit->installEventFilter(new ReturnToDialog(edit));
        // Before the change notification, so that the parent sees the text upper-cased, once.
        if (style & ES_UPPERCASE)
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { UpperCasePlainText(edit); });
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { NotifyParent(edit, EN_CHANGE); });
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    ApplyEditStyle(edit, style);
    // Unlike textEdited, textChanged also fires when the program sets a different text, so that
    // sends EN_CHANGE too unless signals are blocked.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { NotifyParent(edit, EN_CHANGE); });
    return edit;
}

QWidget* MakeButton(DlgCtl kind, DWORD style, QWidget* parent)
{
    QAbstractButton* button = nullptr;
    switch (kind) {
    case DlgCtl::CheckBox:
    case DlgCtl::Auto3State: {
        auto* check = new QCheckBox(parent);
        check->setTristate(kind == DlgCtl::Auto3State);
        button = check;
        break;
    }
    case DlgCtl::RadioButton: {
        auto* radio = new QRadioButton(parent);
        // Qt's own exclusion would join all radio buttons of one parent, whatever their group, and
        // would not let ClearRadioSiblings uncheck a checked one.
        radio->setAutoExclusive(false);
        radio->installEventFilter(new RadioArrows(radio));
        QObject::connect(radio, &QRadioButton::clicked, radio, [radio] {
            // Without that exclusion a click on a checked button would uncheck it; this sets it
            // again before the rest of its group is cleared.
            radio->setChecked(true);
            ClearRadioSiblings(radio);
        });
        button = radio;
        break;
    }
    default: {
        auto* push = new QPushButton(parent);
        push->setAutoDefault(true);
        // The low four bits hold the button's type as one number, so they are compared together,
        // not tested as a flag.
        push->setDefault(kind == DlgCtl::DefPushButton || (style & 0xF) == BS_DEFPUSHBUTTON);
        button = push;
        break;
    }
    }
    // Connected after the radio button's own handler. Slots run in the order of connection, so the
    // parent gets BN_CLICKED when the group is already settled.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { NotifyParent(button, BN_CLICKED); });
    return button;
}

// A combo box whose edit field selects no entry by itself. The toolkit's box makes the entry equal to
// the typed text its selection, and tells it as a choice, when the field loses the focus or takes
// Enter: the field's signals are held then. A selection change comes only from the list, by the mouse,
// the arrow keys or the wheel. The toolkit puts the chosen entry into the field before it tells of the
// choice; the box tells it with the field as the user left it, and the field takes the entry once the
// dialog's handler returns (what the handler reads, a box it opens meanwhile included, is the text
// that was there).
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

    // With "ab" typed and "Red" chosen, Qt has already put "Red" into the field. This puts "ab"
    // back, lets the parent's handler run, then writes "Red".
    void NotifySelChange()
    {
        // No text was kept, as in a drop list without an edit field, so there is nothing to put
        // back.
        if (!m_fieldText) {
            NotifyParent(this, CBN_SELCHANGE);
            return;
        }
        // The kept text is taken out at the same time, so that a later choice cannot bring back an
        // old one.
        SetFieldText(*std::exchange(m_fieldText, std::nullopt));
        // The parent's handler may destroy the box; the guarded pointer turns null then and the
        // members are not touched.
        const QPointer<QComboBox> self(this);
        NotifyParent(this, CBN_SELCHANGE);
        // Reads the index anew because the handler may have changed it. If it cleared the
        // selection, the field stays as the handler left it.
        if (self && currentIndex() >= 0)
            SetFieldText(itemText(currentIndex()));
    }

protected:
    void showPopup() override
    {
        // Must come before the list opens, while the field still holds the user's text.
        KeepFieldText();
        QComboBox::showPopup();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        KeepFieldText();
        QComboBox::wheelEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // The blocker accepts null, so a drop list without an edit field needs no test.
        const QSignalBlocker typedTextStays(lineEdit());
        QComboBox::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        KeepFieldText();
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Held for Enter only: other keys need the field's signals, or typing would send no
        // CBN_EDITCHANGE.
        const QSignalBlocker typedTextStays(enter ? lineEdit() : nullptr);
        QComboBox::keyPressEvent(event);
    }

private:
    void KeepFieldText()
    {
        if (lineEdit())
            m_fieldText = lineEdit()->text();
    }
    // Needs an edit field. NotifySelChange gets here only with a kept text, and KeepFieldText
    // keeps one only when the field exists.
    void SetFieldText(const QString& text)
    {
        const QSignalBlocker noEdit(lineEdit());
        // Equal text is not set again, since setText would move the cursor to the end.
        if (lineEdit()->text() != text)
            lineEdit()->setText(text);
    }

    // The field's text before the input that may choose an entry.
    std::optional<QString> m_fieldText;
};

QWidget* MakeCombo(DWORD style, QWidget* parent)
{
    auto* combo = new DropDownCombo(parent);
    // CComboBox::SetEntries fills the box through this model type and does nothing with a model of
    // another type.
    combo->setModel(new EntryListModel(combo));
    // Otherwise Enter in the edit field could add the typed text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(12);
    const DWORD type = style & 3;
    // A CBS_SIMPLE box is made as a drop-down with an edit field too; its list is not kept open.
    if (type == CBS_DROPDOWN || type == CBS_SIMPLE) {
        combo->setEditable(true);
        // Qt gives an editable box a completer that would extend the typed text by itself.
        combo->setCompleter(nullptr);
        QLineEdit* edit = combo->lineEdit();
        if (style & CBS_UPPERCASE)
            edit->setValidator(new EditFilter(true, false, edit));
        // textEdited fires for the user's typing only, so text set by the program sends no
        // CBN_EDITCHANGE.
        QObject::connect(edit, &QLineEdit::textEdited, combo, [combo] { NotifyParent(combo, CBN_EDITCHANGE); });
    }
    // activated comes from the user's choice, even of the entry already selected, and not from
    // setCurrentIndex.
    QObject::connect(combo, &QComboBox::activated, combo, [combo] { combo->NotifySelChange(); });
    return combo;
}

QWidget* MakeList(DWORD style, QWidget* parent) { return new ListBoxView(style, parent); }

QWidget* MakeListView(DWORD style, QWidget* parent)
{
    // A view on its own model: the rows are the model's, none a toolkit item of its own.
    auto* view = new ReportView(parent);
    // Has to precede the connection to the selection model below, because setting a model gives
    // the view a new selection model.
    view->setModel(new ListViewModel(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    InstallOwnerDraw(view);
    // One LVN_ITEMCHANGED is sent for each change of the selection, however many rows it covers.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [view] {
        NMHDR header;
        header.code = LVN_ITEMCHANGED;
        NotifyParentEx(view, header);
    });
    QObject::connect(view, &QAbstractItemView::clicked, view, [view] {
        NMHDR header;
        header.code = NM_CLICK;
        NotifyParentEx(view, header);
    });
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [view] {
        NMHDR header;
        header.code = NM_DBLCLK;
        NotifyParentEx(view, header);
    });
    return view;
}

QWidget* MakeProgress(DWORD style, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    if (style & PBS_VERTICAL)
        bar->setOrientation(Qt::Vertical);
    return bar;
}

QWidget* MakeDateTime(DWORD style, QWidget* parent)
{
    auto* edit = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so the whole value is
    // compared; a plain test would take a date field with arrows for a time field.
    const bool timeOnly = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    edit->setDisplayFormat(timeOnly ? QStringLiteral("HH:mm:ss") : QStringLiteral("MM/dd/yyyy"));
    edit->setCalendarPopup(!timeOnly && !(style & DTS_UPDOWN));
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [edit] {
        NMHDR header;
        header.code = DTN_DATETIMECHANGE;
        NotifyParentEx(edit, header);
    });
    return edit;
}

QWidget* MakeFrame(DWORD style, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return frame;
}

QWidget* MakeIcon(const char* text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The control's text is the icon's number in decimal. A null text counts as 0, and a number
    // without an icon leaves the label empty.
    if (XpmData icon = AfxFindIcon(static_cast<UINT>(std::atoi(text ? text : ""))))
        label->setPixmap(QPixmap(icon));
    return label;
}

QWidget* MakeWidget(DlgCtl kind, const char* text, DWORD style, QWidget* parent)
{
    switch (kind) {
    case DlgCtl::LText:
    case DlgCtl::CText:
    case DlgCtl::RText: return MakeLabel(kind, style, parent);
    case DlgCtl::EditText: return MakeEdit(style, parent);
    case DlgCtl::PushButton:
    case DlgCtl::DefPushButton:
    case DlgCtl::CheckBox:
    case DlgCtl::Auto3State:
    case DlgCtl::RadioButton: return MakeButton(kind, style, parent);
    case DlgCtl::GroupBox: return new QGroupBox(parent);
    case DlgCtl::ComboBox: return MakeCombo(style, parent);
    case DlgCtl::ListBox: return MakeList(style, parent);
    case DlgCtl::ListView: return MakeListView(style, parent);
    case DlgCtl::Progress: return MakeProgress(style, parent);
    case DlgCtl::UpDown: return new SpinArrows(style, parent);
    case DlgCtl::DateTimePicker: return MakeDateTime(style, parent);
    case DlgCtl::Frame: return MakeFrame(style, parent);
    case DlgCtl::ScrollBar: return MakeScrollBarWidget(style, parent);
    case DlgCtl::Custom: return new WindowWidget(parent);
    case DlgCtl::Icon: return MakeIcon(text, parent);
    }
    // A kind outside the list still gets a plain widget, so the caller can use the result without
    // testing for null.
    return new QWidget(parent);
}
}  // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Average letter width rounded to the nearest pixel, from the width of 52 letters: 338 gives
    // (13 + 1) / 2 = 7, and 312 gives (12 + 1) / 2 = 6.
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
}

QFont DialogQFont(const DialogFont& font)
{
    // A template without a face name gets "MS Sans Serif", and one without a positive size gets 8
    // points.
    QFont f(QString::fromUtf8(font.face ? font.face : "MS Sans Serif"));
    f.setPointSize(font.points > 0 ? font.points : 8);
    return f;
}

QWidget* CreateControlWidget(DlgCtl kind, UINT id, const char* text, DWORD style, const QRect& rect, QWidget* parent,
                             int group)
{
    QWidget* widget = MakeWidget(kind, text, style, parent);
    widget->setObjectName(QString::number(static_cast<int>(id)));
    // The properties are set before the text below, so code that runs on the text change can
    // already read id, style and group.
    widget->setProperty(kIdProperty, static_cast<int>(id));
    widget->setProperty(kStyleProperty, static_cast<uint>(style));
    widget->setProperty(kGroupProperty, group);
    widget->setGeometry(rect);
    // Qt calls the filter installed last first, so the bridge sees events before the filters the
    // makers installed, such as RadioArrows.
    widget->installEventFilter(new MessageBridge(widget));
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setGeometry(rect.x(), rect.y(), rect.width(), ClosedComboHeight(combo, rect.height()));
    // An icon's text is its number, not a caption, so it is not set as window text.
    if (kind != DlgCtl::Icon && text && *text) {
        // A CWnd borrowed for this call sets the text the way a control object would. Detach must
        // follow, so that its destructor finds no widget and the real object can attach later.
        CWnd probe;
        probe.Attach(widget);
        probe.SetWindowText(text);
        probe.Detach();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setProperty(kTextProperty, QString());
    }
    if (style & WS_DISABLED)
        widget->setEnabled(false);
    return widget;
}

int ClosedComboHeight(QWidget* combo, int templateHeight)
{
    // On Windows the height in a template includes the dropped list. A hint of 24 with a template
    // height of 100 gives 24, while a template height of 15 stays 15.
    return std::min(combo->sizeHint().height(), templateHeight);
}

// The object has no widget yet; the caller has to attach one. A group box is a CButton, as on
// Windows, where it belongs to the button class.
std::unique_ptr<CWnd> MakeControlObject(DlgCtl kind)
{
    switch (kind) {
    case DlgCtl::LText:
    case DlgCtl::CText:
    case DlgCtl::RText:
    case DlgCtl::Frame:
    case DlgCtl::Icon: return std::make_unique<CStatic>();
    case DlgCtl::EditText: return std::make_unique<CEdit>();
    case DlgCtl::PushButton:
    case DlgCtl::DefPushButton:
    case DlgCtl::CheckBox:
    case DlgCtl::Auto3State:
    case DlgCtl::RadioButton:
    case DlgCtl::GroupBox: return std::make_unique<CButton>();
    case DlgCtl::ComboBox: return std::make_unique<CComboBox>();
    case DlgCtl::ListBox: return std::make_unique<CListBox>();
    case DlgCtl::ListView: return std::make_unique<CListCtrl>();
    case DlgCtl::Progress: return std::make_unique<CProgressCtrl>();
    case DlgCtl::UpDown: return std::make_unique<CSpinButtonCtrl>();
    case DlgCtl::DateTimePicker: return std::make_unique<CDateTimeCtrl>();
    case DlgCtl::ScrollBar: return std::make_unique<CScrollBar>();
    case DlgCtl::Custom: return std::make_unique<CWnd>();
    }
    return std::make_unique<CWnd>();
}

void ClearRadioSiblings(QWidget* radio)
{
    QWidget* parent = radio->parentWidget();
    if (!parent)
        return;
    const QVariant group = radio->property(kGroupProperty);
    // Only direct children with the same group value are cleared. setChecked emits no clicked, so
    // these buttons send no BN_CLICKED.
    for (auto* other : parent->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other != radio && other->property(kGroupProperty) == group)
            other->setChecked(false);
}

BOOL CreateControl(CWnd& self, DlgCtl kind, LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Fails before a widget is made, so nothing has to be undone.
    if (!pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    const QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Group 0 for each control made here: radio buttons created this way under one parent exclude
    // each other.
    QWidget* widget = CreateControlWidget(kind, nID, text, style, r, pParentWnd->m_hWnd, 0);
    // Set explicitly both ways: Qt keeps a child added to a visible parent hidden until it is
    // shown, and an explicit hide keeps it hidden when the parent is shown.
    widget->setVisible((style & WS_VISIBLE) != 0);
    self.AttachOwned(widget);
    return TRUE;
}

int SortedIndex(int count, const EntryText& entryAt, const QString& text)
{
    const CString key = FromQ(text);
    // Texts given in order go at the end: one comparison instead of a search.
    if (count > 0 && FromQ(entryAt(count - 1)).CompareNoCase(key) <= 0)
        return count;
    // Finds the first entry greater than the text, given entries already in order. Those before
    // low are not greater, those from high on are, so a new entry lands behind its equals. An
    // empty list gives 0.
    int low = 0, high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (FromQ(entryAt(middle)).CompareNoCase(key) > 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int FindEntry(int count, const EntryText& entryAt, int nStartAfter, const QString& text, bool exact)
{
    const CString key = FromQ(text);
    // The search wraps round and tests the entry at nStartAfter last: with five entries and a
    // start after 3 the order is 4, 0, 1, 2, 3. Starting after the last entry begins at 0.
    const int start = nStartAfter < 0 || nStartAfter >= count ? 0 : nStartAfter + 1;
    // With no entries the loop body does not run, so the remainder by count is not taken with
    // zero.
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        const CString item = FromQ(entryAt(i));
        // In a prefix search an empty text matches the first entry tested.
        if (exact ? item.CompareNoCase(key) == 0 : item.Left(key.GetLength()).CompareNoCase(key) == 0)
            return i;
    }
    return CB_ERR;
}

std::function<QStringList(int first, int count)> ToOwnerDataSource(OwnerTexts source)
{
    // The owner's function moves into the returned one, which converts whatever number of texts
    // the owner gives back, even if it differs from count.
    return [source = std::move(source)](int first, int count) {
        QStringList texts;
        for (const CString& text : source(first, count))
            texts.push_back(ToQ(text));
        return texts;
    };
}

std::vector<CButton*> RadioGroupOf(CWnd& first)
{
    std::vector<CButton*> group;
    QWidget* start = first.m_hWnd;
    QWidget* parent = start ? start->parentWidget() : nullptr;
    if (!parent)
        return group;
    const QVariant groupId = start->property(kGroupProperty);
    bool inGroup = false;
    // Walks the siblings in child order from the given button on. Other controls in between are
    // skipped, and the first radio button with another group value ends the walk.
    for (QObject* child : parent->children()) {
        auto* radio = qobject_cast<QRadioButton*>(child);
        inGroup = inGroup || child == start;
        if (!inGroup || !radio)
            continue;
        if (radio->property(kGroupProperty) != groupId)
            break;
        // A radio button without a CButton object is left out, so positions in the result count
        // only buttons that have one.
        if (auto* button = dynamic_cast<CButton*>(CWnd::FromHandle(radio)))
            group.push_back(button);
    }
    return group;
}

}  // namespace tav::ui
