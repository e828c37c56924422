#pragma once
// The three views of the store: categories as tabs, the current category's
// sections as roll-down groups, the open section's items as list rows.
// Nothing is cached: the accessors read the widgets at the moment of the call.
// Commands change the screen only through the operations here.
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "widgets/item_icons.h"
#include "widgets/item_image_list.h"

class QTabBar;

namespace marvolt::store {
class LinkStore;
}

namespace marvolt::widgets {
class RollDownMenu;
class ItemList;
}  // namespace marvolt::widgets

namespace marvolt::views {

using widgets::ItemIcons;
using widgets::ItemImageList;
using widgets::ItemList;
using widgets::RollDownMenu;

struct ViewHooks {
  // Shows a fatal message and ends the program; the load stops after it.
  std::function<void(const QString& message)> fatal;
  // Lets queued window messages run once.
  std::function<void()> letMessagesRun;
  std::function<void()> trimWorkingSet;
};

class LinkViews : public QObject {
  Q_OBJECT
 public:
  LinkViews(store::LinkStore& store, QTabBar& tabs, RollDownMenu& groups, ItemList& list, QString programDir,
            ViewHooks hooks, QObject* parent = nullptr);

  // Accessors
  QString CurrentCategory() const;
  QString CurrentSection() const;
  int CurrentSectionIndex() const;
  int CurrentRow() const;
  QString CurrentItemName() const;
  QList<int> SelectedRows() const;
  int GroupCount() const;
  bool SectionsPresent() const { return sectionsPresent_; }
  void SetSectionsPresent(bool present) { sectionsPresent_ = present; }

  int CategoryCount() const;
  QString CategoryName(int index) const;
  QStringList CategoryNames() const;
  QString SectionName(int index) const;
  int RowCount() const;
  QString RowText(int row) const;

  // Loads. They return false after a fatal failure, and when a newer load
  // took over while they let messages run.
  bool LoadCategories();
  bool LoadSections(const QString& category);
  bool LoadItems(const QString& category, const QString& section);
  // The index of the address's icon in the item image list, where every
  // row that shows the same icon shares one entry; -1 when neither the
  // address nor Files/w.ico gives one, 0 without an image list.
  int ItemIcon(const QString& address);
  void CreateItemImageList(ItemList& list, QSize size = QSize(32, 32), QColor background = Qt::white);
  // The icon ItemIcon gives the address, for a list that keeps its own
  // icons (the search results); the item image list is left alone.
  QIcon AddressIcon(const QString& address);
  void ReloadItems();
  // Start-up: categories, the first category's sections, group 0 open.
  bool LoadAtStart();
  // Rebuilds all three views from the store, keeping the category and the
  // section on screen where they still exist: after a write that failed.
  void ReloadAll();

  // Category tabs
  // Appends a tab and makes it current (its sections are shown at once).
  void AppendCategory(const QString& name);
  void RenameCategory(int index, const QString& name);
  // Removes every tab captioned name. The category on screen stays current
  // when it survives, else the tab at `neighbour` (clamped) is shown.
  void RemoveCategory(const QString& name, int neighbour);
  // Runs the tab change for the current tab: its sections, group 0 open.
  void ShowCurrentCategory();
  // Makes the first tab captioned name current (its sections are shown when
  // it was not current yet); false, changing nothing, when none is.
  bool ShowCategory(const QString& name);

  // Section groups of the current category
  // Appends a group and opens it.
  void AddSection(const QString& name);
  void RemoveSection(int index);
  void RenameSection(int index, const QString& name);
  // Swaps two neighbouring groups' captions; the open section stays open
  // under its new header.
  void SwapSections(int a, int b);
  // No groups: the list covers the whole roll-down area, empty.
  void ShowEmptyList();
  // The group-change placement of the list inside the roll-down menu.
  void PlaceListForGroup(int group);
  // Opens the first group captioned name (its items are loaded when it was
  // not open yet); false, changing nothing, when none is.
  bool OpenSection(const QString& name);

  // Item rows of the open section
  void SelectRow(int row);
  // The first row whose text equals text, letter case ignored; -1 for none.
  int FindRow(const QString& text) const;
  // Makes the row current and scrolls it into view; -1 leaves no row
  // current or selected.
  void ShowRow(int row);
  enum class RowIcon { WithFallback, ShellOnly, Web };
  // Appends a row with the icon of the address (ShellOnly: none when the
  // desktop gives none; Web: Files/w.ico's own picture); returns its index.
  int AppendItemRow(const QString& text, const QString& address, RowIcon icon = RowIcon::WithFallback);
  void SetRowText(int row, const QString& text);
  void SetRowIcon(int row, const QString& address);
  void RemoveRow(int row);
  // Moves a row with its icon; it becomes the current row, in view.
  void MoveRow(int from, int to);
  void FocusList();
  int GroupHeaderHeight() const;
  int ListHeight() const;

  const std::shared_ptr<ItemImageList>& ImageList() const { return images_; }
  bool Ended() const { return ended_; }

 private:
  void OnTabChanged(int index);
  void OnGroupChanged(int index);
  void Fatal(const QString& message);
  void LetMessagesRun();

  store::LinkStore& store_;
  QTabBar& tabs_;
  RollDownMenu& groups_;
  ItemList& list_;
  ViewHooks hooks_;
  ItemIcons icons_;
  std::shared_ptr<ItemImageList> images_;
  bool sectionsPresent_ = false;
  bool loadingCategories_ = false;
  bool ended_ = false;
  // Each section load takes a new number; a load that finds a newer number
  // after letting messages run was superseded and stops appending.
  // (Item loads let no messages run, so nothing can overtake them.)
  unsigned sectionLoad_ = 0;
};

}  // namespace marvolt::views
