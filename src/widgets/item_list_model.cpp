#include "widgets/item_list_model.h"

namespace marvolt::widgets {

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
      return row.text;
    case Qt::DecorationRole:
      return row.icon.isNull() ? QVariant() : QVariant(row.icon);
    default:
      return {};
  }
}

void ItemListModel::Append(std::vector<Row> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  endInsertRows();
}

void ItemListModel::SetText(int row, const QString& text) {
  if (row < 0 || row >= rowCount()) return;
  rows_[static_cast<size_t>(row)].text = text;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

QString ItemListModel::Text(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].text : QString();
}

void ItemListModel::Clear() {
  beginResetModel();
  std::vector<Row>().swap(rows_);
  endResetModel();
}

}  // namespace marvolt::widgets
