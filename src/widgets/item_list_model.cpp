#include "widgets/item_list_model.h"

namespace marvolt::widgets {

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& row = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
      return QString::fromStdString(row.text);
    case Qt::DecorationRole: {
      const QIcon& icon = IconOf(row);
      return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default:
      return {};
  }
}

const QIcon& ItemListModel::IconOf(const Entry& row) const {
  if (row.iconPending) {
    row.iconPending = false;
    if (lookup_) row.icon = lookup_(row.address);
    std::string().swap(row.address);
  }
  return row.icon;
}

void ItemListModel::Append(std::vector<Row> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (Row& row : rows) rows_.push_back({row.text.toStdString(), std::move(row.icon), {}, false});
  endInsertRows();
}

void ItemListModel::Append(std::vector<AddressRow> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (AddressRow& row : rows) rows_.push_back({std::move(row.text), QIcon(), std::move(row.address), true});
  endInsertRows();
}

void ItemListModel::SetText(int row, const QString& text) {
  if (row < 0 || row >= rowCount()) return;
  rows_[static_cast<size_t>(row)].text = text.toStdString();
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

QString ItemListModel::Text(int row) const {
  return row >= 0 && row < rowCount() ? QString::fromStdString(rows_[static_cast<size_t>(row)].text) : QString();
}

void ItemListModel::Clear() {
  beginResetModel();
  std::vector<Entry>().swap(rows_);
  endResetModel();
}

}  // namespace marvolt::widgets
