/*
 * Works through a dialog as a user would, by mouse and then by keyboard, and notes each place
 * where a handler reads something other than the control shows. Hooks lead modal dialogs to
 * OnModal, which replays a path step, sweeps the dialog or cancels it. During a sweep the
 * notification hook stores what the window classes read in Context::told, and Probe compares it
 * with the state of the Qt widget. The mouse must go first, because it records the push button
 * states that the keyboard inputs are measured against. Failures are collected as text and seldom
 * stop more than the control concerned.
 */
#include "tests/support/DialogSweep.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>
#include <map>

#include "platform/gdi/PrinterSystem.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/ListBoxView.h"
#include "platform/ui/Afxwin.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiHooks.h"

namespace tav::test {
namespace {
// Entries clicked in a long list: the first ones and the last.
constexpr int kEntriesClicked = 8;

std::string Number(int n) { return std::to_string(n); }

// Selected entries by their texts (a handler may move the entry it was told of, as a recent-files
// list moves the chosen file to its top).
std::string Entries(std::vector<std::string> texts)
{
    // Read and Shown are compared as strings and may list a multiple selection in different
    // orders. Sorting makes {"b", "a"} and {"a", "b"} both come out as entries "a" "b".
    std::sort(texts.begin(), texts.end());
    if (texts.empty())
        return "no entry";
    std::string text = texts.size() == 1 ? "entry" : "entries";
    for (const std::string& entry : texts)
        text += " \"" + entry + "\"";
    return text;
}

std::string CheckText(int check)
{
    return check == BST_CHECKED ? "checked" : check == BST_INDETERMINATE ? "indeterminate" : "unchecked";
}

// What a handler reads from the control, through the window classes; "" for a control not swept.
std::string Read(QWidget* control)
{
    CWnd* object = CWnd::FromHandle(control);
    if (auto* list = dynamic_cast<CListBox*>(object)) {
        std::vector<int> rows;
        // A multiple selection is asked row by row, as GetCurSel tells of one row only. The test
        // for > 0 also leaves out the negative LB_ERR.
        if (tav::ui::ListBoxOf(control)->selectionMode() == QAbstractItemView::MultiSelection) {
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetSel(i) > 0)
                    rows.push_back(i);
        } else if (list->GetCurSel() != LB_ERR) {
            rows.push_back(list->GetCurSel());
        }
        std::vector<std::string> texts;
        for (int row : rows) {
            CString text;
            list->GetText(row, text);
            texts.push_back(text.str());
        }
        return Entries(texts);
    }
    if (auto* combo = dynamic_cast<CComboBox*>(object)) {
        if (combo->GetCurSel() == CB_ERR)
            return Entries({});
        CString text;
        combo->GetLBText(combo->GetCurSel(), text);
        return Entries({text.str()});
    }
    if (auto* view = dynamic_cast<CListCtrl*>(object)) {
        std::vector<std::string> texts;
        // The search starts after the given row, so -1 begins at row 0, and a result of -1 ends
        // the loop.
        for (int i = view->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = view->GetNextItem(i, LVNI_SELECTED))
            texts.push_back(view->GetItemText(i, 0).str());
        return Entries(texts);
    }
    // Push buttons are CButtons too; the Qt casts keep them out, so that they give "" and the
    // notification hook stores nothing for them.
    if (auto* button = dynamic_cast<CButton*>(object); button && qobject_cast<QAbstractButton*>(control) &&
                                                       (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)))
        return CheckText(button->GetCheck());
    return {};
}

