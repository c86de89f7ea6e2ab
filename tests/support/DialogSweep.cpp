#include "tests/support/DialogSweep.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTreeView>
#include <algorithm>
#include <map>

#include "platform/testing/Keys.h"
#include "platform/testing/UserHands.h"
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
        if (qobject_cast<QListWidget*>(control)->selectionMode() == QAbstractItemView::MultiSelection) {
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
        for (int i = view->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = view->GetNextItem(i, LVNI_SELECTED))
            texts.push_back(view->GetItemText(i, 0).str());
        return Entries(texts);
    }
    if (auto* button = dynamic_cast<CButton*>(object); button && qobject_cast<QAbstractButton*>(control) &&
                                                       (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)))
        return CheckText(button->GetCheck());
    return {};
}

// What the control shows: the entries drawn selected, the box drawn checked.
std::string Shown(QWidget* control)
{
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        std::vector<std::string> texts;
        for (QListWidgetItem* item : list->selectedItems())
            texts.push_back(item->text().toStdString());
        return Entries(texts);
    }
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return Entries(combo->currentIndex() < 0 ? std::vector<std::string>{}
                                                 : std::vector<std::string>{combo->itemText(combo->currentIndex()).toStdString()});
    if (auto* view = qobject_cast<QTreeView*>(control)) {
        std::vector<std::string> texts;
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
    if (auto* list = qobject_cast<QListWidget*>(control))
        return list->count();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->count();
    if (auto* view = qobject_cast<QTreeView*>(control))
        return view->model()->rowCount();
    return 0;
}

bool HasFocus(QWidget* control)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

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

struct DialogSweep::Context {
    CDialog& dialog;
    const DialogTemplate& tmpl;
    std::string name;
    std::map<QWidget*, std::string> told;  // what a handler read at the control's last notification
    QPointer<QWidget> window;

    bool Open() const { return window && window->isVisible(); }
    QWidget* Control(UINT id) const
    {
        CWnd* control = dialog.GetDlgItem(static_cast<int>(id));
        return control ? control->m_hWnd : nullptr;
    }
    // The enabled state of every push button, as the user sees it.
    std::string Buttons() const
    {
        std::string text;
        for (const DialogControl& c : tmpl.controls) {
            QWidget* button = (c.kind == DlgCtl::PushButton || c.kind == DlgCtl::DefPushButton) ? Control(c.id) : nullptr;
            if (button && button->isVisible())
                text += std::string(text.empty() ? "" : ", ") + (c.text ? c.text : "") + (button->isEnabled() ? " on" : " off");
        }
        return text;
    }
};

DialogSweep::DialogSweep()
{
    ui::SetNotificationHook([this](QWidget* control, UINT) {
        if (!m_context)
            return;
        if (std::string read = Read(control); !read.empty())
            m_context->told[control] = read;
    });
    ui::SetModalDialogHook([this](CDialog& dialog) {
        if (m_depth > 0) {
            m_opened.push_back((m_context ? m_context->name : std::string("a dialog")) + " opened dialog " +
                               Number(static_cast<int>(dialog.GetTemplateID())));
            dialog.EndDialog(IDCANCEL);
            return;
        }
        Sweep(dialog);
        // Ended as Cancel ends it, so that the dialog puts back what it changed.
        if (dialog.m_hWnd)
            dialog.SendMessage(WM_COMMAND, IDCANCEL);
        if (dialog.m_hWnd && dialog.m_hWnd->isVisible())
            dialog.EndDialog(IDCANCEL);
    });
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& request) {
        m_opened.push_back((m_context ? m_context->name : std::string("outside a dialog")) + ": message \"" +
                           request.text.str() + "\"");
        return Answer(request.type);
    });
    ui::SetFileDialogHook([](const CFileDialog&) { return std::optional<CString>(); });
    ui::SetFolderDialogHook([](const CString&) { return std::optional<CString>(); });
    ui::SetPopupMenuHook([](CMenu&, POINT) { return 0u; });
}

DialogSweep::~DialogSweep()
{
    ui::SetNotificationHook(nullptr);
    ui::SetModalDialogHook(nullptr);
    ui::SetMessageBoxHook(nullptr);
    ui::SetFileDialogHook(nullptr);
    ui::SetFolderDialogHook(nullptr);
    ui::SetPopupMenuHook(nullptr);
}

