#pragma once
// The three views of the store: categories as tabs, the current category's
// sections as roll-down groups, the open section's items as list rows.
// Nothing is cached: the accessors read the widgets at the moment of the call.
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "widgets/item_icons.h"
#include "widgets/item_image_list.h"

#include <QTabBar>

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

  // Operations. The loads return false after a fatal failure.
  bool LoadCategories();
  bool LoadSections(const QString& category);
  bool LoadItems(const QString& category, const QString& section);
  int ItemIcon(const QString& address);
  void CreateItemImageList(ItemList& list, QSize size = QSize(32, 32), QColor background = Qt::white);
  void ReloadItems();
  // Start-up: categories, the first category's sections, group 0 open.
  bool LoadAtStart();

  // Runs the tab change for the current tab: its sections, group 0 open.
  void ShowCurrentCategory() { OnTabChanged(tabs_.currentIndex()); }
  // The group-change placement of the list inside the roll-down menu.
  void PlaceListForGroup(int group);
  const std::shared_ptr<ItemImageList>& ImageList() const { return images_; }
  bool Ended() const { return ended_; }

 private:
  void OnTabChanged(int index);
  void OnGroupChanged(int index);
  void Fatal(const QString& message);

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
};

}  // namespace marvolt::views
