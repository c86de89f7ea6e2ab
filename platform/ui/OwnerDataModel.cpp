#include "platform/ui/OwnerDataModel.h"

namespace tav::ui {

OwnerDataModel::OwnerDataModel(int count, Source source, Finder finder, QObject* parent)
    : QAbstractListModel(parent), m_runs(count, std::move(source)), m_finder(std::move(finder))
{
}

int OwnerDataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_runs.Count(); }

QVariant OwnerDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_runs.Count() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return TextAt(index.row());
}

QString OwnerDataModel::TextAt(int row) const
{
    const QString* text = m_runs.RowAt(row);
    return text ? *text : QString();
}

int OwnerDataModel::FindExact(const QString& text, int startAfter) const
{
    const int row = m_finder ? m_finder(text) : -1;
    if (row == kNoSuchRow) return kNoSuchRow;
    return row > startAfter && row < m_runs.Count() ? row : -1;
}

QModelIndexList OwnerDataModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const
{
    const Qt::MatchFlags type = flags & Qt::MatchTypeMask;
    if (hits == 1 && start.row() == 0 && role == Qt::DisplayRole && (type == Qt::MatchExactly || type == Qt::MatchFixedString)) {
        const QString text = value.toString();
        const int row = FindExact(text, -1);
        const bool caseMatters = type == Qt::MatchExactly || (flags & Qt::MatchCaseSensitive);
        if (row == kNoSuchRow)
            return {};
        if (row != -1 && (!caseMatters || TextAt(row) == text))
            return {index(row)};
    }
    return QAbstractListModel::match(start, role, value, hits, flags);
}

}  // namespace tav::ui
