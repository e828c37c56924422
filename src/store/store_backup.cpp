/*
 * Makes at most one dated backup of the store file per day. It skips the backup when the store is
 * missing, when today's copy exists, or when a journal shows an unfinished write. Otherwise it
 * copies the file to a fixed part name, checks that the copy opens with the password and has its
 * full length, renames it into place and then prunes older dated copies. A step that fails records
 * its BackupStep and errno in the BackupResult, which BackupFailureText turns into a message for
 * the user.
 */
#include "store/store_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "store/key_derivation.h"
#include "store/sqlite_handles.h"
#include "text/unique_fd.h"

namespace marvolt::store {
namespace {

namespace fs = std::filesystem;

// The copy is written here first; one fixed name, so a copy cut short by a
// crash is replaced by the next one rather than piling up.
constexpr const char* kPartName = ".kv.dit.part";

// kv-yyyy-mm-dd.dit, digits where digits belong.
bool IsBackupName(const std::string& name) {
  static constexpr std::string_view kShape = "kv-0000-00-00.dit";
  if (name.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    // Each '0' in the shape takes any digit and every other character must match exactly, so the
    // part file and names like kv-abcd-00-00.dit are never rotated away.
    if (kShape[i] == '0' ? !digit : name[i] != kShape[i]) return false;
  }
  return true;
}

// A leftover journal means the last write never finished: the file alone
// holds half of it until the next connection rolls it back.
bool HasHotJournal(const fs::path& storePath) {
  struct stat st {};
  // An empty journal file does not count; only one with bytes in it holds an unfinished write.
  return ::stat((storePath.string() + "-journal").c_str(), &st) == 0 && st.st_size > 0;
}

// The copy opens with the password and is as long as its pages say: the
// check the program's own connection makes, read-only.
bool OpensWithPassword(const fs::path& path, const std::string& password) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  detail::DatabaseHandle db(raw);
  if (rc != SQLITE_OK) return false;
  if (!password.empty()) {
    // With an empty password no key is set, so only a plain file gets through the reads below.
    std::optional<std::string> key = RawKeyFor(path.string(), password);
    if (!key || sqlite3_key(db.get(), key->data(), static_cast<int>(key->size())) != SQLITE_OK) return false;
  }
  auto readInteger = [&](const char* sql, std::int64_t& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    const detail::StatementHandle owned(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW) return false;
    out = sqlite3_column_int64(stmt, 0);
    return true;
  };
  std::int64_t entries = 0;
  std::int64_t pageCount = 0;
  std::int64_t pageSize = 0;
  // Reading sqlite_master makes the engine read and decode the first page, so a wrong key or a
  // file that is no database fails here.
  if (!readInteger("SELECT count(*) FROM sqlite_master", entries) || !readInteger("PRAGMA page_count", pageCount) ||
      !readInteger("PRAGMA page_size", pageSize)) {
    return false;
  }
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The size must equal pages times page size exactly: 10 pages of 4096 bytes need a 40960-byte
  // file, so a truncated copy or one with extra bytes is refused.
  return !ec && pageCount > 0 && static_cast<std::uintmax_t>(pageCount * pageSize) == size;
}

// Makes the folder unless it is there; its parent must be.
bool EnsureFolder(const fs::path& dir, int& error) {
  if (::mkdir(dir.c_str(), 0777) == 0) return true;
  error = errno;
  // EEXIST alone is not success: the existing entry must be checked to be a folder, and any other
  // kind of entry reports ENOTDIR.
  if (error != EEXIST) return false;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    error = errno;
    return false;
  }
  if (S_ISDIR(st.st_mode)) return true;
  error = ENOTDIR;
  return false;
}

// Copies from to the part file, synced. On failure the step and errno.
bool CopyToPart(const fs::path& from, const fs::path& part, BackupResult& result) {
  auto fail = [&result](BackupStep step, int error) {
    result.step = step;
    result.error = error;
    return false;
  };
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.ok()) return fail(BackupStep::kRead, errno);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return fail(BackupStep::kRead, errno);
  // The part keeps the store's permission bits without the execute bits. O_TRUNC discards an
  // earlier part that was cut short, and O_NOFOLLOW refuses a symbolic link at that name.
  UniqueFd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, st.st_mode & 0666));
  if (!out.ok()) return fail(BackupStep::kWrite, errno);
  std::vector<char> buffer(1 << 18);
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(BackupStep::kRead, errno);
    }
    if (!WriteAll(out.get(), std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return fail(BackupStep::kWrite, errno);
  }
  // Both the sync and the close are checked, so a copy that never reached the disk counts as a
  // write failure.
  if (::fsync(out.get()) != 0 || !out.Close()) return fail(BackupStep::kWrite, errno);
  return true;
}

