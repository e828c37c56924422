/*
 * Runs the search window and the jump from a chosen result. The window only records the target
 * through RequestJump, and OpenSearch performs the jump once the window has closed, then reloads
 * the item list unless the jump already did so.
 */
#include "organize/search_commands.h"

#include "settings/settings_file.h"
#include "store/link_store.h"
#include "views/link_views.h"

namespace marvolt {

void SearchCommands::OpenSearch() {
  jumpedFromSearch_ = false;
  pendingJump_.reset();
  env_.showWindow(*this);
  if (pendingJump_) {
    const SearchTarget target = *pendingJump_;
    pendingJump_.reset();
    JumpToItem(target);
  }
  // The jump has loaded the list already.
  if (jumpedFromSearch_) return;
  c_.views.ReloadItems();
}

// Any stored text other than "否" leaves pinyin on.
bool SearchCommands::PinyinOn() const { return env_.settings.ReadText(settings::key::kSearchPinyin) != "否"; }

std::vector<SearchRow> SearchCommands::RunSearch(const QString& keyword) {
  return FindItems(c_.store, keyword.toStdString(), PinyinOn());
}

void SearchCommands::JumpToItem(const SearchTarget& target) {
  jumpedFromSearch_ = true;
  // Messages run between the steps so that the tab change can load the sections, and the group
  // change the items, before the next step needs them.
  LetMessagesRun();
  // A tab change loads the category's sections; a group change its items.
  c_.views.ShowCategory(target.category);
  LetMessagesRun();
  LetMessagesRun();
  c_.views.OpenSection(target.section);
  LetMessagesRun();
  LetMessagesRun();
  c_.views.ReloadItems();
  const int row = c_.views.FindRow(target.name);
  LetMessagesRun();
  LetMessagesRun();
  c_.views.ShowRow(row);
  c_.views.FocusList();
}

QIcon SearchCommands::ItemIcon(const std::string& address) {
  return c_.views.AddressIcon(QString::fromStdString(address));
}

void SearchCommands::WindowDestroyed() { c_.store.Close(); }

void SearchCommands::LetMessagesRun() {
  if (env_.letMessagesRun) env_.letMessagesRun();
}

}  // namespace marvolt
