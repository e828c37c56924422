#pragma once
#include "organize/command_context.h"

namespace marvolt {

// Creating, deleting and renaming categories (the tabs).
class CategoryCommands {
 public:
  explicit CategoryCommands(CommandContext context) : c_(context) {}

  void NewCategory();
  // Acts on the tab at ClickedCategoryIndex.
  void DeleteCategory();
  void RenameCategory();

 private:
  CommandContext c_;
};

}  // namespace marvolt