void DialogSweep::Sweep(CDialog& dialog)
{
    const DialogTemplate* tmpl = AfxFindDialogTemplate(dialog.GetTemplateID());
    if (!tmpl || !dialog.m_hWnd)
        return;
    m_swept.push_back(tmpl->id);
    Context context{dialog, *tmpl,
                    "dialog " + Number(static_cast<int>(tmpl->id)) + " \"" + (tmpl->caption ? tmpl->caption : "") + "\"",
                    {}, dialog.m_hWnd};
    Context* outer = m_context;
    m_context = &context;
    ++m_depth;
    for (size_t i = 0; i < tmpl->controls.size() && context.Open(); ++i)
        SweepControl(context, static_cast<int>(i));
    --m_depth;
    m_context = outer;
}

void DialogSweep::SweepControl(Context& context, int index)
{
    const DialogControl& c = context.tmpl.controls[static_cast<size_t>(index)];
    const std::string kind = KindName(c.kind);
    QPointer<QWidget> control = context.Control(c.id);
    if (kind.empty() || !control || !control->isVisible() || !control->isEnabled())
        return;
    const std::string where = context.name + ", " + kind + " " + Number(static_cast<int>(c.id)) +
                              (c.text && *c.text ? " \"" + std::string(c.text) + "\"" : "");
    std::map<std::string, std::string> buttonsAfterMouse;  // by the state shown

    // One input: after it the handler must have read what the control shows.
    auto act = [&](const std::string& input, const std::function<std::string()>& give) {
        if (!control || !context.Open())
            return false;
        const std::string before = Shown(control);
        context.told.erase(control);
        if (std::string why = give(); !why.empty()) {
            m_failures.push_back(where + ", " + input + ": " + why);
            return false;
        }
        if (!control || !context.Open())
            return false;
        const std::string after = Shown(control);
        const auto told = context.told.find(control);
        if (told == context.told.end()) {
            if (after != before)
                m_failures.push_back(where + ", " + input + ": the dialog was not told of " + after);
        } else if (told->second != after) {
            m_failures.push_back(where + ", " + input + ": the handler read " + told->second + ", the control shows " +
                                 after);
        }
        return true;
    };
    auto mouse = [&](const std::string& input, const std::function<std::string()>& give) {
        if (!act(input + " by mouse", give))
            return false;
        buttonsAfterMouse[Shown(control)] = context.Buttons();
        return true;
    };
    auto keys = [&](const std::string& input, const CString& typed) {
        if (!control || !context.Open())
            return false;
        if (!HasFocus(control)) {
            m_failures.push_back(where + ", " + input + " by keyboard: the control has not the focus");
            return false;
        }
        if (!act(input + " by keyboard", [&] {
                std::string error;
                return testing::TypeKeys(typed, error) ? std::string() : error;
            }))
            return false;
        const auto mouseButtons = buttonsAfterMouse.find(Shown(control));
        if (mouseButtons != buttonsAfterMouse.end() && mouseButtons->second != context.Buttons())
            m_failures.push_back(where + ", " + input + " by keyboard (" + mouseButtons->first + "): buttons " +
                                 context.Buttons() + "; by mouse: " + mouseButtons->second);
        return true;
    };

    if (c.kind == DlgCtl::RadioButton) {
        mouse("click", [&] { return testing::ClickControl(control); });
        return;
    }
    if (c.kind == DlgCtl::CheckBox || c.kind == DlgCtl::Auto3State) {
        const int states = c.kind == DlgCtl::Auto3State ? 3 : 2;
        for (int i = 0; i < states; ++i)
            if (!mouse("click " + Number(i + 1), [&] { return testing::ClickControl(control); }))
                return;
        for (int i = 0; i < states; ++i)
            if (!keys("Space " + Number(i + 1), " "))
                return;
        return;
    }
    const int count = EntryCount(control);
    if (count == 0)
        return;
    std::vector<int> clicked;
    for (int i = 0; i < std::min(count, kEntriesClicked); ++i)
        clicked.push_back(i);
    if (count > kEntriesClicked)
        clicked.push_back(count - 1);
    for (int i : clicked)
        if (!mouse("entry " + Number(i), [&] { return testing::ClickEntry(control, i); }))
            return;
    // The keyboard: back to the first entry, then down entry by entry.
    auto* combo = qobject_cast<QComboBox*>(control.data());
    if (combo && combo->isEditable()) {
        for (int i = 0; i < count - 1; ++i)
            if (!keys("Up", "{Up}"))
                return;
    } else if (!keys("Home", "{Home}")) {
        return;
    }
    for (int i = 1; i < std::min(count, kEntriesClicked); ++i)
        if (!keys("Down to entry " + Number(i), "{Down}"))
            return;
}

std::string Lines(const std::vector<std::string>& failures)
{
    std::string text;
    for (const std::string& failure : failures)
        text += failure + "\n";
    return text;
}

}  // namespace tav::test
