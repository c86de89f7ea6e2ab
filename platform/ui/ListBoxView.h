#pragma once
// The window of a list box: a view on its entries (EntryListModel) or, with owner data, on the rows
// its owner gives as they are shown (OwnerDataModel). No toolkit item is made per entry.
#include <QListView>

#include "platform/base/WinTypes.h"

namespace tav::ui {

class ListBoxView : public QListView {
public:
    ListBoxView(DWORD style, QWidget* parent);
    // The view takes the model (and deletes the one it had) with nothing selected.
    void SetEntries(QAbstractItemModel* entries);
};

// The list box's window; null when the control is none.
inline ListBoxView* ListBoxOf(QWidget* control) { return dynamic_cast<ListBoxView*>(control); }

}  // namespace tav::ui
