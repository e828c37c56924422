#include "views/link_views.h"

#include <QTabBar>
#include <utility>
#include <vector>

#include "store/catalogue.h"
#include "store/link_store.h"
#include "store/numbering.h"
#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"

namespace marvolt::views {
LinkViews::LinkViews(store::LinkStore& store, QTabBar& tabs, RollDownMenu& groups, ItemList& list,
                     QString programDir, ViewHooks hooks, QObject* parent)
    : QObject(parent),
      store_(store),
      tabs_(tabs),
      groups_(groups),
      list_(list),
      hooks_(std::move(hooks)),
      icons_(programDir + QStringLiteral("/Files/w.ico")) {
  connect(&tabs_, &QTabBar::currentChanged, this, &LinkViews::OnTabChanged);
  connect(&groups_, &RollDownMenu::CurrentGroupChanged, this, &LinkViews::OnGroupChanged);
  connect(&groups_, &RollDownMenu::GroupsRearranged, this, [this] {
    if (groups_.GroupCount() > 0 && groups_.CurrentGroup() >= 0) PlaceListForGroup(groups_.CurrentGroup());
  });
}

QString LinkViews::CurrentCategory() const { return tabs_.tabText(tabs_.currentIndex()); }

QString LinkViews::CurrentSection() const { return groups_.GroupCaption(groups_.CurrentGroup()); }

int LinkViews::CurrentSectionIndex() const { return groups_.CurrentGroup(); }

int LinkViews::CurrentRow() const { return list_.CurrentRow(); }

QString LinkViews::CurrentItemName() const { return list_.RowText(list_.CurrentRow()); }

QList<int> LinkViews::SelectedRows() const { return list_.SelectedRows(); }

int LinkViews::GroupCount() const { return groups_.GroupCount(); }

void LinkViews::Fatal(const QString& message) {
  ended_ = true;
  if (hooks_.fatal) hooks_.fatal(message);
}

bool LinkViews::LoadCategories() {
  if (!store_.Open(store::sql::SelectCategories())) {
    Fatal(QStringLiteral("记录集打开失败!"));
    return false;
  }
  store_.MoveFirst();
  const int n = store_.RecordCount();
  loadingCategories_ = true;
  for (int i = 0; i < n; ++i) {
    const QString name = QString::fromStdString(store_.ReadText("分类名"));
    if (store_.Position() == 0) {
      tabs_.setTabText(0, name);
    } else {
      tabs_.addTab(name);
    }
    store_.MoveNext();
  }
  loadingCategories_ = false;
  tabs_.setCurrentIndex(0);
  store_.Close();
  return true;
}

bool LinkViews::LoadSections(const QString& category) {
  const std::string c = category.toStdString();
  if (!store_.Open(store::sql::SelectSectionsOrdered(c))) {
    Fatal(QStringLiteral("记录集打开失败!"));
    return false;
  }
  if (store_.RecordCount() == 0) {
    sectionsPresent_ = false;
    list_.setGeometry(0, 0, groups_.width(), groups_.height());
    return false;
  }
  sectionsPresent_ = true;
  // Read every row first: handlers that run while the groups are added may
  // open the shared record set themselves.
  std::vector<std::string> rows;
  std::vector<store::RowPosition> unnumbered;
  rows.reserve(static_cast<size_t>(store_.RecordCount()));
  for (store_.MoveFirst(); !store_.AtEnd(); store_.MoveNext()) {
    rows.push_back(store_.ReadText("栏目名"));
    if (store_.ReadInteger("位置标识", 0) == 0) {
      unnumbered.push_back({store_.ReadInteger(store::sql::kRowId), static_cast<std::int64_t>(rows.size())});
    }
  }
  store_.Close();
  // Each row is numbered as itself, all in one transaction. A failure is
  // silent: the rows stay unnumbered and the next load numbers them.
  [[maybe_unused]] const bool numbered = store::NumberRows(store_, store::NumberedTable::kSections, unnumbered);
  for (size_t i = 0; i < rows.size(); ++i) {
    groups_.AddGroup(QString::fromStdString(rows[i]));
    if (hooks_.letMessagesRun) hooks_.letMessagesRun();
    if (ended_) return false;
  }
  if (groups_.GroupCount() >= 1) groups_.SetCurrentGroup(0);
  return !ended_;
}

bool LinkViews::LoadItems(const QString& category, const QString& section) {
  const std::string c = category.toStdString();
  const std::string s = section.toStdString();
  if (!store_.Open(store::sql::SelectItemsOrdered(c, s))) {
    Fatal(QStringLiteral("打开失败!"));
    return false;
  }
  store_.MoveFirst();
  const int n = store_.RecordCount();
  QList<ItemList::Row> rows;
  rows.reserve(n);
  std::vector<store::RowPosition> unnumbered;
  for (int i = 1; i <= n; ++i) {
    const std::string name = store_.ReadText("项目名");
    const std::string path = store_.ReadText("项目路径");
    rows.append({QString::fromStdString(name), ItemIcon(QString::fromStdString(path))});
    if (store_.ReadInteger("位置标识", 0) == 0) unnumbered.push_back({store_.ReadInteger(store::sql::kRowId), i});
    store_.MoveNext();
  }
  list_.AppendRows(rows);
  store_.Close();
  // As for sections: by row, in one transaction, silent on failure.
  [[maybe_unused]] const bool numbered = store::NumberRows(store_, store::NumberedTable::kItems, unnumbered);
  return true;
}

int LinkViews::ItemIcon(const QString& address) {
  if (!images_) return 0;
  std::optional<QIcon> icon = icons_.PathIcon(address);
  if (!icon) icon = icons_.FallbackIcon();
  if (!icon) return -1;
  return images_->Append(*icon);
}

void LinkViews::CreateItemImageList(ItemList& list, QSize size, QColor background) {
  images_ = std::make_shared<ItemImageList>(size, background);
  list.SetImageList(images_);
}

void LinkViews::ReloadItems() {
  CreateItemImageList(list_);
  list_.ClearRows();
  if (sectionsPresent_) LoadItems(CurrentCategory(), CurrentSection());
  if (hooks_.trimWorkingSet) hooks_.trimWorkingSet();
}

bool LinkViews::LoadAtStart() {
  if (!LoadCategories()) return false;
  if (LoadSections(tabs_.tabText(tabs_.currentIndex()))) OnGroupChanged(0);
  return !ended_;
}

void LinkViews::PlaceListForGroup(int group) {
  const int hh = groups_.HeaderHeight();
  list_.setGeometry(0, (group + 1) * hh, groups_.width() - 3, groups_.height() - groups_.GroupCount() * hh);
}

void LinkViews::OnTabChanged(int) {
  if (loadingCategories_ || ended_) return;
  list_.ClearRows();
  groups_.RemoveAllGroups();
  LoadSections(CurrentCategory());
}

void LinkViews::OnGroupChanged(int index) {
  if (ended_) return;
  list_.ClearRows();
  PlaceListForGroup(index);
  if (sectionsPresent_) LoadItems(CurrentCategory(), groups_.GroupCaption(index));
  if (hooks_.trimWorkingSet) hooks_.trimWorkingSet();
}

}  // namespace marvolt::views
