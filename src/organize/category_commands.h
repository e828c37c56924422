#pragma once
#include <QString>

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
  // Whether the store holds a category of this name.
  bool NameTaken(const QString& name) const;

  CommandContext c_;
};

}  // namespace marvolt
