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
    // The owner's rows while they are still being read: makes them whole (Grow is called with every
    // row) before a search that the rows so far cannot answer. Empty when the rows are whole.
    using Whole = std::function<void()>;

    OwnerDataModel(int count, Source source, Finder finder, QObject* parent, Whole whole = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The text of a row; empty when the owner gave none for it.
    QString TextAt(int row) const;
    // The first row after startAfter (-1: from the first) whose text is this one, case ignored, as the
    // owner finds it; -1 when it finds none there, kNoSuchRow when it holds none at all.
    int FindExact(const QString& text, int startAfter) const;
    // A search for one row of an exact text from the first row asks the owner first. A search that
    // finds no row from its start to the last row so far makes the rows whole first.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

    // The owner's rows grew at their end to this many (every row, with `whole`); views keep their rows
    // and selection. With `anew`, the rows changed: views show them anew, nothing selected.
    void Grow(int count, bool whole, bool anew);
    // Whether rows are still to come.
    bool Growing() const { return static_cast<bool>(m_whole); }
    // Waits for every row (Grow is called); nothing when the rows are whole.
    void MakeWhole() const;
    // A list's search among rows still being read that found no row after its start (-1 for none)
    // makes the rows of its model whole: true when it did, and the search is to be made again.
    static bool MadeWholeAfterMiss(const QAbstractItemModel* model, int found, int startAfter);

private:
    QModelIndexList Match(const QModelIndex& start, int role, const QVariant& value, int hits, Qt::MatchFlags flags) const;

    mutable OwnerDataRuns<QStringList> m_runs;
    Finder m_finder;
    mutable Whole m_whole;
};

}  // namespace tav::ui
