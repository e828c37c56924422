/*
 * Wraps an ItemListModel in a single-column tree view. Row icons come from a shared ItemImageList,
 * hot tracking adds a hover timer that selects the row under the pointer and one-click activation,
 * and file and link drops are accepted only as a copy or a link. hoverIndex_ and pressIndex_ are
 * persistent indexes that are reset whenever rows are removed or cleared. entered_ carries a
 * drag's data from entering to the drop, and Dropped is emitted through the event queue after the
 * drop has returned.
 */
#include "widgets/item_list.h"

#include <QHeaderView>
#include <algorithm>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>

namespace marvolt::widgets {

ItemList::ItemList(QWidget* parent) : QTreeView(parent) {
  setModel(&rows_);
  setHeaderHidden(true);
  header()->setStretchLastSection(false);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::NoFrame);
  setIconSize(QSize(32, 32));
  setColumnWidth(0, 50);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // Drops come in from other programs only: no drag starts here and the
  // model's own drag and drop stays off.
  setDragEnabled(false);
  setDropIndicatorShown(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  hoverTimer_.setSingleShot(true);
  hoverTimer_.setInterval(400);
  // When it fires, the timer selects the row that is hovered at that moment; if that row was
  // removed meanwhile, the persistent index is invalid and nothing gets selected.
  connect(&hoverTimer_, &QTimer::timeout, this, [this] {
    if (hoverIndex_.isValid()) setCurrentIndex(hoverIndex_);
  });
}

void ItemList::SetImageList(std::shared_ptr<ItemImageList> images) { images_ = std::move(images); }

void ItemList::AppendRows(const QList<Row>& rows) {
  std::vector<ItemListModel::Row> added;
  added.reserve(static_cast<size_t>(rows.size()));
  for (const Row& row : rows) {
    // With no image list, or an index past its end, At gives a null icon, so the row shows only
    // text.
    added.push_back({row.text, images_ && row.imageIndex >= 0 ? images_->At(row.imageIndex) : QIcon()});
  }
  rows_.Append(std::move(added));
}

void ItemList::AppendRows(std::vector<AddressRow> rows) { rows_.Append(std::move(rows)); }

void ItemList::SetIconLookup(ItemListModel::IconLookup lookup) { rows_.SetIconLookup(std::move(lookup)); }

void ItemList::SetRowText(int row, const QString& text) { rows_.SetText(row, text); }

QString ItemList::RowText(int row) const { return rows_.Text(row); }

void ItemList::SetRowImage(int row, int imageIndex) {
  rows_.SetIcon(row, images_ && imageIndex >= 0 ? images_->At(imageIndex) : QIcon());
}

void ItemList::RemoveRow(int row) {
  // Both tracked indexes are reset on every removal, so a click that began before it cannot
  // activate a row on release, and a pending hover selects nothing.
  hoverIndex_ = QPersistentModelIndex();
  pressIndex_ = QPersistentModelIndex();
  rows_.Remove(row);
}

void ItemList::MoveRow(int from, int to) {
  if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount()) return;
  // Icon() first resolves an icon that is still pending, so the moved row keeps its icon even
  // though Insert stores it as a plain row without an address.
  ItemListModel::Row moved{rows_.Text(from), rows_.Icon(from)};
  RemoveRow(from);
  rows_.Insert(to, std::move(moved));
  SelectRow(to);
  scrollTo(rows_.index(to));
}

int ItemList::RowsHeight(int rows) const {
  // The delegate's row: the taller of icon and text, with its margins.
  const int row = std::max(iconSize().height(), fontMetrics().height()) + 4;
  return rows * row + 2 * frameWidth();
}

void ItemList::SelectRow(int row) {
  if (row >= 0 && row < RowCount()) setCurrentIndex(rows_.index(row));
}

int ItemList::CurrentRow() const {
  const QList<int> rows = SelectedRows();
  // SelectedRows comes back sorted; with single selection this is the only selected row, or -1
  // when none is selected.
  return rows.isEmpty() ? -1 : rows.first();
}

