#pragma once
// The item image list: 32 x 32 icons appended one per loaded row, shared by
// the item list and the search results. Recreated empty, never shrunk.
#include <QColor>
#include <QIcon>
#include <QSize>
#include <vector>

namespace marvolt::widgets {

class ItemImageList {
 public:
  ItemImageList(QSize size, QColor background) : size_(size), background_(background) {}
  int Append(const QIcon& icon) {
    icons_.push_back(icon);
    return static_cast<int>(icons_.size()) - 1;
  }
  QIcon At(int index) const {
    return index >= 0 && index < Count() ? icons_[static_cast<size_t>(index)] : QIcon();
  }
  int Count() const { return static_cast<int>(icons_.size()); }
  QSize size() const { return size_; }
  QColor background() const { return background_; }

 private:
  QSize size_;
  QColor background_;
  std::vector<QIcon> icons_;
};

}  // namespace marvolt::widgets
