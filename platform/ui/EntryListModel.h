#pragma once
// The entries of a combo box's list: a text and a value (the item data) each, kept in blocks of
// entries so that an entry goes in or out anywhere in O(sqrt n) and is reached by its index in
// O(log n). The toolkit's own list moves every entry after the place of an insertion (and keeps an
// item object per entry), so a sorted box given its texts in random order filled in O(n^2).
#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <vector>

namespace tav::ui {

class EntryListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Replaces every entry by the texts (without values), in one reset of the model.
    void Assign(std::vector<QString> texts);

    // The text of an entry, without the detour of a model index and a variant.
    const QString& TextAt(int row) const { return At(row).text; }

private:
    struct Entry {
        QString text;
        QVariant value;
    };
    using Block = std::vector<Entry>;

    // The block that holds the row, and the row's place in it.
    std::pair<size_t, int> Locate(int row) const;
    const Entry& At(int row) const;
    Entry& At(int row) { return const_cast<Entry&>(static_cast<const EntryListModel*>(this)->At(row)); }
    // The first row of every block, from the given block on, after a change of its size.
    void Restart(size_t block);

    std::vector<Block> m_blocks;
    std::vector<int> m_starts;  // the first row of each block
    int m_count = 0;
};

}  // namespace tav::ui