// What the control shows: the entries drawn selected, the box drawn checked.
std::string Shown(QWidget* control)
{
    if (auto* list = tav::ui::ListBoxOf(control)) {
        std::vector<std::string> texts;
        for (const QModelIndex& entry : list->selectionModel()->selectedIndexes())
            texts.push_back(entry.data().toString().toStdString());
        return Entries(texts);
    }
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return Entries(combo->currentIndex() < 0 ? std::vector<std::string>{}
                                                 : std::vector<std::string>{combo->itemText(combo->currentIndex()).toStdString()});
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        std::vector<std::string> texts;
        // selectedRows gives one index in column 0 for each row selected across all its columns,
        // which matches the GetItemText(i, 0) in Read. selectedIndexes would repeat a row for
        // every column.
        for (const QModelIndex& row : view->selectionModel()->selectedRows())
            texts.push_back(row.data().toString().toStdString());
        return Entries(texts);
    }
    if (auto* check = qobject_cast<QCheckBox*>(control))
        return CheckText(check->checkState() == Qt::Checked ? BST_CHECKED
                         : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED);
    if (auto* radio = qobject_cast<QRadioButton*>(control))
        return CheckText(radio->isChecked() ? BST_CHECKED : BST_UNCHECKED);
    return {};
}

// The empty name is also a filter: SweepControl passes over a kind that has none. A kind added
// here is therefore swept, and needs a branch in both Read and Shown.
std::string KindName(DlgCtl kind)
{
    switch (kind) {
    case DlgCtl::ListBox: return "list box";
    case DlgCtl::ComboBox: return "combo box";
    case DlgCtl::ListView: return "list control";
    case DlgCtl::CheckBox:
    case DlgCtl::Auto3State: return "check box";
    case DlgCtl::RadioButton: return "radio button";
    default: return {};
    }
}

int EntryCount(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->count();
    if (auto* view = qobject_cast<QAbstractItemView*>(control))
        return view->model()->rowCount();
    return 0;
}

// The focus may sit in a child, such as the line edit of an editable combo box, and still count as
// the control's.
bool HasFocus(QWidget* control)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// Follows the convention of the input helpers: "" for success, otherwise the reason as text that
// continues a failure line.
std::string ClickEntryText(QWidget* control, const char* text)
{
    const int index = testing::EntryIndex(control, text);
    return index < 0 ? std::string("has no entry \"") + text + "\"" : testing::ClickEntry(control, index);
}

// Gives printer dialogs the same two printers on every machine. Their paper lists differ (A4 and
// Letter against Letter alone), so a change of printer can change the papers offered, and output
// goes to a recording backend instead of a device.
class TwoPrinters : public gdi::PrinterSystem {
public:
    std::vector<gdi::PrinterInfo> Printers() override
    {
        gdi::PrinterInfo laser{"Office Laser", "ipp://laser", "CUPS", true, {DMPAPER_A4, DMPAPER_LETTER}, {}};
        laser.defaults.dmDeviceName = "Office Laser";
        gdi::PrinterInfo card{"Card Printer", "usb://card", "CUPS", false, {DMPAPER_LETTER}, {}};
        card.defaults.dmDeviceName = "Card Printer";
        return {laser, card};
    }
    std::unique_ptr<gdi::DCBackend> CreateBackend(const gdi::PrinterInfo&, const DEVMODE&) override
    {
        return std::make_unique<gdi::RecordingBackend>(false);
    }
};

// The low four bits hold the button set; icon and default-button flags lie above them. MB_YESNO |
// MB_ICONQUESTION is 0x24, masked to 4, and gives IDNO. The answer is the declining one where the
// box has one, so a sweep does not confirm an action.
int Answer(UINT type)
{
    switch (type & 0xF) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}
}  // namespace

// The state of one dialog while it is swept. It lives on the stack of Sweep and is reached by the
// hooks through m_context, so it must not be used after Sweep returns.
struct DialogSweep::Context {
    CDialog& dialog;
    const DialogTemplate& tmpl;
    std::string name;
    std::map<QWidget*, std::string> told;  // what a handler read at the control's last notification
    // Becomes null when the window is destroyed, so Open can be asked after an input that ended
    // the dialog.
    QPointer<QWidget> window;

