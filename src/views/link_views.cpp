/*
 * Keeps the category tabs, the section groups and the item list in step with the link store. A tab
 * change clears the groups and the list and loads that category's sections. A group change places
 * the list under its header and loads that section's items. Every load goes through the one record
 * set on store_, so it reads all rows into memory and closes the set before filling widgets. Fatal
 * sets ended_, which stops every later load. sectionLoad_ numbers the section loads, so a load
 * that a newer one overtook while messages ran gives up. Icons are looked up when a row is first
 * shown and kept in images_, which exists only after CreateItemImageList.
 */
#include "views/link_views.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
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
  // A row's icon is found when the row is first shown: a load costs the
  // rows in view, not a file-system check per row.
  list_.SetIconLookup([this](const std::string& address) {
    const int index = ItemIcon(QString::fromStdString(address));
    // Without an image list there is nothing to index, so the row shows an empty icon.
    return images_ ? images_->At(index) : QIcon();
  });
  // The first icons cost more than the rows: ready them while the program
  // waits at start (the first message run), before any row is shown.
  QTimer::singleShot(0, this, [this] { icons_.Warm(); });
  connect(&tabs_, &QTabBar::currentChanged, this, &LinkViews::OnTabChanged);
  connect(&groups_, &RollDownMenu::CurrentGroupChanged, this, &LinkViews::OnGroupChanged);
  // A rearrangement can move the open header, so the list is placed again. This is skipped when
  // there are no groups or none is current.
  connect(&groups_, &RollDownMenu::GroupsRearranged, this, [this] {
    if (groups_.GroupCount() > 0 && groups_.CurrentGroup() >= 0) PlaceListForGroup(groups_.CurrentGroup());
  });
}

// With no current tab currentIndex is -1, and tabText then gives an empty string.
QString LinkViews::CurrentCategory() const { return tabs_.tabText(tabs_.currentIndex()); }

QString LinkViews::CurrentSection() const { return groups_.GroupCaption(groups_.CurrentGroup()); }

int LinkViews::CurrentSectionIndex() const { return groups_.CurrentGroup(); }

int LinkViews::CurrentRow() const { return list_.CurrentRow(); }

QString LinkViews::CurrentItemName() const { return list_.RowText(list_.CurrentRow()); }

QList<int> LinkViews::SelectedRows() const { return list_.SelectedRows(); }

int LinkViews::GroupCount() const { return groups_.GroupCount(); }

int LinkViews::CategoryCount() const { return tabs_.count(); }

QString LinkViews::CategoryName(int index) const { return tabs_.tabText(index); }

QStringList LinkViews::CategoryNames() const {
  QStringList names;
  for (int i = 0; i < tabs_.count(); ++i) names << tabs_.tabText(i);
  return names;
}

QString LinkViews::SectionName(int index) const { return groups_.GroupCaption(index); }

int LinkViews::RowCount() const { return list_.RowCount(); }

QString LinkViews::RowText(int row) const { return list_.RowText(row); }

void LinkViews::LetMessagesRun() {
  // Without the hook no events run inside LoadSections, so no nested tab change can overtake it.
  if (hooks_.letMessagesRun) hooks_.letMessagesRun();
}

void LinkViews::Fatal(const QString& message) {
  // ended_ is set before the hook runs, so the change handlers and ReloadAll return at once from
  // then on, whatever the hook does.
  ended_ = true;
  if (hooks_.fatal) hooks_.fatal(message);
}

// The record at position 0 relabels the existing first tab, and each later record adds a tab.
// loadingCategories_ keeps OnTabChanged from loading sections as each tab is added.
bool LinkViews::LoadCategories() {
  if (!store_.Open(store::sql::SelectCategories())) {
    Fatal(QStringLiteral("记录集打开失败!"));
    return false;
  }
  store_.MoveFirst();
  // RecordCount bounds the loop, so each record is read once, moving forward from the first.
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
  // The flag is cleared first. If tab 0 was not already current, this change runs OnTabChanged and
  // loads its sections.
  tabs_.setCurrentIndex(0);
  store_.Close();
  return true;
}

