#pragma once
// The entries of a list whose owner keeps them (owner data, as a list view with LVS_OWNERDATA has
// it): the model holds only their number and asks the owner for the texts of the rows it is asked
// for, a run of rows at a time (OwnerDataRuns).
#include <QAbstractListModel>
#include <QStringList>
#include <functional>

#include "platform/ui/OwnerDataRuns.h"

namespace tav::ui {

class OwnerDataModel : public QAbstractListModel {
public:
    // The texts of rows [first, first + count) in their order; fewer when the owner has fewer.
    using Source = OwnerDataRuns<QStringList>::Source;
    // The first row whose text is this one, case ignored, found by the owner without the rows before
    // it; -1 when the owner cannot tell (the rows are then searched), kNoSuchRow when it holds none.
    // May be empty.
    using Finder = std::function<int(const QString& text)>;
    static constexpr int kNoSuchRow = -2;

    OwnerDataModel(int count, Source source, Finder finder, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The text of a row; empty when the owner gave none for it.
    QString TextAt(int row) const;
    // The first row after startAfter (-1: from the first) whose text is this one, case ignored, as the
    // owner finds it; -1 when it finds none there, kNoSuchRow when it holds none at all.
    int FindExact(const QString& text, int startAfter) const;
    // A search for one row of an exact text from the first row asks the owner first.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    mutable OwnerDataRuns<QStringList> m_runs;
    Finder m_finder;
};

}  // namespace tav::ui