    bool Open() const { return window && window->isVisible(); }
    QWidget* Control(UINT id) const
    {
        CWnd* control = dialog.GetDlgItem(static_cast<int>(id));
        return control ? control->m_hWnd : nullptr;
    }
    // The control as the user can reach it: shown and enabled; null otherwise.
    QWidget* Reachable(const DialogControl& c) const
    {
        QWidget* control = Control(c.id);
        return control && control->isVisible() && control->isEnabled() ? control : nullptr;
    }
    std::string Where(const DialogControl& c) const
    {
        return name + ", " + KindName(c.kind) + " " + Number(static_cast<int>(c.id)) +
               (c.text && *c.text ? " \"" + std::string(c.text) + "\"" : "");
    }
    // The enabled state of every push button, as the user sees it.
    std::string Buttons() const
    {
        // Hidden buttons are left out, so showing or hiding one changes the text just as enabling
        // does. A result looks like "OK on, Apply off".
        std::string text;
        for (const DialogControl& c : tmpl.controls) {
            QWidget* button = (c.kind == DlgCtl::PushButton || c.kind == DlgCtl::DefPushButton) ? Control(c.id) : nullptr;
            if (button && button->isVisible())
                text += std::string(text.empty() ? "" : ", ") + (c.text ? c.text : "") + (button->isEnabled() ? " on" : " off");
        }
        return text;
    }
};

// The inputs given to one control, each followed by the check that the dialog was told what the
// control shows; the buttons after a keyboard input are compared with those after the mouse gave
// the same state (kept by the caller, by state).
struct DialogSweep::Probe {
    std::vector<std::string>& failures;
    Context& context;
    // An input may destroy the control; the guarded pointer lets Alive notice it before the next
    // access.
    QPointer<QWidget> control;
    std::string where;
    // A reference, since the probes of a radio group share one map.
    std::map<std::string, std::string>& buttonsAfterMouse;

    bool Alive() const { return control && context.Open(); }
    bool Act(const std::string& input, const std::function<std::string()>& give)
    {
        if (!Alive())
            return false;
        // The stored reading is erased before the input, so that whatever is found afterwards
        // comes from this input. A false result means no further input makes sense: the input
        // failed, or the control or dialog is gone. A mismatch is recorded but still gives true,
        // so the sweep goes on.
        const std::string before = Shown(control);
        context.told.erase(control);
        if (std::string why = give(); !why.empty()) {
            failures.push_back(where + ", " + input + ": " + why);
            return false;
        }
        // An input that closes the dialog is no failure; there is just nothing left to compare.
        if (!Alive())
            return false;
        const std::string after = Shown(control);
        const auto told = context.told.find(control);
        // Silence is accepted if the shown state stayed the same, as when the selected entry is
        // clicked again. Once a notification came, its reading must match even without a change.
        if (told == context.told.end()) {
            if (after != before)
                failures.push_back(where + ", " + input + ": the dialog was not told of " + after);
        } else if (told->second != after) {
            failures.push_back(where + ", " + input + ": the handler read " + told->second + ", the control shows " +
                               after);
        }
        return true;
    }
    bool Mouse(const std::string& input, const std::function<std::string()>& give)
    {
        if (!Act(input + " by mouse", give))
            return false;
        // Stored under the state reached, not the input: if two clicks lead to the same state, the
        // later one's buttons count.
        buttonsAfterMouse[Key()] = context.Buttons();
        return true;
    }
    bool Keys(const std::string& input, const CString& typed)
    {
        if (!Alive())
            return false;
        // Typed keys go to the widget that has the focus, which the preceding mouse clicks should
        // have given to this control. Without this check they could change another control.
        if (!HasFocus(control)) {
            failures.push_back(where + ", " + input + " by keyboard: the control has not the focus");
            return false;
        }
        return Act(input + " by keyboard", [&] {
            std::string error;
            return testing::TypeKeys(typed, error) ? std::string() : error;
        }) && SameButtons(input);
    }
    // After a keyboard input that may have moved the focus to this control.
    bool SameButtons(const std::string& input)
    {
        if (!Alive())
            return false;
        // A state the mouse never produced has no entry and is not compared.
        const auto mouseButtons = buttonsAfterMouse.find(Key());
        if (mouseButtons != buttonsAfterMouse.end() && mouseButtons->second != context.Buttons())
            failures.push_back(where + ", " + input + " by keyboard (" + Shown(control) + "): buttons " +
                               context.Buttons() + "; by mouse: " + mouseButtons->second);
        return true;
    }
    // The state the buttons are kept for: the control's shown state, for a radio button its own.
    std::string Key() const { return qobject_cast<QRadioButton*>(control.data()) ? where : Shown(control); }
};