bool LinkViews::LoadSections(const QString& category) {
  // Each call takes a new number. A tab change that runs during LetMessagesRun starts its own load
  // and bumps the counter, and this older load then stops adding its now stale groups.
  const unsigned load = ++sectionLoad_;
  const std::string c = category.toStdString();
  if (!store_.Open(store::sql::SelectSectionsOrdered(c))) {
    Fatal(QStringLiteral("记录集打开失败!"));
    return false;
  }
  // No sections: the list fills the whole roll-down, and false tells the caller not to open a
  // group.
  if (store_.RecordCount() == 0) {
    sectionsPresent_ = false;
    ShowEmptyList();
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
      // The position is rows.size() after the push, so it counts from 1. For example, the third
      // row read gets 3.
      unnumbered.push_back({store_.ReadInteger(store::sql::kRowId), static_cast<std::int64_t>(rows.size())});
    }
  }
  store_.Close();
  // Each row is numbered as itself, all in one transaction. A failure is
  // silent: the rows stay unnumbered and the next load numbers them.
  [[maybe_unused]] const bool numbered = store::NumberRows(store_, store::NumberedTable::kSections, unnumbered);
  for (size_t i = 0; i < rows.size(); ++i) {
    groups_.AddGroup(QString::fromStdString(rows[i]));
    // Queued events run after each group, so any handler, a tab change included, may run before
    // the next AddGroup.
    LetMessagesRun();
    // A tab change ran meanwhile and loaded its own category.
    if (ended_ || load != sectionLoad_) return false;
  }
  // Group 0 may already count as current, in which case no group change runs. That is why
  // LoadAtStart calls OnGroupChanged(0) itself.
  if (groups_.GroupCount() >= 1) groups_.SetCurrentGroup(0);
  return !ended_ && load == sectionLoad_;
}

// All rows are read, then appended to the list in one call before the record set is closed.
bool LinkViews::LoadItems(const QString& category, const QString& section) {
  const std::string c = category.toStdString();
  const std::string s = section.toStdString();
  if (!store_.Open(store::sql::SelectItemsOrdered(c, s))) {
    Fatal(QStringLiteral("打开失败!"));
    return false;
  }
  store_.MoveFirst();
  const int n = store_.RecordCount();
  std::vector<ItemList::AddressRow> rows;
  rows.reserve(static_cast<size_t>(n));
  std::vector<store::RowPosition> unnumbered;
  for (int i = 1; i <= n; ++i) {
    rows.push_back({store_.ReadText("项目名"), store_.ReadText("项目路径")});
    // i counts from 1, so unnumbered rows get their 1-based place, as in LoadSections.
    if (store_.ReadInteger("位置标识", 0) == 0) unnumbered.push_back({store_.ReadInteger(store::sql::kRowId), i});
    store_.MoveNext();
  }
  list_.AppendRows(std::move(rows));
  store_.Close();
  // As for sections: by row, in one transaction, silent on failure.
  [[maybe_unused]] const bool numbered = store::NumberRows(store_, store::NumberedTable::kItems, unnumbered);
  return true;
}

// Gives an index into the image list: 0 when there is no list; otherwise the address's own icon,
// else the fallback icon, else -1 when neither exists.
int LinkViews::ItemIcon(const QString& address) {
  if (!images_) return 0;
  std::optional<QIcon> icon = icons_.PathIcon(address);
  if (!icon) icon = icons_.FallbackIcon();
  if (!icon) return -1;
  // The icons come from a cache, so rows of one icon share its entry.
  return images_->Add(*icon);
}

QIcon LinkViews::AddressIcon(const QString& address) {
  std::optional<QIcon> icon = icons_.PathIcon(address);
  if (!icon) icon = icons_.FallbackIcon();
  return icon.value_or(QIcon());
}

// Earlier image indexes do not point into the new list, so the rows must be rebuilt afterwards, as
// ReloadItems does.
void LinkViews::CreateItemImageList(ItemList& list, QSize size, QColor background) {
  images_ = std::make_shared<ItemImageList>(size, background);
  list.SetImageList(images_);
}

// The new image list comes first, then the rows are cleared and reloaded, so every row's icon
// index refers to that list.
void LinkViews::ReloadItems() {
  CreateItemImageList(list_);
  list_.ClearRows();
  if (sectionsPresent_) LoadItems(CurrentCategory(), CurrentSection());
  if (hooks_.trimWorkingSet) hooks_.trimWorkingSet();
}

