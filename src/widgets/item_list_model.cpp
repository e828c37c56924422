/*
 * Keeps the rows in three parallel vectors that share one index: text with address, icon, and a
 * pending flag. Rows appended with addresses start out pending, and the first request for their
 * decoration resolves the icon through the lookup and then frees the address. Rows given an icon
 * directly are never pending. Every change keeps the three vectors the same length and wraps
 * itself in the matching begin and end model notifications.
 */
#include "widgets/item_list_model.h"

#include <algorithm>

namespace marvolt::widgets {

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
      // The text is stored as UTF-8 and converted on each call, so display, edit and tooltip
      // always show the same text.
      return QString::fromStdString(rows_[row].text);
    case Qt::DecorationRole: {
      const QIcon& icon = IconOf(row);
      return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default:
      return {};
  }
}

const QIcon& ItemListModel::IconOf(size_t row) const {
  // The flag is cleared before the lookup, so a lookup that yields a null icon is never retried,
  // and a row pending while no lookup is set keeps a null icon for good.
  if (iconPending_[row]) {
    iconPending_[row] = false;
    std::string& address = rows_[row].address;
    if (lookup_) icons_[row] = lookup_(address);
    // Swapping with an empty string gives back the address's heap buffer, which clear() may keep.
    std::string().swap(address);
  }
  return icons_[row];
}

void ItemListModel::Append(std::vector<Row> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (Row& row : rows) {
    rows_.push_back({row.text.toStdString(), {}});
    icons_.push_back(std::move(row.icon));
    iconPending_.push_back(false);
  }
  endInsertRows();
}

void ItemListModel::Append(std::vector<AddressRow> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  const size_t total = rows_.size() + rows.size();
  beginInsertRows(QModelIndex(), first, static_cast<int>(total) - 1);
  // Into an empty model the incoming vector is taken over whole, without copying its strings.
  if (rows_.empty()) {
    rows_ = std::move(rows);
  } else {
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  icons_.resize(total);
  // Only the newly added flags start as true; existing rows keep their state.
  iconPending_.resize(total, true);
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

void ItemListModel::SetIcon(int row, const QIcon& icon) {
  if (row < 0 || row >= rowCount()) return;
  const auto at = static_cast<size_t>(row);
  // A set icon replaces any pending lookup, which then never runs for this row.
  iconPending_[at] = false;
  std::string().swap(rows_[at].address);
  icons_[at] = icon;
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {Qt::DecorationRole});
}

QIcon ItemListModel::Icon(int row) const {
  return row >= 0 && row < rowCount() ? IconOf(static_cast<size_t>(row)) : QIcon();
}

void ItemListModel::Insert(int at, Row row) {
  // Positions out of range are clamped, e.g. 99 in a model of five rows inserts at 5 and appends.
  at = std::clamp(at, 0, rowCount());
  beginInsertRows(QModelIndex(), at, at);
  const auto offset = static_cast<std::ptrdiff_t>(at);
  rows_.insert(rows_.begin() + offset, AddressRow{row.text.toStdString(), {}});
  icons_.insert(icons_.begin() + offset, std::move(row.icon));
  iconPending_.insert(iconPending_.begin() + offset, false);
  endInsertRows();
}

void ItemListModel::Remove(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows(QModelIndex(), row, row);
  const auto offset = static_cast<std::ptrdiff_t>(row);
  rows_.erase(rows_.begin() + offset);
  icons_.erase(icons_.begin() + offset);
  iconPending_.erase(iconPending_.begin() + offset);
  endRemoveRows();
}

void ItemListModel::Clear() {
  beginResetModel();
  std::vector<AddressRow>().swap(rows_);
  std::vector<QIcon>().swap(icons_);
  std::vector<bool>().swap(iconPending_);
  endResetModel();
}

}  // namespace marvolt::widgets