DialogSweep::DialogSweep(Path path) : m_path(std::move(path))
{
    // An empty reading is dropped, so controls that are not swept leave no trace. If one input
    // causes several notifications, the last reading stays, which is the one that must agree with
    // the final display.
    ui::SetNotificationHook([this](QWidget* control, UINT) {
        if (!m_context)
            return;
        if (std::string read = Read(control); !read.empty())
            m_context->told[control] = read;
    });
    ui::SetModalDialogHook([this](CDialog& dialog) { OnModal(dialog); });
    // A message box is listed among the things opened, not among the failures, and is answered at
    // once so that the input which caused it can finish.
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& request) {
        m_opened.push_back((m_context ? m_context->name : std::string("outside a dialog")) + ": message \"" +
                           request.text.str() + "\"");
        return Answer(request.type);
    });
    // File and folder dialogs give no path and popup menus give command 0, so handlers take their
    // cancelled branch.
    ui::SetFileDialogHook([](const CFileDialog&) { return std::optional<CString>(); });
    ui::SetFolderDialogHook([](const CString&) { return std::optional<CString>(); });
    ui::SetPopupMenuHook([](CMenu&, POINT) { return 0u; });
}

DialogSweep::~DialogSweep()
{
    // The hooks are global and capture this object; left in place they would call into a destroyed
    // sweep.
    ui::SetNotificationHook(nullptr);
    ui::SetModalDialogHook(nullptr);
    ui::SetMessageBoxHook(nullptr);
    ui::SetFileDialogHook(nullptr);
    ui::SetFolderDialogHook(nullptr);
    ui::SetPopupMenuHook(nullptr);
}

void DialogSweep::OnModal(CDialog& dialog)
{
    const unsigned id = dialog.GetTemplateID();
    // A path step is used only outside a sweep, in order, and for the dialog it names. With a path
    // of dialogs 10 and 20, dialog 20 opening first does not match step 0 and is cancelled below.
    if (m_depth == 0 && m_next < m_path.size() && m_path[m_next].dialog == id) {
        // m_next moves on before the walk, because a hand may open the next dialog and so enter
        // OnModal again while this call is still running.
        const Step& step = m_path[m_next++];
        if (std::string why = Walk(dialog, step.hands); !why.empty())
            m_failures.push_back("on the way, dialog " + Number(static_cast<int>(id)) + ": " + why);
    } else if (m_depth > 0 || m_next < m_path.size() || (!m_path.empty() && !m_swept.empty())) {
        // Reached by a dialog opened during a sweep, by one off the path while steps remain, and
        // by a further one after the target was swept. With an empty path, each dialog opened
        // outside a sweep is swept instead.
        m_opened.push_back((m_context ? m_context->name : std::string("a dialog")) + " opened dialog " +
                           Number(static_cast<int>(id)));
        dialog.EndDialog(IDCANCEL);
        return;
    } else {
        Sweep(dialog);
    }
    // Ended as Cancel ends it, so that the dialog puts back what it changed; a dialog the path ended
    // keeps its own end.
    if (dialog.IsModalRunning())
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
    // The Cancel handler may refuse to close, for instance after a question that was answered with
    // No. Ending the dialog directly keeps its modal loop from running on.
    if (dialog.IsModalRunning())
        dialog.EndDialog(IDCANCEL);
}

// Stops at the first hand that fails and returns the reason, or "" if all went through. Typed text
// takes precedence over an entry, and a hand with neither is a plain click.
std::string DialogSweep::Walk(CDialog& dialog, const std::vector<Hand>& hands)
{
    for (const Hand& hand : hands) {
        // Checked before each hand but not after the last, which is therefore free to end the
        // dialog, as an OK click does.
        if (!dialog.m_hWnd || !dialog.m_hWnd->isVisible())
            return "the dialog ended before control " + Number(static_cast<int>(hand.control));
        CWnd* control = dialog.GetDlgItem(static_cast<int>(hand.control));
        if (!control)
            return "no control " + Number(static_cast<int>(hand.control));
        const std::string why = hand.typed ? testing::TypeInto(control->m_hWnd, hand.typed)
                                : hand.entry ? ClickEntryText(control->m_hWnd, hand.entry)
                                             : testing::ClickControl(control->m_hWnd);
        if (!why.empty())
            return "control " + Number(static_cast<int>(hand.control)) + " " + why;
    }
    return {};
}

