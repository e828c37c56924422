// The conversion in a child process, and putting its result in place.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "store/jet_import.h"

namespace marvolt::store {

namespace {

namespace fs = std::filesystem;

// What the child sends: progress records, then one result record.
constexpr char kProgress = 'P';
constexpr char kResult = 'R';

void RemoveStoreFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  fs::remove(path + "-journal", ec);
}

// Makes data written to a file (or a folder's entries) durable.
bool Sync(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

void Append(std::string& out, std::int64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xff);
}

std::int64_t Take(const std::string& in, std::size_t at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
  return static_cast<std::int64_t>(value);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The child: converts, reports, and leaves without running anything of the
// parent's (no exit handlers, no destructors of its objects).
[[noreturn]] void RunChild(int fd, const JetImportPlan& plan, const std::string& temporary,
                           const std::string& password) {
  const JetConversion conversion = ConvertJetFile(plan.jetPath, temporary, password, [fd](std::int64_t done,
                                                                                          std::int64_t total) {
    std::string record(1, kProgress);
    Append(record, done);
    Append(record, total);
    if (!WriteAll(fd, record)) ::_exit(2);
  });
  std::string record(1, kResult);
  record += conversion.ok ? '\1' : '\0';
  Append(record, conversion.rows);
  Append(record, static_cast<std::int64_t>(conversion.cause.size()));
  record += conversion.cause;
  ::_exit(WriteAll(fd, record) ? 0 : 2);
}

// Keeps the file at path under KeptOriginalPath(path) as well: a second
// name for the same file, or where the file system has none, a copy.
std::optional<std::string> KeepOriginal(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string kept = KeptOriginalPath(path);
    if (::link(path.c_str(), kept.c_str()) == 0) return kept;
    if (errno == EEXIST) continue;  // taken between the look and the link
    std::error_code ec;
    // copy_file with its default options never overwrites.
    if (fs::copy_file(path, kept, ec) && Sync(kept, false)) return kept;
    if (ec == std::errc::file_exists) continue;
    fs::remove(kept, ec);
    return std::nullopt;
  }
  return std::nullopt;
}

// Keeps the original store (not the template) and moves the converted file
// to its place; on failure everything is as before.
JetImportResult PutInPlace(const JetImportPlan& plan, const std::string& temporary) {
  JetImportResult result;
  if (!Sync(temporary, false)) {
    RemoveStoreFile(temporary);
    result.cause = "无法写入转换后的数据库文件";
    return result;
  }
  if (plan.source == JetImportPlan::Source::kStore) {
    std::optional<std::string> kept = KeepOriginal(plan.storePath);
    if (!kept) {
      RemoveStoreFile(temporary);
      result.cause = "无法保留原来的数据文件（" + KeptOriginalPath(plan.storePath) + "）";
      return result;
    }
    result.keptAs = *kept;
  }
  if (std::rename(temporary.c_str(), plan.storePath.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    RemoveStoreFile(temporary);
    if (!result.keptAs.empty()) {
      std::error_code ec;
      fs::remove(result.keptAs, ec);
      result.keptAs.clear();
    }
    result.cause = "无法把转换后的数据库文件放到位（" + reason + "）";
    return result;
  }
  // The rename itself must last, or a crash could bring the old file back
  // beside a kept copy.
  [[maybe_unused]] const bool synced = Sync(fs::path(plan.storePath).parent_path().string(), true);
  result.ok = true;
  return result;
}

}  // namespace

std::string KeptOriginalPath(const std::string& storePath) {
  std::error_code ec;
  std::string kept = storePath + ".jet";
  for (int n = 1; fs::symlink_status(kept, ec).type() != fs::file_type::not_found; ++n) {
    kept = storePath + ".jet." + std::to_string(n);
  }
  return kept;
}

JetImportProcess::JetImportProcess(JetImportPlan plan, const std::string& password)
    : plan_(std::move(plan)), temporary_(plan_.storePath + ".converting") {
  if (plan_.source == JetImportPlan::Source::kNone) {
    startFailure_ = "文件不是 Jet 数据库";
    return;
  }
  // A conversion cut short by the end of a process leaves this file; it is
  // only ever ours.
  RemoveStoreFile(temporary_);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    startFailure_ = std::string("无法开始转换（") + std::strerror(errno) + "）";
    return;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The conversion is of no use to anyone once the program is gone.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(2);
    ::close(fds[0]);
    RunChild(fds[1], plan_, temporary_, password);
  }
  ::close(fds[1]);
  if (pid < 0) {
    startFailure_ = std::string("无法开始转换（") + std::strerror(errno) + "）";
    ::close(fds[0]);
    return;
  }
  pid_ = pid;
  fd_ = fds[0];
}

JetImportProcess::~JetImportProcess() {
  if (fd_ >= 0) ::close(fd_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    RemoveStoreFile(temporary_);
  }
}

JetImportResult JetImportProcess::Finish(const JetProgress& progress, std::chrono::milliseconds stallLimit) {
  JetImportResult result;
  if (pid_ <= 0) {
    result.cause = startFailure_;
    return result;
  }
  std::string received;
  std::optional<JetConversion> conversion;
  bool stalled = false;
  while (!conversion) {
    pollfd watch{fd_, POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(stallLimit.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      stalled = true;
      break;
    }
    char buffer[4096];
    const ssize_t n = ready > 0 ? ::read(fd_, buffer, sizeof buffer) : -1;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child is gone
    received.append(buffer, static_cast<std::size_t>(n));
    std::size_t at = 0;
    while (!conversion && at < received.size()) {
      if (received[at] == kProgress) {
        if (received.size() - at < 17) break;
        if (progress) progress(Take(received, at + 1), Take(received, at + 9));
        at += 17;
      } else if (received[at] == kResult) {
        if (received.size() - at < 18) break;
        const auto length = static_cast<std::size_t>(Take(received, at + 10));
        if (received.size() - at < 18 + length) break;
        JetConversion done;
        done.ok = received[at + 1] == '\1';
        done.rows = Take(received, at + 2);
        done.cause = received.substr(at + 18, length);
        conversion = std::move(done);
      } else {
        break;  // nothing the child sends
      }
    }
    received.erase(0, at);
  }
  ::close(fd_);
  fd_ = -1;
  if (stalled) ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  const bool exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!conversion || !exitedCleanly) {
    RemoveStoreFile(temporary_);
    result.cause = stalled ? "读取旧数据文件没有进展，已停止" : "旧数据文件已损坏（读取时出错）";
    return result;
  }
  if (!conversion->ok) {
    result.cause = conversion->cause;
    return result;
  }
  result = PutInPlace(plan_, temporary_);
  result.rows = conversion->rows;
  return result;
}

JetImportResult ImportJetStore(const JetImportPlan& plan, const std::string& password, const JetProgress& progress) {
  JetImportProcess process(plan, password);
  return process.Finish(progress);
}

}  // namespace marvolt::store
