/*
 * Serves rows from a count and a function that makes a row's text on demand. setRows swaps both
 * inside a model reset, so views drop any rows they held.
 */
#include "boxes/MadeRowsModel.h"

namespace evantor {

MadeRowsModel::MadeRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void MadeRowsModel::setRows(int count, RowText text)
{
    beginResetModel();
    count_ = count;
    text_ = std::move(text);
    endResetModel();
}

int MadeRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

QVariant MadeRowsModel::data(const QModelIndex& index, int role) const
{
    // Rows past count_, or a model given no function, give an empty variant.
    if (!index.isValid() || index.row() >= count_ || !text_)
        return {};
    // The same text serves as the display text, the accessible text and the tooltip.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return text_(index.row());
    return {};
}

} // namespace evantor
