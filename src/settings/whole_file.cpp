/*
 * Reads a settings file whole and replaces it through a temporary file, after resolving symbolic
 * links. Callers resolve the path with FollowLinks, then Read it for its bytes, mode and
 * writability. They pass the result's mode to Replace, so the new file keeps the old permissions.
 */
#include "settings/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "text/unique_fd.h"

namespace marvolt::whole_file {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // Keeps the trailing slash so a link target can be appended directly; a path without '/' gives
  // "", which leaves the target relative to the working directory.
  return path.substr(0, slash + 1);
}

}  // namespace

std::optional<std::string> FollowLinks(const std::string& path) {
  std::string current = path;
  // The kernel's own limit on links followed in one lookup.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    // A failed lstat, as for a missing file, ends the walk at that path.
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // A reported size of 0 falls back to 4096; the one spare byte lets the check below detect
    // truncation.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    current = !target.empty() && target.front() == '/' ? target : FolderOf(current) + target;
  }
  return std::nullopt;
}

Contents Read(const std::string& path) {
  Contents result;
  // O_NONBLOCK: opening a pipe with no writer would otherwise wait forever.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.ok()) {
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    return result;
  }
  struct stat st {};
  // status is still Failed here from Contents' default, and stays so after a read error below.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return result;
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
  result.mode = st.st_mode & 07777;
  result.writable = (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
  result.status = ReadStatus::Ok;
  return result;
}

bool Replace(const std::string& path, std::string_view bytes, std::optional<mode_t> mode) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  UniqueFd fd;
  for (int attempt = 0; attempt < 100 && !fd.ok(); ++attempt) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // O_EXCL never reuses an existing file; a name already taken moves on to the next counter
    // value, for up to 100 tries.
    fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.ok() && errno != EEXIST) return false;
  }
  if (!fd.ok()) return false;

  bool ok = WriteAll(fd.get(), bytes);
  // The mode and fsync are applied before the rename, so the file appears under path only with its
  // final permissions and with its contents on disk.
  if (ok && mode) ok = ::fchmod(fd.get(), *mode) == 0;
  if (ok) ok = ::fsync(fd.get()) == 0;
  if (!fd.Close()) ok = false;
  // The temporary file sits in the same folder, so rename stays on one filesystem and replaces
  // path in one step.
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace marvolt::whole_file
