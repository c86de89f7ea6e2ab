/*
 * Holds a flat list as consecutive blocks, with m_starts giving the first row of each. Reads and
 * writes of an entry find it through Locate, a binary search over m_starts, so a change of a
 * block's size must end in Restart before the next lookup. No block stays empty between calls, and
 * m_starts has one element per block. Changes run between the begin and end calls of the base
 * class, which attached views rely on.
 */
#include "platform/ui/EntryListModel.h"

#include <algorithm>

namespace tav::ui {

namespace {
// Entries a block holds at most; a fuller one is split in two.
constexpr size_t kBlockSize = 512;
}  // namespace

// Entries have no children, so a valid parent has no rows.
int EntryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

std::pair<size_t, int> EntryListModel::Locate(int row) const
{
    // The block before the first start above the row holds it: with starts 0, 256, 512, row 300
    // stops at index 2, so it is block 1, place 44. The row must exist; an empty list has no block
    // to step back to.
    const size_t block = static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), row) - m_starts.begin()) - 1;
    return {block, row - m_starts[block]};
}

const EntryListModel::Entry& EntryListModel::At(int row) const
{
    const auto [block, offset] = Locate(row);
    return m_blocks[block][static_cast<size_t>(offset)];
}

void EntryListModel::Restart(size_t block)
{
    m_starts.resize(m_blocks.size());
    // Each start builds on the one before, so those ahead of the given block must be right
    // already.
    for (size_t b = block; b < m_blocks.size(); ++b)
        m_starts[b] = b == 0 ? 0 : m_starts[b - 1] + static_cast<int>(m_blocks[b - 1].size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const Entry& entry = At(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return entry.text;
    if (role == Qt::UserRole)
        return entry.value;
    return {};
}

bool EntryListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_count)
        return false;
    Entry& entry = At(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        entry.text = value.toString();
    else if (role == Qt::UserRole)
        entry.value = value;
    else
        return false;
    emit dataChanged(index, index, {role});
    return true;
}

bool EntryListModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > m_count || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_starts.push_back(0);
    }
    // A row at the end goes at the end of the last block.
    auto [block, offset] = row == m_count ? std::pair{m_blocks.size() - 1, static_cast<int>(m_blocks.back().size())} : Locate(row);
    Block& into = m_blocks[block];
    into.insert(into.begin() + offset, static_cast<size_t>(count), Entry{});
    m_count += count;
    while (m_blocks[block].size() > kBlockSize) {
        Block& full = m_blocks[block];
        // The upper half is moved out before it is erased, and the reference is not used after the
        // insertion below, which may move the blocks.
        Block rest(std::make_move_iterator(full.begin() + kBlockSize / 2), std::make_move_iterator(full.end()));
        full.erase(full.begin() + kBlockSize / 2, full.end());
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(rest));
    }
    Restart(block);
    endInsertRows();
    return true;
}

void EntryListModel::Assign(std::vector<QString> texts)
{
    beginResetModel();
    m_blocks.clear();
    // Blocks half full, as a split leaves them, so that an insertion later splits none at once.
    for (size_t first = 0; first < texts.size(); first += kBlockSize / 2) {
        Block& block = m_blocks.emplace_back();
        const size_t end = std::min(texts.size(), first + kBlockSize / 2);
        block.reserve(kBlockSize / 2);
        for (size_t i = first; i < end; ++i) block.push_back({std::move(texts[i]), {}});
    }
    // Only the strings were moved from; the vector still has its length.
    m_count = static_cast<int>(texts.size());
    m_starts.clear();
    Restart(0);
    endResetModel();
}

bool EntryListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_count)
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    if (row == 0 && count == m_count) {
        m_blocks.clear();
        m_starts.clear();
    }
    // After an erasure the following rows slide down to the same row, so Locate is asked for it
    // again. Removing 100 rows at 200 from two blocks of 256 takes 56, then 44 from the next
    // block, which Restart has made start at 200.
    for (int left = row == 0 && count == m_count ? 0 : count; left > 0;) {
        const auto [block, offset] = Locate(row);
        Block& from = m_blocks[block];
        const int taken = std::min(left, static_cast<int>(from.size()) - offset);
        from.erase(from.begin() + offset, from.begin() + offset + taken);
        left -= taken;
        if (from.empty())
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(block));
        Restart(block);
    }
    m_count -= count;
    endRemoveRows();
    return true;
}

}  // namespace tav::ui