// Rebuilds tabs, groups and list from the store, then reopens the category and section shown
// before, matched by name.
void LinkViews::ReloadAll() {
  if (ended_) return;
  const QString category = CurrentCategory();
  const QString section = CurrentSection();
  list_.ClearRows();
  groups_.RemoveAllGroups();
  {
    // Blocked, so cutting the strip down to one tab and renaming it loads no sections.
    const QSignalBlocker blocker(tabs_);
    while (tabs_.count() > 1) tabs_.removeTab(tabs_.count() - 1);
    tabs_.setTabText(0, QStringLiteral("分要"));
  }
  if (!LoadCategories()) return;
  // indexOf gives -1 for a category that is gone, and max turns that into the first tab.
  const int tab = std::max(0, int(CategoryNames().indexOf(category)));
  {
    const QSignalBlocker blocker(tabs_);
    // Blocked, so the LoadSections call below is the only section load for this tab.
    tabs_.setCurrentIndex(tab);
  }
  if (!LoadSections(CurrentCategory())) return;
  // If the old section is gone, the group LoadSections chose stays open.
  for (int i = 0; i < groups_.GroupCount(); ++i) {
    if (groups_.GroupCaption(i) == section) {
      groups_.SetCurrentGroup(i);
      return;
    }
  }
}

bool LinkViews::LoadAtStart() {
  if (!LoadCategories()) return false;
  // OnGroupChanged(0) is called directly, since opening group 0 inside LoadSections may not count
  // as a change. The result is false once Fatal has ended the views.
  if (LoadSections(tabs_.tabText(tabs_.currentIndex()))) OnGroupChanged(0);
  return !ended_;
}

void LinkViews::PlaceListForGroup(int) {
  // With room to spare this is (group + 1) x header height down, the
  // roll-down's height less every header; else the headers scroll and the
  // list keeps its least height.
  const QRect open = groups_.OpenAreaRect();
  // The group index goes unused, because OpenAreaRect already gives the space under the open
  // header. The list is 3 pixels narrower than the roll-down.
  list_.setGeometry(0, open.top(), groups_.width() - 3, open.height());
}

// With no sections the list covers the whole roll-down.
void LinkViews::ShowEmptyList() { list_.setGeometry(0, 0, groups_.width(), groups_.height()); }

void LinkViews::ShowCurrentCategory() { OnTabChanged(tabs_.currentIndex()); }

bool LinkViews::ShowCategory(const QString& name) {
  const int index = int(CategoryNames().indexOf(name));
  if (index < 0) return false;
  // If the named tab is already current, no tab change runs and nothing reloads.
  tabs_.setCurrentIndex(index);
  return true;
}

void LinkViews::AppendCategory(const QString& name) {
  tabs_.addTab(name);
  // Makes the new tab current; its (empty) sections are shown at once.
  tabs_.setCurrentIndex(tabs_.count() - 1);
}

void LinkViews::RenameCategory(int index, const QString& name) { tabs_.setTabText(index, name); }

// Rather than removing the named tab itself, the strip loses tabs from its end and every tab left
// is relabelled from kept. For example, with tabs A, B, C and A shown, removing B gives kept A, C:
// tab 2 goes, tab 1 becomes C, and A stays current. If B itself was shown and neighbour is 5,
// min(5, 1) opens C.
void LinkViews::RemoveCategory(const QString& name, int neighbour) {
  const QString shown = CurrentCategory();
  QStringList kept = CategoryNames();
  // removeAll drops every tab of that name, so duplicate names all go.
  kept.removeAll(name);
  // Nothing changes when no tab would remain.
  if (kept.isEmpty()) return;
  {
    // Rewrite the strip without running the tab change for half-renamed tabs.
    const QSignalBlocker blocker(tabs_);
    while (tabs_.count() > kept.size()) tabs_.removeTab(tabs_.count() - 1);
    for (int i = 0; i < kept.size(); ++i) tabs_.setTabText(i, kept[i]);
    tabs_.setCurrentIndex(shown != name ? kept.indexOf(shown) : std::min(neighbour, int(kept.size()) - 1));
  }
  // Only when the shown category was removed do its sections differ, so the load runs once, after
  // the blocker is gone.
  if (shown == name) ShowCurrentCategory();
}

void LinkViews::AddSection(const QString& name) {
  groups_.AddGroup(name);
  groups_.SetCurrentGroup(groups_.GroupCount() - 1);
  // The category's first group marks sections as present, so group changes load items from now on.
  if (groups_.GroupCount() == 1) sectionsPresent_ = true;
  // The first group of a category may already count as current (0), so no
  // group change ran: the list must still leave the new header.
  PlaceListForGroup(groups_.CurrentGroup());
}

