#pragma once
// Daily copies of the store file, made before a start first writes it: the
// closed file byte for byte (so still keyed), one a day as
// kv-yyyy-mm-dd.dit in the backup folder, the newest kBackupsKept kept.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace marvolt::store {

inline constexpr int kBackupsKept = 7;

// Today on the local clock.
std::chrono::year_month_day LocalToday();

// "kv-2024-03-01.dit".
std::string BackupFileName(std::chrono::year_month_day date);

enum class BackupOutcome {
  kMade,          // today's copy was made
  kAlreadyToday,  // today's copy exists; nothing copied
  kNoStore,       // no store file to copy (the connection says why)
  kUnfinished,    // the store has a journal left by an interrupted write; the
                  // next connection undoes it, so a copy now would be damaged
  kNotAStore,     // the copy does not open with the password: the store is
                  // damaged or keyed otherwise, and is kept out of the rotation
  kFailed,        // the copy could not be made; see step and error
};

// Where a failed backup stopped.
enum class BackupStep { kNone, kFolder, kRead, kWrite, kSave };

struct BackupResult {
  BackupOutcome outcome = BackupOutcome::kFailed;
  BackupStep step = BackupStep::kNone;
  int error = 0;                       // errno of a failure
  std::filesystem::path file;          // today's copy, made or found
  std::vector<std::string> removed;    // older copies the rotation removed
  std::vector<std::string> notRemoved; // older copies it could not remove
};

// Copies storePath into backupDir (created when missing; its parent is
// not) as today's backup unless there is one, then removes all but the
// newest kBackupsKept copies by the date in their names; today's copy is
// always kept, even when the clock went back. The copy is written under a
// temporary name, synced, checked to open with password and then renamed,
// so no half or unreadable file ever carries a backup's name. No
// connection to the store may be open.
[[nodiscard]] BackupResult BackupStore(const std::filesystem::path& storePath, const std::filesystem::path& backupDir,
                                       std::chrono::year_month_day today, const std::string& password);

// A kFailed result in plain Chinese, for the line after "备份数据文件失败：".
std::string BackupFailureText(const BackupResult& result);

}  // namespace marvolt::store
