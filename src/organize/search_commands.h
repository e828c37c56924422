#pragma once
// The search: the SearchWindow shown modally over the main window, its
// searches, and the jump from a result to the item in the main window.
#include <QIcon>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "organize/command_context.h"
#include "organize/search_finder.h"

namespace marvolt {

class SettingsFile;

// Where a result leads: its category, its section and its name.
struct SearchTarget {
  QString category;
  QString section;
  QString name;
};

class SearchCommands;

struct SearchEnv {
  const SettingsFile& settings;
  std::function<void()> letMessagesRun;
  // Shows the SearchWindow modally for these commands; returns when it has
  // closed.
  std::function<void(SearchCommands& commands)> showWindow;
};

class SearchCommands {
 public:
  SearchCommands(CommandContext context, SearchEnv env) : c_(context), env_(std::move(env)) {}

  // Shows the window; once it has closed, the main window's list is loaded
  // again unless a jump has already done so.
  void OpenSearch();
  // The items the keyword finds (as typed), by pinyin too unless the setting
  // says "否".
  std::vector<SearchRow> RunSearch(const QString& keyword);
  // Chosen in the window, which then closes: the jump follows.
  void RequestJump(const SearchTarget& target) { pendingJump_ = target; }
  // Shows the target's category and section and selects its row, in view,
  // with the focus on the list. A category, section or name that is not
  // found leaves that step undone (no row selected).
  void JumpToItem(const SearchTarget& target);
  // Set by a jump, cleared when the window opens.
  bool JumpedFromSearch() const { return jumpedFromSearch_; }
  bool PinyinOn() const;

  // The icon of a result's address (kept by the result list itself).
  QIcon ItemIcon(const std::string& address);
  // The window has gone: the main window's record set is closed.
  void WindowDestroyed();

 private:
  void LetMessagesRun();

  CommandContext c_;
  SearchEnv env_;
  bool jumpedFromSearch_ = false;
  std::optional<SearchTarget> pendingJump_;
};

}  // namespace marvolt
