#pragma once
// The item image list: the 32 x 32 icons of the loaded rows, shared by the
// item list and the search results. One entry per distinct icon: the rows
// that show the same icon share its index. Recreated empty, never shrunk.
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QSize>
#include <vector>

namespace marvolt::widgets {

class ItemImageList {
 public:
  ItemImageList(QSize size, QColor background) : size_(size), background_(background) {}
  // The index of the icon, added when the list does not hold it yet. Copies
  // of one icon are the same icon.
  int Add(const QIcon& icon) {
    const auto known = indexes_.constFind(icon.cacheKey());
    if (known != indexes_.constEnd()) return *known;
    icons_.push_back(icon);
    indexes_.insert(icon.cacheKey(), Count() - 1);
    return Count() - 1;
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
  QHash<qint64, int> indexes_;
};

}  // namespace marvolt::widgets