void DialogSweep::Sweep(CDialog& dialog)
{
    const DialogTemplate* tmpl = AfxFindDialogTemplate(dialog.GetTemplateID());
    if (!tmpl || !dialog.m_hWnd)
        return;
    // Recorded before any input, and kept afterwards: on a non-empty path OnModal takes it as the
    // sign that the target has been reached.
    m_swept.push_back(tmpl->id);
    Context context{dialog, *tmpl,
                    "dialog " + Number(static_cast<int>(tmpl->id)) + " \"" + (tmpl->caption ? tmpl->caption : "") + "\"",
                    {}, dialog.m_hWnd};
    // m_context points to a local object, so the previous value must be back before this method
    // returns. While m_depth is above 0, OnModal cancels nested dialogs instead of sweeping them.
    Context* outer = m_context;
    m_context = &context;
    ++m_depth;
    // Open is asked again for each control, since a handler may have closed the dialog.
    for (size_t i = 0; i < tmpl->controls.size() && context.Open(); ++i)
        SweepControl(context, static_cast<int>(i));
    --m_depth;
    m_context = outer;
}

void DialogSweep::SweepControl(Context& context, int index)
{
    const DialogControl& c = context.tmpl.controls[static_cast<size_t>(index)];
    if (c.kind == DlgCtl::RadioButton) {
        // A group starts at WS_GROUP, at the first control of the template, or after a control
        // that is no radio button. The other buttons return without action because SweepRadioGroup
        // handles them with the first.
        const bool firstOfGroup =
            (c.style & WS_GROUP) || index == 0 || context.tmpl.controls[static_cast<size_t>(index - 1)].kind != DlgCtl::RadioButton;
        if (firstOfGroup)
            SweepRadioGroup(context, index);
        return;
    }
    QWidget* widget = KindName(c.kind).empty() ? nullptr : context.Reachable(c);
    if (!widget)
        return;
    std::map<std::string, std::string> buttonsAfterMouse;  // by the state shown
    Probe probe{m_failures, context, widget, context.Where(c), buttonsAfterMouse};

    if (c.kind == DlgCtl::CheckBox || c.kind == DlgCtl::Auto3State) {
        // As many clicks as states bring the box round to where it began. An unchecked two-state
        // box goes to checked and back by mouse, and the two Spaces then pass through the same
        // states, so each has button states to compare with.
        const int states = c.kind == DlgCtl::Auto3State ? 3 : 2;
        for (int i = 0; i < states; ++i)
            if (!probe.Mouse("click " + Number(i + 1), [&] { return testing::ClickControl(probe.control); }))
                return;
        for (int i = 0; i < states; ++i)
            if (!probe.Keys("Space " + Number(i + 1), " "))
                return;
        return;
    }
    const int count = EntryCount(widget);
    if (count == 0)
        return;
    std::vector<int> clicked;
    for (int i = 0; i < std::min(count, kEntriesClicked); ++i)
        clicked.push_back(i);
    // A list of 20 gives entries 0 to 7 and 19; one of 8 or fewer is clicked in full. The last
    // click is on the last entry either way, and the keyboard part starts from there.
    if (count > kEntriesClicked)
        clicked.push_back(count - 1);
    for (int i : clicked)
        if (!probe.Mouse("entry " + Number(i), [&] { return testing::ClickEntry(probe.control, i); }))
            return;
    // The keyboard: back to the first entry, then down entry by entry.
    auto* combo = qobject_cast<QComboBox*>(widget);
    // In an editable combo box Home moves the text cursor, not the selection. From the last of 12
    // entries, 11 times Up leads to entry 0.
    if (combo && combo->isEditable()) {
        for (int i = 0; i < count - 1; ++i)
            if (!probe.Keys("Up", "{Up}"))
                return;
    } else if (!probe.Keys("Home", "{Home}")) {
        return;
    }
    // Stays within the entries clicked one by one above, so that the mouse has recorded the
    // buttons for the states reached here.
    for (int i = 1; i < std::min(count, kEntriesClicked); ++i)
        if (!probe.Keys("Down to entry " + Number(i), "{Down}"))
            return;
}

