#include "platform/ui/ListViewModel.h"

#include <algorithm>

namespace tav::ui {

ListViewModel::ListViewModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListViewModel::InsertColumn(int column, const QString& heading, Qt::Alignment alignment)
{
    beginInsertColumns(QModelIndex(), column, column);
    m_columns.insert(m_columns.begin() + column, Column{heading, alignment});
    // Texts move one column to the right of the new one.
    for (Row& row : m_rows)
        if (column < row.texts.size()) row.texts.insert(column, QString());
    endInsertColumns();
}

void ListViewModel::RemoveColumn(int column)
{
    beginRemoveColumns(QModelIndex(), column, column);
    m_columns.erase(m_columns.begin() + column);
    for (Row& row : m_rows)
        if (column < row.texts.size()) row.texts.removeAt(column);
    endRemoveColumns();
}

Qt::Alignment ListViewModel::ColumnAlignment(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[static_cast<size_t>(column)].alignment : Qt::AlignLeft;
}

int ListViewModel::InsertRow(int row, const QString& text)
{
    if (IsOwnerData()) return -1;
    const int at = std::clamp(row, 0, rowCount());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, Row{QStringList{text}, 0});
    endInsertRows();
    return at;
}

bool ListViewModel::SetText(int row, int column, const QString& text)
{
    if (IsOwnerData() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return false;
    QStringList& texts = m_rows[static_cast<size_t>(row)].texts;
    while (texts.size() <= column) texts.push_back(QString());
    texts[column] = text;
    emit dataChanged(index(row, column), index(row, column));
    return true;
}

bool ListViewModel::RemoveRow(int row)
{
    if (IsOwnerData() || row < 0 || row >= rowCount()) return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

bool ListViewModel::SetRowData(int row, quint64 data)
{
    if (IsOwnerData() || row < 0 || row >= rowCount()) return false;
    m_rows[static_cast<size_t>(row)].data = data;
    return true;
}

quint64 ListViewModel::RowData(int row) const
{
    return !IsOwnerData() && row >= 0 && row < rowCount() ? m_rows[static_cast<size_t>(row)].data : 0;
}

void ListViewModel::SetOwnerData(int count, OwnerRuns::Source source, int longestRun)
{
    beginResetModel();
    m_rows.clear();
    m_owner = std::make_unique<OwnerRuns>(count, std::move(source), longestRun);
    endResetModel();
}

void ListViewModel::SetOwnerCount(int count)
{
    if (!m_owner) return;
    const int before = m_owner->Count();
    count = std::max(count, 0);
    if (count > before) {
        beginInsertRows(QModelIndex(), before, count - 1);
        m_owner->Grow(count);
        endInsertRows();
    } else if (count < before) {
        beginRemoveRows(QModelIndex(), count, before - 1);
        m_owner->Renew(count);
        endRemoveRows();
    }
}

void ListViewModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_owner.reset();
    endResetModel();
}

QString ListViewModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0) return {};
    const QStringList* texts = m_owner ? m_owner->RowAt(row) : &m_rows[static_cast<size_t>(row)].texts;
    return texts && column < texts->size() ? (*texts)[column] : QString();
}

int ListViewModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return m_owner ? m_owner->Count() : static_cast<int>(m_rows.size());
}

int ListViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return static_cast<int>(ColumnAlignment(index.column()) | Qt::AlignVCenter);
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Text(index.row(), index.column());
    return {};
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return m_columns[static_cast<size_t>(section)].heading;
    if (role == Qt::TextAlignmentRole) return static_cast<int>(ColumnAlignment(section) | Qt::AlignVCenter);
    return {};
}

}  // namespace tav::ui
