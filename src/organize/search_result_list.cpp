/*
 * The model keeps the found rows in the order they were appended and serves their four texts for
 * display and tooltip. It looks up each row's icon from its path the first time the view asks for
 * that row's name decoration, and keeps the result. The list view shows the model with only the
 * name and path columns visible and one whole row selectable. It moves the selection to the row
 * the mouse rests on once the hover timer fires. A right-button release is passed on as a signal
 * carrying the screen position.
 */
#include "organize/search_result_list.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>

namespace marvolt {

// A flat table: only the invisible root has rows, so any valid parent gets zero.
int SearchResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// Rows out of range and unknown columns give an empty text, so a caller passing -1 for "no
// selection" gets empty strings.
QString SearchResultModel::Text(int row, int column) const {
  if (row < 0 || row >= rowCount()) return {};
  const SearchRow& r = rows_[static_cast<size_t>(row)];
  switch (column) {
    case kName:
      return QString::fromStdString(r.name);
    case kSection:
      return QString::fromStdString(r.section);
    case kCategory:
      return QString::fromStdString(r.category);
    case kPath:
      return QString::fromStdString(r.path);
    default:
      return {};
  }
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // The tooltip repeats the cell text, so a name or path cut off by ElideRight can still be read
  // in full.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Text(index.row(), index.column());
  if (role == Qt::DecorationRole && index.column() == kName) {
    const auto row = static_cast<size_t>(index.row());
    // Each appended row starts pending. The flag is cleared before the lookup, so the lookup runs
    // at most once per row, even when it gives a null icon. A row first shown before a lookup is
    // set keeps no icon. The icon vectors are mutable because data is const.
    if (iconPending_[row]) {
      iconPending_[row] = false;
      if (lookup_) icons_[row] = lookup_(rows_[row].path);
    }
    return icons_[row].isNull() ? QVariant() : QVariant(icons_[row]);
  }
  return {};
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[] = {"名称", "栏目", "分类", "路径"};
  return section >= 0 && section < kColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

// An empty batch returns early, since beginInsertRows with last below first is not a valid range.
// Example: 3 rows held and 2 appended gives the insert range 3..4. Both icon vectors grow to 5,
// and only the two new flags are true.
void SearchResultModel::Append(std::vector<SearchRow> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  const size_t total = rows_.size() + rows.size();
  beginInsertRows(QModelIndex(), first, static_cast<int>(total) - 1);
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  icons_.resize(total);
  iconPending_.resize(total, true);
  endInsertRows();
}

SearchResultList::SearchResultList(QWidget* parent) : QTreeView(parent), rows_(this) {
  setModel(&rows_);
  setHeaderHidden(true);
  header()->setStretchLastSection(false);
  // A minimum of 0 lets the place columns below take a width of 0.
  header()->setMinimumSectionSize(0);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(32, 32));
  setTextElideMode(Qt::ElideRight);
  setColumnWidth(SearchResultModel::kName, 150);
  setColumnWidth(SearchResultModel::kSection, 0);
  setColumnWidth(SearchResultModel::kCategory, 0);
  setColumnWidth(SearchResultModel::kPath, 300);
  setColumnHidden(SearchResultModel::kSection, true);
  setColumnHidden(SearchResultModel::kCategory, true);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);
  // Hot tracking with underlined rows.
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::PointingHandCursor);
  // Single-shot and restarted on each row change, so it fires once, 400 ms after the mouse settles
  // on a row. SetHoverTime changes this interval.
  hoverTimer_.setSingleShot(true);
  hoverTimer_.setInterval(400);
  connect(&hoverTimer_, &QTimer::timeout, this, [this] {
    if (hoverIndex_.isValid()) setCurrentIndex(hoverIndex_);
  });
}

int SearchResultList::CurrentRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  // Reads the selection, not the current index. Single selection means at most one row is
  // selected.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void SearchResultList::SelectRow(int row) {
  // Rows out of range are ignored.
  if (row >= 0 && row < RowCount()) setCurrentIndex(rows_.index(row, SearchResultModel::kName));
}

void SearchResultList::mouseReleaseEvent(QMouseEvent* event) {
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton) emit RightReleased(event->globalPosition().toPoint());
}

void SearchResultList::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  // Hover tracking runs only while no button is held, so a drag never moves the selection.
  if (event->buttons() != Qt::NoButton) return;
  const QModelIndex at = indexAt(event->position().toPoint());
  // Only the row and validity are compared, so moving across columns of the same row does not
  // restart the timer.
  if (at.row() != hoverIndex_.row() || at.isValid() != hoverIndex_.isValid()) {
    hoverIndex_ = at;
    if (at.isValid()) {
      hoverTimer_.start();
    } else {
      hoverTimer_.stop();
    }
  }
}

void SearchResultList::leaveEvent(QEvent* event) {
  // Clearing the index makes a timeout that is still queued select nothing, because the timer's
  // handler checks validity.
  hoverTimer_.stop();
  hoverIndex_ = QPersistentModelIndex();
  QTreeView::leaveEvent(event);
}

}  // namespace marvolt
