#include "platform/ui/OwnerDataModel.h"

namespace tav::ui {

OwnerDataModel::OwnerDataModel(int count, Source source, QObject* parent)
    : QAbstractListModel(parent), m_runs(count, std::move(source))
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

}  // namespace tav::ui
