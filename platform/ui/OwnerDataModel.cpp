/*
 * Serves a list's rows from the owner's texts and lets searches run while rows are still arriving.
 * Reads go through m_runs, which fetches what it lacks even from const methods. A search for one
 * exact text tries the owner's finder before the toolkit's row by row search. While m_whole is
 * set, a search that comes up short calls it, the owner answers through Grow, and the search is
 * made again.
 */
#include "platform/ui/OwnerDataModel.h"

#include <utility>

namespace tav::ui {

OwnerDataModel::OwnerDataModel(int count, Source source, Finder finder, QObject* parent, Whole whole)
    : QAbstractListModel(parent), m_runs(count, std::move(source)), m_finder(std::move(finder)), m_whole(std::move(whole))
{
}

void OwnerDataModel::Grow(int count, bool whole, bool anew)
{
    if (whole) m_whole = Whole();
    if (anew) {
        beginResetModel();
        m_runs.Renew(count);
        endResetModel();
        return;
    }
    // Without anew, rows are only added: going from 100 to 150 announces rows 100 to 149, and a
    // count of 100 or less changes nothing.
    if (count <= m_runs.Count()) return;
    beginInsertRows(QModelIndex(), m_runs.Count(), count - 1);
    m_runs.Renew(count);
    endInsertRows();
}

void OwnerDataModel::MakeWhole() const
{
    // Emptied before the call, so that a search set off while the rows come in does not ask for
    // them again; the local copy keeps the function alive meanwhile.
    const Whole whole = std::exchange(m_whole, Whole());
    if (whole) whole();
}

bool OwnerDataModel::MadeWholeAfterMiss(const QAbstractItemModel* model, int found, int startAfter)
{
    const auto* owned = dynamic_cast<const OwnerDataModel*>(model);
    // A row at or before startAfter means the search went round: from 40, row 55 is a hit, but row
    // 7 counts as a miss.
    if (!owned || !owned->Growing() || (found != -1 && (startAfter < 0 || found > startAfter)))
        return false;
    owned->MakeWhole();
    return true;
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
    // The finder may name a row past those counted so far; that is no answer yet, so it becomes
    // -1.
    return row > startAfter && row < m_runs.Count() ? row : -1;
}

QModelIndexList OwnerDataModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const
{
    if (Growing()) {
        // Rows found before the last row so far are the rows found among every row; the rest, or a
        // search that would go round to the first row, needs every row.
        const QModelIndexList found = Match(start, role, value, hits, flags & ~Qt::MatchWrap);
        // With hits at -1 every match is wanted, so the rows so far are never enough.
        if (hits != -1 && found.size() >= hits) return found;
        MakeWhole();
    }
    return Match(start, role, value, hits, flags);
}

QModelIndexList OwnerDataModel::Match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const
{
    const Qt::MatchFlags type = flags & Qt::MatchTypeMask;
    if (hits == 1 && start.row() == 0 && role == Qt::DisplayRole && (type == Qt::MatchExactly || type == Qt::MatchFixedString)) {
        const QString text = value.toString();
        const int row = FindExact(text, -1);
        const bool caseMatters = type == Qt::MatchExactly || (flags & Qt::MatchCaseSensitive);
        if (row == kNoSuchRow)
            return {};
        // The finder ignores case. If case matters and its row holds "abc" for "ABC", a later row
        // may still match, so the toolkit's search takes over.
        if (row != -1 && (!caseMatters || TextAt(row) == text))
            return {index(row)};
    }
    return QAbstractListModel::match(start, role, value, hits, flags);
}

}  // namespace tav::ui
