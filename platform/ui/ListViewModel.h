#pragma once
// The rows and columns of a list control: its own rows (texts and item data), or owner data, where
// only the number of rows is held and the owner is asked for the texts of the rows the view paints or
// the list reads, a run of rows at a time (OwnerDataRuns). No toolkit item is made per row.
#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/ui/OwnerDataRuns.h"

namespace tav::ui {

class ListViewModel : public QAbstractTableModel {
public:
    // The texts of rows [first, first + count), each in column order; fewer when the owner has fewer.
    using OwnerRuns = OwnerDataRuns<std::vector<QStringList>>;

    explicit ListViewModel(QObject* parent);

    void InsertColumn(int column, const QString& heading, Qt::Alignment alignment);
    void RemoveColumn(int column);
    Qt::Alignment ColumnAlignment(int column) const;

    // Own rows; they fail (-1, false) while the list has owner data.
    int InsertRow(int row, const QString& text);
    bool SetText(int row, int column, const QString& text);
    bool RemoveRow(int row);
    bool SetRowData(int row, quint64 data);
    quint64 RowData(int row) const;
    // Owner data from now on: count rows, none of them kept here. Clear ends it.
    void SetOwnerData(int count, OwnerRuns::Source source, int longestRun);
    // The owner's rows are this many now: rows added or taken at the end, the others (and their
    // selection) kept.
    void SetOwnerCount(int count);
    bool IsOwnerData() const { return m_owner != nullptr; }
    // Owner data: rows first .. last are about to be painted (asked at once where they are not kept).
    void PrepareRows(int first, int last)
    {
        if (m_owner) m_owner->Prepare(first, last);
    }
    void Clear();
    QString Text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Column {
        QString heading;
        Qt::Alignment alignment;
    };
    struct Row {
        QStringList texts;  // may be shorter than the columns: the rest are empty
        quint64 data = 0;
    };

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    std::unique_ptr<OwnerRuns> m_owner;
};

}  // namespace tav::ui
