#include "platform/ui/ListBoxView.h"

#include <QItemSelectionModel>

#include "platform/ui/AfxConst.h"
#include "platform/ui/EntryListModel.h"
#include "platform/ui/QtBridge.h"

namespace tav::ui {

ListBoxView::ListBoxView(DWORD style, QWidget* parent) : QListView(parent)
{
    // Every entry is one line: the view places the entries without measuring each.
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode((style & LBS_MULTIPLESEL) ? MultiSelection : SingleSelection);
    SetEntries(new EntryListModel(this));
    QObject::connect(this, &QAbstractItemView::doubleClicked, this, [this] { NotifyParent(this, LBN_DBLCLK); });
}

void ListBoxView::SetEntries(QAbstractItemModel* entries)
{
    QItemSelectionModel* selection = selectionModel();
    QAbstractItemModel* old = model();
    setModel(entries);
    delete selection;
    if (old && old->parent() == this)
        delete old;
    // Told once the selection has changed, unless the list box quiets its own changes: a mouse press
    // makes an entry current before it selects it.
    QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!signalsBlocked())
            NotifyParent(this, LBN_SELCHANGE);
    });
}

}  // namespace tav::ui
