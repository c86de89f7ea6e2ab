#include "platform/ui/OwnerDataModel.h"

#include <algorithm>

namespace tav::ui {

OwnerDataModel::OwnerDataModel(int count, Source source, QObject* parent)
    : QAbstractListModel(parent), m_count(std::max(count, 0)), m_source(std::move(source))
{
}

int OwnerDataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

QVariant OwnerDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return TextAt(index.row());
}

QString OwnerDataModel::TextAt(int row) const
{
    const Run& run = RunOf(row);
    const int offset = row - run.first;
    return offset < run.texts.size() ? run.texts[offset] : QString();
}

const OwnerDataModel::Run& OwnerDataModel::RunOf(int row) const
{
    for (const Run& run : m_runs)
        if (row >= run.first && row < run.first + run.length)
            return run;
    const bool onward = !m_runs.empty() && row == m_runs.back().first + m_runs.back().length;
    const int first = onward ? row : row - row % kShortestRun;
    const int length = std::min(onward ? std::min(m_runs.back().length * 2, kLongestRun) : kShortestRun, m_count - first);
    m_runs.push_back({first, length, m_source(first, length)});
    if (m_runs.size() > kRunsKept)
        m_runs.pop_front();
    return m_runs.back();
}

}  // namespace tav::ui
