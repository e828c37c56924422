#pragma once
// The SearchWindow's result list: a report with the columns 名称 (150),
// 栏目 and 分类 (width 0, hidden: they only carry the item's place for the
// jump) and 路径 (300); no header, one whole row selected at a time, no
// editing, underlined rows with hot tracking (the row under the mouse is
// selected after a short hover). It keeps its own icons, looked up from
// each row's address when the row is first shown.
#include <QAbstractTableModel>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <vector>

#include "organize/search_finder.h"

namespace marvolt {

class SearchResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kName = 0, kSection = 1, kCategory = 2, kPath = 3, kColumnCount = 4 };
  using IconLookup = std::function<QIcon(const std::string& address)>;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetIconLookup(IconLookup lookup) { lookup_ = std::move(lookup); }
  void Append(std::vector<SearchRow> rows);
  QString Text(int row, int column) const;

 private:
  std::vector<SearchRow> rows_;
  mutable std::vector<QIcon> icons_;
  mutable std::vector<bool> iconPending_;
  IconLookup lookup_;
};

class SearchResultList : public QTreeView {
  Q_OBJECT
 public:
  explicit SearchResultList(QWidget* parent = nullptr);

  void SetIconLookup(SearchResultModel::IconLookup lookup) { rows_.SetIconLookup(std::move(lookup)); }
  // Appends below the rows already there.
  void AppendRows(std::vector<SearchRow> rows) { rows_.Append(std::move(rows)); }
  int RowCount() const { return rows_.rowCount(); }
  QString Text(int row, int column) const { return rows_.Text(row, column); }
  // The selected row; -1 when none is.
  int CurrentRow() const;
  void SelectRow(int row);
  void SetHoverTime(int ms) { hoverTimer_.setInterval(ms); }

 signals:
  void RightReleased(const QPoint& globalPos);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  SearchResultModel rows_;
  QTimer hoverTimer_;
  QPersistentModelIndex hoverIndex_;
};

}  // namespace marvolt
