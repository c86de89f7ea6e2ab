#pragma once
// The entries of a list whose owner keeps them (owner data, as a list view with LVS_OWNERDATA has
// it): the model holds only their number and asks the owner for the texts of the rows it is asked
// for, a run of rows at a time, keeping the last few runs. A run that goes on where the last one
// ended is twice as long (up to a limit), so that a walk through every entry (a search) asks the
// owner a few dozen times, not once per screenful, while a view that shows a few rows reads a few.
#include <QAbstractListModel>
#include <QStringList>

#include <deque>
#include <functional>

namespace tav::ui {

class OwnerDataModel : public QAbstractListModel {
public:
    // The texts of rows [first, first + count) in their order; fewer when the owner has fewer.
    using Source = std::function<QStringList(int first, int count)>;

    OwnerDataModel(int count, Source source, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The text of a row; empty when the owner gave none for it.
    QString TextAt(int row) const;

    static constexpr int kShortestRun = 256;
    static constexpr int kLongestRun = 65536;
    static constexpr size_t kRunsKept = 3;

private:
    struct Run {
        int first;
        int length;  // the rows asked for: those past the texts given have none
        QStringList texts;
    };
    const Run& RunOf(int row) const;

    int m_count;
    Source m_source;
    mutable std::deque<Run> m_runs;  // the latest last
};

}  // namespace tav::ui