bool LinkViews::OpenSection(const QString& name) {
  // The first matching caption wins, and false is returned when none matches.
  for (int i = 0; i < groups_.GroupCount(); ++i) {
    if (groups_.GroupCaption(i) == name) {
      groups_.SetCurrentGroup(i);
      return true;
    }
  }
  return false;
}

void LinkViews::RemoveSection(int index) {
  groups_.RemoveGroup(index);
  // With the last group gone, the list is emptied and spread over the whole roll-down.
  if (groups_.GroupCount() == 0) {
    list_.ClearRows();
    ShowEmptyList();
  }
}

void LinkViews::RenameSection(int index, const QString& name) { groups_.SetGroupCaption(index, name); }

// Only the captions move, so if the open header was one of the two, the other position is opened
// to keep showing the same section. For example, with a=1, b=3 and group 3 open, the captions swap
// and group 1, which now holds that caption, opens.
void LinkViews::SwapSections(int a, int b) {
  const QString captionA = groups_.GroupCaption(a);
  groups_.SetGroupCaption(a, groups_.GroupCaption(b));
  groups_.SetGroupCaption(b, captionA);
  const int open = groups_.CurrentGroup();
  if (open == a || open == b) {
    // The rows are cleared first, because opening the other group loads its items.
    list_.ClearRows();
    groups_.SetCurrentGroup(open == a ? b : a);
  }
}

void LinkViews::SelectRow(int row) { list_.SelectRow(row); }

// A case-insensitive match of the whole text, where the first match wins and -1 means none.
int LinkViews::FindRow(const QString& text) const {
  for (int row = 0; row < list_.RowCount(); ++row) {
    if (list_.RowText(row).compare(text, Qt::CaseInsensitive) == 0) return row;
  }
  return -1;
}

void LinkViews::ShowRow(int row) {
  // An out-of-range row, -1 included, clears both the selection and the current index.
  if (row < 0 || row >= list_.RowCount()) {
    list_.clearSelection();
    list_.setCurrentIndex(QModelIndex());
    return;
  }
  list_.SelectRow(row);
  list_.scrollTo(list_.model()->index(row, 0));
}

// Chooses the image by RowIcon: WithFallback goes through ItemIcon, Web uses only the fallback
// icon, and any other kind uses only the address's own icon. Without an image list the last two
// leave -1. Returns the new row's index.
int LinkViews::AppendItemRow(const QString& text, const QString& address, RowIcon icon) {
  int image = -1;
  if (icon == RowIcon::WithFallback) {
    image = ItemIcon(address);
  } else if (icon == RowIcon::Web) {
    if (const std::optional<QIcon> web = icons_.FallbackIcon(); web && images_) image = images_->Add(*web);
  } else if (images_) {
    if (const std::optional<QIcon> shell = icons_.PathIcon(address)) image = images_->Add(*shell);
  }
  list_.AppendRows(QList<ItemList::Row>{{text, image}});
  return list_.RowCount() - 1;
}

void LinkViews::SetRowText(int row, const QString& text) { list_.SetRowText(row, text); }

// ItemIcon adds a new entry to the image list, or gives 0 when there is no list.
void LinkViews::SetRowIcon(int row, const QString& address) { list_.SetRowImage(row, ItemIcon(address)); }

void LinkViews::RemoveRow(int row) { list_.RemoveRow(row); }

void LinkViews::MoveRow(int from, int to) {
  list_.MoveRow(from, to);
  FocusList();
}

void LinkViews::FocusList() { list_.setFocus(); }

int LinkViews::GroupHeaderHeight() const { return groups_.HeaderHeight(); }

int LinkViews::ListHeight() const { return list_.height(); }

void LinkViews::OnTabChanged(int) {
  // Skipped while LoadCategories is adding tabs and after a fatal error.
  if (loadingCategories_ || ended_) return;
  list_.ClearRows();
  groups_.RemoveAllGroups();
  LoadSections(CurrentCategory());
}

void LinkViews::OnGroupChanged(int index) {
  if (ended_) return;
  list_.ClearRows();
  PlaceListForGroup(index);
  // Items load only when the category has sections. With none, the list stays empty and is only
  // placed.
  if (sectionsPresent_) LoadItems(CurrentCategory(), groups_.GroupCaption(index));
  if (hooks_.trimWorkingSet) hooks_.trimWorkingSet();
}

}  // namespace marvolt::views
