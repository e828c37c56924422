#pragma once
// What the commands on categories, sections and items work with: the store,
// the views they keep in step with it, and the questions they ask.
#include <functional>

namespace marvolt {

class Questions;
namespace store {
class LinkStore;
}
namespace views {
class LinkViews;
}

// Process-wide values the right-click handling writes and the commands read.
struct ClickedIndexes {
  int ClickedCategoryIndex = 0;
  int ClickedSectionIndex = 0;
};

struct CommandContext {
  store::LinkStore& store;
  views::LinkViews& views;
  Questions& questions;
  ClickedIndexes& clicked;
  // Switches the main window's always-on-top state around questions.
  std::function<void(bool onTop)> setAlwaysOnTop;
};

}  // namespace marvolt
