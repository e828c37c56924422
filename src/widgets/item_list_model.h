#pragma once
// The rows of the item list: a text and an icon each, nothing more, so a
// section of thousands of items stays small.
#include <QAbstractListModel>
#include <QIcon>
#include <vector>

namespace marvolt::widgets {

class ItemListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  struct Row {
    QString text;
    QIcon icon;
  };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;

  void Append(std::vector<Row> rows);
  void SetText(int row, const QString& text);
  QString Text(int row) const;
  void Clear();

 private:
  std::vector<Row> rows_;
};

}  // namespace marvolt::widgets
