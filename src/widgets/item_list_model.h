#pragma once
// The rows of the item list: a text and an icon each, nothing more, so a
// section of thousands of items stays small. A row may instead carry the
// address its icon comes from; the icon is looked up when the row is first
// shown, so a load costs the rows in view, not every row.
#include <QAbstractListModel>
#include <QIcon>
#include <functional>
#include <string>
#include <vector>

namespace marvolt::widgets {

class ItemListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  struct Row {
    QString text;
    QIcon icon;
  };
  // Text and address in UTF-8, as the store gives them.
  struct AddressRow {
    std::string text;
    std::string address;
  };
  using IconLookup = std::function<QIcon(const std::string& address)>;

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;

  void Append(std::vector<Row> rows);
  void Append(std::vector<AddressRow> rows);
  void SetIconLookup(IconLookup lookup) { lookup_ = std::move(lookup); }
  void SetText(int row, const QString& text);
  QString Text(int row) const;
  void SetIcon(int row, const QIcon& icon);
  // The icon now shown (looked up first when still pending).
  QIcon Icon(int row) const;
  void Insert(int at, Row row);
  void Remove(int row);
  void Clear();

 private:
  const QIcon& IconOf(size_t row) const;

  // Side by side, so a load's rows are taken over whole. A row's address is
  // dropped once its icon is known; most names fit in the string itself.
  mutable std::vector<AddressRow> rows_;
  mutable std::vector<QIcon> icons_;
  mutable std::vector<bool> iconPending_;
  IconLookup lookup_;
};

}  // namespace marvolt::widgets