QList<int> ItemList::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.append(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void ItemList::ClearRows() {
  hoverTimer_.stop();
  hoverIndex_ = QPersistentModelIndex();
  pressIndex_ = QPersistentModelIndex();
  rows_.Clear();
}

void ItemList::SetHotTracking(bool on) {
  hotTracking_ = on;
  // Move events arrive at the viewport, so it needs tracking too; otherwise mouseMoveEvent would
  // see moves only while a button is held.
  setMouseTracking(on);
  viewport()->setMouseTracking(on);
  QFont f = font();
  f.setUnderline(on);
  setFont(f);
  viewport()->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ItemList::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit LeftPressed();
    // The press is remembered so that a release activates a row only when it ends on the same row.
    pressIndex_ = indexAt(event->position().toPoint());
  }
  QTreeView::mousePressEvent(event);
}

void ItemList::mouseReleaseEvent(QMouseEvent* event) {
  // The base release runs first, so the selection already shows the click when RowActivated goes
  // out.
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton) {
    emit RightReleased(event->globalPosition().toPoint());
    return;
  }
  if (event->button() == Qt::LeftButton && hotTracking_) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // An invalid press index or a release outside every row makes sameRow false, so such a click
    // activates nothing.
    const bool sameRow = at.isValid() && at == QModelIndex(pressIndex_);
    pressIndex_ = QPersistentModelIndex();
    if (sameRow) emit RowActivated(at.row());
  }
}

void ItemList::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  // Moves with a button held are left to the base view. The timer restarts only when the pointer
  // reaches a different row, so moving within one row does not delay its selection.
  if (!hotTracking_ || event->buttons() != Qt::NoButton) return;
  const QModelIndex at = indexAt(event->position().toPoint());
  if (at != QModelIndex(hoverIndex_)) {
    hoverIndex_ = at;
    if (at.isValid()) {
      hoverTimer_.start();
    } else {
      hoverTimer_.stop();
    }
  }
}

void ItemList::leaveEvent(QEvent* event) {
  hoverTimer_.stop();
  hoverIndex_ = QPersistentModelIndex();
  QTreeView::leaveEvent(event);
}

void ItemList::keyPressEvent(QKeyEvent* event) {
  // Enter activates the selected row whether or not hot tracking is on; with no selection the key
  // goes to the base view.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && CurrentRow() >= 0) {
    emit RowActivated(CurrentRow());
    return;
  }
  QTreeView::keyPressEvent(event);
}

namespace {

// A copy or a link, never a move: a move would let the source delete the
// dropped files.
bool TakeAsCopyOrLink(QDropEvent* event) {
  for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
    if (event->possibleActions() & action) {
      event->setDropAction(action);
      event->accept();
      return true;
    }
  }
  event->ignore();
  return false;
}

}  // namespace

void ItemList::dragEnterEvent(QDragEnterEvent* event) {
  // The data is read once here; a drag whose data cannot be read is refused for as long as it
  // stays over the list.
  entered_ = event->mimeData() ? ReadDrop(*event->mimeData()) : DroppedObjects{};
  if (entered_.Empty() || !TakeAsCopyOrLink(event)) event->ignore();
}

void ItemList::dragMoveEvent(QDragMoveEvent* event) {
  // Without accepting every move the list never gets the drop.
  if (entered_.Empty() || !TakeAsCopyOrLink(event)) event->ignore();
}

void ItemList::dragLeaveEvent(QDragLeaveEvent* event) {
  entered_ = {};
  event->accept();
}

void ItemList::dropEvent(QDropEvent* event) {
  DroppedObjects objects = event->mimeData() ? ReadDrop(*event->mimeData()) : DroppedObjects{};
  // Data the source still offers at the drop wins; otherwise what was read on entering is used.
  if (objects.Empty()) objects = std::move(entered_);
  entered_ = {};
  if (objects.Empty() || !TakeAsCopyOrLink(event)) {
    event->ignore();
    return;
  }
  // Queued, so Dropped fires only after dropEvent has returned and the drag has ended; the lambda
  // owns its own moved-in objects.
  QMetaObject::invokeMethod(
      this, [this, objects = std::move(objects)] { emit Dropped(objects); }, Qt::QueuedConnection);
}

}  // namespace marvolt::widgets
