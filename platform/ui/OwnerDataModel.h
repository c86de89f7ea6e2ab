#pragma once
// The entries of a list whose owner keeps them (owner data, as a list view with LVS_OWNERDATA has
// it): the model holds only their number and asks the owner for the texts of the rows it is asked
// for, a run of rows at a time (OwnerDataRuns).
#include <QAbstractListModel>
#include <QStringList>

#include "platform/ui/OwnerDataRuns.h"

namespace tav::ui {

class OwnerDataModel : public QAbstractListModel {
public:
    // The texts of rows [first, first + count) in their order; fewer when the owner has fewer.
    using Source = OwnerDataRuns<QStringList>::Source;

    OwnerDataModel(int count, Source source, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The text of a row; empty when the owner gave none for it.
    QString TextAt(int row) const;

private:
    mutable OwnerDataRuns<QStringList> m_runs;
};

}  // namespace tav::ui
