#pragma once
// What the commands on categories, sections and items work with: the store,
// the views they keep in step with it, and the questions they ask.
#include <functional>

class QTabBar;

namespace marvolt {

class Questions;
namespace store {
class LinkStore;
}
namespace views {
class LinkViews;
}
namespace widgets {
class RollDownMenu;
class ItemList;
}  // namespace widgets

// Process-wide values the right-click handling writes and the commands read.
struct ClickedIndexes {
  int ClickedCategoryIndex = 0;
  int ClickedSectionIndex = 0;
};

struct CommandContext {
  store::LinkStore& store;
  views::LinkViews& views;
  QTabBar& tabs;
  widgets::RollDownMenu& groups;
  widgets::ItemList& list;
  Questions& questions;
  ClickedIndexes& clicked;
  // Switches the main window's always-on-top state around questions.
  std::function<void(bool onTop)> setAlwaysOnTop;
};

}  // namespace marvolt
