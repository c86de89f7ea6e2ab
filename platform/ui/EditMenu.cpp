/*
 * Replaces Qt's own context menus of text fields with one short edit menu. A filter on the
 * application sees each context-menu event before its widget does, finds the single- or multi-line
 * edit it is meant for, and reads that edit's state into an EditActions. ShowEditMenu turns this
 * into a menu whose items call back into the edit. The state is read once, when the menu opens.
 */
#include "platform/ui/EditMenu.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>

namespace tav::ui {
namespace {
// What the menu reads of an edit, and what its items do to it.
struct EditActions {
    // Both ActionsOf functions fill this by position. The first five members are all bool, so a
    // change of their order compiles without complaint but mixes up the menu; change all three
    // places together.
    bool readOnly = false;
    bool canUndo = false;
    bool selected = false;
    bool hidden = false;  // a password's characters: neither cut nor copied
    bool allSelected = false;
    std::function<void()> undo, cut, copy, paste, clear, selectAll;
};

EditActions ActionsOf(QLineEdit* edit)
{
    return {edit->isReadOnly(),
            edit->isUndoAvailable(),
            edit->hasSelectedText(),
            edit->echoMode() != QLineEdit::Normal,
            edit->selectionLength() == edit->text().size(),
            [edit] { edit->undo(); },
            [edit] { edit->cut(); },
            [edit] { edit->copy(); },
            [edit] { edit->paste(); },
            [edit] { edit->del(); },
            [edit] { edit->selectAll(); }};
}

EditActions ActionsOf(QPlainTextEdit* edit)
{
    const QTextCursor cursor = edit->textCursor();
    // The document counts one closing paragraph mark that cannot be selected: "abc" has a
    // characterCount of 4 and a length of 3.
    const int length = edit->document()->characterCount() - 1;
    return {edit->isReadOnly(),
            edit->document()->isUndoAvailable(),
            cursor.hasSelection(),
            false,
            cursor.selectionStart() == 0 && cursor.selectionEnd() == length,
            [edit] { edit->undo(); },
            [edit] { edit->cut(); },
            [edit] { edit->copy(); },
            [edit] { edit->paste(); },
            [edit] { edit->textCursor().removeSelectedText(); },
            [edit] { edit->selectAll(); }};
}

void AddItem(QMenu& menu, const char* text, bool enabled, const std::function<void()>& act)
{
    QAction* item = menu.addAction(QString::fromLatin1(text));
    item->setEnabled(enabled);
    // The connection keeps its own copy of the function, which it needs because the EditActions is
    // gone by the time an item is chosen.
    QObject::connect(item, &QAction::triggered, act);
}

// Shown where the click or the keyboard asked; it goes once closed.
void ShowEditMenu(QWidget* edit, const EditActions& a, const QPoint& at)
{
    // The clipboard can have no data object at all, so the pointer is tested before it is asked
    // for text.
    const bool pastable = QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText();
    // popup returns at once, so the menu cannot live on the stack. As a child of the edit it also
    // goes when the edit does, and with it the actions that hold a plain pointer to the edit.
    auto* menu = new QMenu(edit);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AddItem(*menu, "&Undo", a.canUndo && !a.readOnly, a.undo);
    menu->addSeparator();
    // Cut needs a selection that is neither hidden nor read-only. In a read-only edit with part of
    // its text selected, only Copy and Select All are enabled; in a password field Delete still
    // works, as it reveals nothing.
    AddItem(*menu, "Cu&t", a.selected && !a.hidden && !a.readOnly, a.cut);
    AddItem(*menu, "&Copy", a.selected && !a.hidden, a.copy);
    AddItem(*menu, "&Paste", pastable && !a.readOnly, a.paste);
    AddItem(*menu, "&Delete", a.selected && !a.readOnly, a.clear);
    menu->addSeparator();
    AddItem(*menu, "Select &All", !a.allSelected, a.selectAll);
    menu->popup(at);
}

// The edit a context-menu request reached: the edit itself or a drop-down combo box's field.
QLineEdit* LineEditOf(QObject* watched)
{
    // A combo box without an edit field has a null lineEdit and so gets no menu from here.
    auto* combo = qobject_cast<QComboBox*>(watched);
    return combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(watched);
}

// The same for a multi-line edit: the edit itself or its viewport.
QPlainTextEdit* MultiLineEditOf(QObject* watched)
{
    if (auto* edit = qobject_cast<QPlainTextEdit*>(watched))
        return edit;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* edit = widget ? qobject_cast<QPlainTextEdit*>(widget->parentWidget()) : nullptr;
    // Only the viewport stands for the edit; another child widget of it keeps its own context
    // menu.
    return edit && edit->viewport() == widget ? edit : nullptr;
}

bool InDatePicker(QObject* watched)
{
    // A picker's text field is a child of the spin box, so the parent is looked at too.
    return qobject_cast<QAbstractSpinBox*>(watched) || (watched && qobject_cast<QAbstractSpinBox*>(watched->parent()));
}

class EditMenus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        // Tested before the line edits, because the field inside a picker is itself a QLineEdit
        // and would get the menu. Returning true with nothing shown leaves the picker without a
        // context menu.
        if (InDatePicker(watched))
            return true;
        if (QLineEdit* edit = LineEditOf(watched))
            ShowEditMenu(edit, ActionsOf(edit), at);
        else if (QPlainTextEdit* multiLine = MultiLineEditOf(watched))
            ShowEditMenu(multiLine, ActionsOf(multiLine), at);
        else
            return false;
        // Ends the event here, or the widget would open Qt's own menu as well.
        return true;
    }
};
}  // namespace

// The application object must exist before this call; it also owns the filter and deletes it at
// its end.
void WatchEditMenus() { QCoreApplication::instance()->installEventFilter(new EditMenus(QCoreApplication::instance())); }

}  // namespace tav::ui