// Keeps today's copy and the newest others up to kBackupsKept in all.
void Rotate(const fs::path& dir, const std::string& todayName, BackupResult& result) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error while listing ends the loop, so rotation then works only on the names seen so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (IsBackupName(name) && name != todayName) names.push_back(std::move(name));
  }
  // The dates sort as their names do.
  std::sort(names.begin(), names.end(), std::greater<>());
  // Today's copy counts toward kBackupsKept, so the newest kBackupsKept - 1 others stay: were it
  // 3, names[0] and names[1] survive, and names[2] onward are deleted.
  for (std::size_t i = kBackupsKept - 1; i < names.size(); ++i) {
    if (::unlink((dir / names[i]).c_str()) == 0) {
      result.removed.push_back(names[i]);
    } else {
      result.notRemoved.push_back(names[i]);
    }
  }
}

std::string Reason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "磁盘空间不足";
    case EACCES:
    case EPERM:
      return "没有权限";
    case EROFS:
      return "磁盘是只读的";
    case ENOTDIR:
    // EEXIST and ENOTDIR both read as a name taken by a file, which is what EnsureFolder reports
    // when the folder's name is held by something that is not a folder.
    case EEXIST:
      return "位置被同名的文件占用";
    case ENOENT:
      return "文件夹不存在";
    case EIO:
      return "磁盘读写出错";
    case ENAMETOOLONG:
      return "路径太长";
    default:
      return "系统错误 " + std::to_string(error) + " " + std::strerror(error);
  }
}

}  // namespace

std::chrono::year_month_day LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // localtime_r counts years from 1900 and months from 0, so both are shifted to calendar values.
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string BackupFileName(std::chrono::year_month_day date) {
  char name[32];
  // A four-digit year with a two-digit month and day gives names in the shape IsBackupName
  // accepts, and these names sort by date.
  std::snprintf(name, sizeof name, "kv-%04d-%02u-%02u.dit", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return name;
}

BackupResult BackupStore(const fs::path& storePath, const fs::path& backupDir, std::chrono::year_month_day today,
                         const std::string& password) {
  BackupResult result;
  const std::string name = BackupFileName(today);
  result.file = backupDir / name;
  std::error_code ec;
  if (!fs::is_regular_file(storePath, ec)) {
    result.outcome = BackupOutcome::kNoStore;
    return result;
  }
  // When today's copy already exists, old copies are still pruned, so rotation runs even on days
  // when no copy is made.
  if (fs::is_regular_file(result.file, ec)) {
    result.outcome = BackupOutcome::kAlreadyToday;
    Rotate(backupDir, name, result);
    return result;
  }
  // A copy taken now would hold a half-written change, so the backup is skipped until a connection
  // rolls the journal back.
  if (HasHotJournal(storePath)) {
    result.outcome = BackupOutcome::kUnfinished;
    return result;
  }
  if (!EnsureFolder(backupDir, result.error)) {
    result.step = BackupStep::kFolder;
    return result;
  }
  const fs::path part = backupDir / kPartName;
  // Each failure after the part file may exist removes it, so a failed run leaves only the dated
  // copies behind.
  if (!CopyToPart(storePath, part, result)) {
    ::unlink(part.c_str());
    return result;
  }
  if (!OpensWithPassword(part, password)) {
    ::unlink(part.c_str());
    result.outcome = BackupOutcome::kNotAStore;
    return result;
  }
  // rename puts the checked copy under the dated name in one step, so that name never shows a
  // partly written copy.
  if (::rename(part.c_str(), result.file.c_str()) != 0) {
    result.step = BackupStep::kSave;
    result.error = errno;
    ::unlink(part.c_str());
    return result;
  }
  // The name's entry reaches the disk with the folder; a folder that cannot
  // be synced still holds the copy, so that is no failure.
  if (UniqueFd folder(::open(backupDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder.ok()) {
    (void)::fsync(folder.get());
  }
  result.outcome = BackupOutcome::kMade;
  Rotate(backupDir, name, result);
  return result;
}

std::string BackupFailureText(const BackupResult& result) {
  const std::string dir = result.file.parent_path().string();
  const std::string reason = "（" + Reason(result.error) + "）";
  switch (result.step) {
    case BackupStep::kNone:
      return {};
    case BackupStep::kFolder:
      return "无法建立备份文件夹 " + dir + reason;
    case BackupStep::kRead:
      return "无法读取数据文件" + reason;
    case BackupStep::kWrite:
      return "无法写入 " + dir + reason;
    case BackupStep::kSave:
      return "无法在 " + dir + " 中保存备份" + reason;
  }
  return {};
}

}  // namespace marvolt::store
