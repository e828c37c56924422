#pragma once
// The item list: report style with one column and no header, single
// selection, black on white, underlined rows, and hot tracking (the row under
// the mouse is selected after a short hover, one click activates it). It
// takes drops of files and browser links; it never starts a drag itself.
#include <QTimer>
#include <QTreeView>
#include <memory>

#include "widgets/dropped_objects.h"
#include "widgets/item_image_list.h"
#include "widgets/item_list_model.h"

namespace marvolt::widgets {

class ItemList : public QTreeView {
  Q_OBJECT
 public:
  explicit ItemList(QWidget* parent = nullptr);

  void SetImageList(std::shared_ptr<ItemImageList> images);
  const std::shared_ptr<ItemImageList>& ImageList() const { return images_; }

  // A row to append; imageIndex < 0 leaves it without an image.
  struct Row {
    QString text;
    int imageIndex;
  };
  // Appends many rows at once (one model update instead of one per row).
  void AppendRows(const QList<Row>& rows);
  // Rows whose icons the icon lookup finds from their addresses when each
  // row is first shown.
  using AddressRow = ItemListModel::AddressRow;
  void AppendRows(std::vector<AddressRow> rows);
  void SetIconLookup(ItemListModel::IconLookup lookup);
  void SetRowText(int row, const QString& text);
  QString RowText(int row) const;
  // imageIndex < 0 shows no image.
  void SetRowImage(int row, int imageIndex);
  void RemoveRow(int row);
  // Moves a row with its text and icon, selects it and scrolls it into view.
  void MoveRow(int from, int to);
  int RowCount() const { return rows_.rowCount(); }
  // The height that shows this many rows whole.
  int RowsHeight(int rows) const;
  void SelectRow(int row);
  int CurrentRow() const;
  QList<int> SelectedRows() const;
  void ClearRows();

  void SetHotTracking(bool on);
  bool HotTracking() const { return hotTracking_; }
  void SetHoverTime(int ms) { hoverTimer_.setInterval(ms); }

 signals:
  void RowActivated(int row);
  void RightReleased(const QPoint& globalPos);
  void LeftPressed();
  // Files or links were dropped onto the list. Sent once the drop has
  // ended, so the source is not held while a handler asks its questions.
  void Dropped(const marvolt::widgets::DroppedObjects& objects);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  ItemListModel rows_;
  std::shared_ptr<ItemImageList> images_;
  bool hotTracking_ = false;
  QTimer hoverTimer_;
  QPersistentModelIndex hoverIndex_;
  QPersistentModelIndex pressIndex_;
  // What the drag now over the list brings, read once on entering (each
  // read asks the drag's source for its data); used at the drop too when the
  // source no longer answers then.
  DroppedObjects entered_;
};

}  // namespace marvolt::widgets
