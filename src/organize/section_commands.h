#pragma once
#include <QString>

#include "organize/command_context.h"

namespace marvolt {

// Creating, deleting, renaming and reordering the sections of the current
// category (the roll-down groups).
class SectionCommands {
 public:
  explicit SectionCommands(CommandContext context) : c_(context) {}

  // Also run without the menu when a drop or a capture finds no section.
  void AddSection();
  // These act on the group at ClickedSectionIndex.
  void DeleteSection();
  void RenameSection();
  void MoveSectionUp();
  void MoveSectionDown();
  // Changes the stored position of a section of the current category by
  // delta; false when the store refused.
  [[nodiscard]] bool ShiftSectionPosition(int delta, const QString& name);

 private:
  bool NameTaken(const QString& name) const;
  bool ValidIndex(int index) const;
  // Swaps the clicked group with its neighbour on screen and in the store.
  void SwapWithNeighbour(int clicked, int neighbour);
  CommandContext c_;
};

}  // namespace marvolt