// A group of radio buttons: each clicked with the mouse; then, from the first, Space and the arrow
// keys, which move the focus to the next (Down) or the previous (Up) button of the group and check it.
void DialogSweep::SweepRadioGroup(Context& context, int first)
{
    // The group ends at the next WS_GROUP or at another kind of control. Hidden or disabled
    // buttons are skipped without ending it, so that neighbours in this list are the buttons an
    // arrow key can move between.
    std::vector<const DialogControl*> group;
    for (size_t i = static_cast<size_t>(first); i < context.tmpl.controls.size(); ++i) {
        const DialogControl& c = context.tmpl.controls[i];
        if (c.kind != DlgCtl::RadioButton || (i != static_cast<size_t>(first) && (c.style & WS_GROUP)))
            break;
        if (context.Reachable(c))
            group.push_back(&c);
    }
    // Shared by the whole group and keyed by Where, as "checked" would be the same key for every
    // button.
    std::map<std::string, std::string> buttonsAfterMouse;  // by the radio button checked
    std::vector<Probe> probes;
    for (const DialogControl* c : group)
        probes.push_back(Probe{m_failures, context, context.Control(c->id), context.Where(*c), buttonsAfterMouse});
    for (Probe& probe : probes)
        if (!probe.Mouse("click", [&] { return testing::ClickControl(probe.control); }))
            return;
    // The loop above left the last button checked, so the first is clicked again to give the keys
    // their starting point. Space on a checked radio button changes nothing, and Act then asks for
    // no notification.
    if (probes.empty() || !probes.front().Mouse("click", [&] { return testing::ClickControl(probes.front().control); }) ||
        !probes.front().Keys("Space", " "))
        return;
    // Each arrow key: the focus moves to the neighbour, which must then be checked and told.
    auto arrow = [&](size_t from, size_t to, const char* key) {
        // Act is called on the target rather than Keys, because Keys wants the focus beforehand
        // and here the key itself has to bring it.
        Probe& target = probes[to];
        if (!target.Alive())
            return false;
        const bool given = target.Act(std::string(key) + " from " + probes[from].where + " by keyboard", [&] {
            std::string error;
            if (!testing::TypeKeys(CString("{") + key + "}", error))
                return error;
            return HasFocus(target.control) ? std::string() : std::string("the focus did not move to it");
        });
        // Act stays silent if the target neither changed nor notified, so a focus that moved
        // without checking the button is caught only here.
        if (given && Shown(target.control) != CheckText(BST_CHECKED))
            m_failures.push_back(target.where + ", " + key + " by keyboard: it is not checked");
        return given && target.SameButtons(key);
    };
    for (size_t i = 1; i < probes.size(); ++i)
        if (!arrow(i - 1, i, "Down"))
            return;
    // One step back is enough to try Up: with three buttons the path is 0, 1, 2 and then 1.
    if (probes.size() > 1)
        arrow(probes.size() - 1, probes.size() - 2, "Up");
}

// Installs the two printers for as long as this object lives; the destructor takes them out again,
// so a dialog that asks for printers must run within that time.
SweepPrinters::SweepPrinters() { gdi::SetPrinterSystem(std::make_unique<TwoPrinters>()); }

SweepPrinters::~SweepPrinters() { gdi::SetPrinterSystem(nullptr); }

// Gives "" for no failures, so a test can compare the result with an empty string and have the
// whole list printed on a mismatch.
std::string Lines(const std::vector<std::string>& failures)
{
    std::string text;
    for (const std::string& failure : failures)
        text += failure + "\n";
    return text;
}

}  // namespace tav::test
