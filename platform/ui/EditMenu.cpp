#include "platform/ui/EditMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

namespace tav::ui {
namespace {
// What the menu asks of a field before it shows.
struct FieldState {
    bool canUndo;
    bool selection;
    bool allSelected;  // an empty field too
    bool readOnly;
};

FieldState StateOf(const QLineEdit& field)
{
    return {field.isUndoAvailable(), field.hasSelectedText(), field.selectedText().size() == field.text().size(), field.isReadOnly()};
}

FieldState StateOf(const QPlainTextEdit& field)
{
    const QTextCursor cursor = field.textCursor();
    return {field.document()->isUndoAvailable(), cursor.hasSelection(),
            cursor.selectedText().size() == field.document()->characterCount() - 1, field.isReadOnly()};
}

void DeleteSelection(QLineEdit& field) { field.del(); }

void DeleteSelection(QPlainTextEdit& field)
{
    QTextCursor cursor = field.textCursor();
    cursor.removeSelectedText();
    field.setTextCursor(cursor);
}

// Windows' menu for the field, each item grayed when it can do nothing there.
template <class Field>
QMenu* WindowsMenuOf(Field& field)
{
    const FieldState state = StateOf(field);
    const bool somethingToPaste = !QApplication::clipboard()->text().isEmpty();
    auto* menu = new QMenu(&field);
    const QPointer<Field> alive(&field);
    const auto add = [menu, alive](const char* text, bool enabled, void (*act)(Field&)) {
        QAction* item = menu->addAction(QString::fromLatin1(text));
        item->setEnabled(enabled);
        QObject::connect(item, &QAction::triggered, menu, [alive, act] {
            if (alive)
                act(*alive);
        });
    };
    add("&Undo", state.canUndo && !state.readOnly, [](Field& f) { f.undo(); });
    menu->addSeparator();
    add("Cu&t", state.selection && !state.readOnly, [](Field& f) { f.cut(); });
    add("&Copy", state.selection, [](Field& f) { f.copy(); });
    add("&Paste", somethingToPaste && !state.readOnly, [](Field& f) { f.paste(); });
    add("&Delete", state.selection && !state.readOnly, [](Field& f) { DeleteSelection(f); });
    menu->addSeparator();
    add("Select &All", !state.allSelected, [](Field& f) { f.selectAll(); });
    return menu;
}

// The menu of the edit field the request reaches (a combo box's edit through its box, a multi-line
// edit's through its viewport when clicked); null for any other window.
QMenu* WindowsMenuFor(QObject* watched)
{
    if (auto* combo = qobject_cast<QComboBox*>(watched))
        watched = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(watched))
        return WindowsMenuOf(*line);
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* plain = qobject_cast<QPlainTextEdit*>(watched);
    if (!plain && widget)
        plain = qobject_cast<QPlainTextEdit*>(widget->parentWidget());
    if (plain && (plain == watched || plain->viewport() == watched))
        return WindowsMenuOf(*plain);
    return nullptr;
}

class EditMenus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        QMenu* menu = WindowsMenuFor(watched);
        if (!menu)
            return false;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        event->accept();
        return true;
    }
};
}  // namespace

void WatchEditMenus() { QCoreApplication::instance()->installEventFilter(new EditMenus(QCoreApplication::instance())); }

}  // namespace tav::ui
