#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "settings/ini_text.h"
#include "text/codepage.h"
#include "text/number.h"

namespace marvolt {
namespace {

// The profile reader's buffer is 10240 bytes including the terminating zero.
constexpr std::size_t kMaxValueBytes = 10239;

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Close(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // Closes now and reports the result: close is where some file systems
  // report a failed write.
  bool Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

enum class ReadStatus { Ok, Missing, Failed };

struct FileBytes {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;
  mode_t mode = 0;
};

FileBytes ReadWholeFile(const std::string& path) {
  FileBytes result;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) {
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return result;
  result.mode = st.st_mode & 07777;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return result;
    }
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  result.status = ReadStatus::Ok;
  return result;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A temporary file beside path, renamed over it once complete, so a reader
// sees the old file or the new one, never a half-written one. mode: the
// permissions to keep; a new file gets the default ones (0666 less umask).
bool WriteAtomically(const std::string& path, std::string_view bytes, bool keepMode, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  UniqueFd fd;
  for (int attempt = 0; attempt < 100 && !fd.ok(); ++attempt) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.ok() && errno != EEXIST) return false;
  }
  if (!fd.ok()) return false;

  bool ok = WriteAll(fd.get(), bytes);
  if (ok && keepMode) ok = ::fchmod(fd.get(), mode) == 0;
  if (ok) ok = ::fsync(fd.get()) == 0;
  if (!fd.Close()) ok = false;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Windows' profile functions skip leading blanks and control characters of
// names; the file's names lose trailing ones as well, so arguments do too,
// or a name written with a trailing blank could never be found again.
std::string_view TrimName(std::string_view name) {
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= 32) name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.remove_suffix(1);
  return name;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Texts the INI layout cannot hold: they would read back as other lines,
// other names or another value.
bool FitsLayout(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  if (key.find('=') != std::string_view::npos) return false;
  return key.empty() || (key.front() != '[' && key.front() != ';');
}

}  // namespace

std::string IniFile::Read(std::string_view section, std::string_view key) const {
  const auto gbkSection = text::Utf8ToGbk(TrimName(section));
  const auto gbkKey = text::Utf8ToGbk(TrimName(key));
  if (!gbkSection || !gbkKey) return {};
  const FileBytes file = ReadWholeFile(path_);
  if (file.status != ReadStatus::Ok) return {};
  const auto value = ini::FindValue(file.bytes, *gbkSection, *gbkKey);
  if (!value) return {};
  return text::GbkToUtf8(ini::CutAtCharacter(*value, kMaxValueBytes));
}

WriteResult IniFile::Write(std::string_view section, std::string_view key, std::string_view value) const {
  section = TrimName(section);
  key = TrimName(key);
  if (!FitsLayout(section, key, value)) return WriteResult::NotRepresentable;
  const auto gbkSection = text::Utf8ToGbk(section);
  const auto gbkKey = text::Utf8ToGbk(key);
  const auto gbkValue = text::Utf8ToGbk(value);
  if (!gbkSection || !gbkKey || !gbkValue) return WriteResult::NotRepresentable;

  const FileBytes file = ReadWholeFile(path_);
  if (file.status == ReadStatus::Failed) return WriteResult::IoError;
  const std::string updated = ini::SetValue(file.bytes, *gbkSection, *gbkKey, *gbkValue);
  return WriteAtomically(path_, updated, file.status == ReadStatus::Ok, file.mode) ? WriteResult::Ok
                                                                                      : WriteResult::IoError;
}

}  // namespace marvolt

namespace marvolt {

std::string SettingsFile::ReadText(const settings::Key& key) const {
  std::string value = ini_.Read(key.section, key.name);
  if (value.empty()) value = std::string(key.fallback);
  return value;
}

int SettingsFile::ReadInt(const settings::Key& key) const { return text::TextToInt(ReadText(key)); }

}  // namespace marvolt
