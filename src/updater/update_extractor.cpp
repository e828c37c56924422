/*
 * Extracts an update archive in two passes and then installs it. Plan reads every entry and its
 * link targets, refusing unsafe names, unsafe link targets and encrypted entries, all before the
 * staging folder is touched. ExtractUpdate then writes each planned entry into the staging folder,
 * reporting progress and honoring the stop token between entries. It then hands the list to
 * InstallStaged. A StagingFolder object removes the staging folder on every return, and one buffer
 * is reused for all reads.
 */
#include "updater/update_extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>
#include <vector>

#include "updater/entry_names.h"
#include "updater/staged_install.h"
#include "text/unique_fd.h"
#include "updater/zip_archive.h"

namespace marvolt::updater {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// A longer target makes the read sink return false, and the link is refused.
constexpr std::size_t kLongestLinkTarget = 4096;
constexpr unsigned kDefaultFileMode = 0644;

struct PlannedEntry {
  std::size_t index = 0;  // in archive order
  ZipEntry entry;
  std::string path;        // checked, relative
  std::string linkTarget;  // for links
};

ExtractResult Failure(ExtractStatus status, const std::string& entry, std::string detail = {}) {
  return {status, entry, std::move(detail)};
}

std::string SystemWords(int error) { return std::generic_category().message(error); }

// Names and links, all checked before anything is written.
ExtractResult Plan(ZipArchive& archive, std::vector<char>& buffer, std::vector<PlannedEntry>& plan,
                   const UpdateFiles& files) {
  std::vector<ZipEntry> entries;
  if (!archive.ReadEntries(entries)) return Failure(ExtractStatus::Unreadable, {});
  // An entry whose first component matches the archive, control, staging or backup file name is
  // refused, so the update cannot overwrite the files this extraction works with.
  const std::set<std::string> ours = {files.archive.filename().string(), files.control.filename().string(),
                                      files.staging.filename().string(), files.backup.filename().string()};
  plan.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ZipEntry& entry = entries[i];
    const CheckedName checked = CheckEntryName(entry.name);
    if (checked.problem == NameProblem::Empty && entry.kind == EntryKind::Directory) continue;  // "./"
    if (checked.problem != NameProblem::None) return Failure(ExtractStatus::UnsafeName, entry.name);
    // find returns npos for a one-component path, and substr(0, npos) then takes the whole path.
    if (ours.count(checked.path.substr(0, checked.path.find('/'))) != 0) {
      return Failure(ExtractStatus::UnsafeName, entry.name);
    }
    if (entry.encrypted) return Failure(ExtractStatus::Damaged, entry.name, "encrypted");
    PlannedEntry planned{i, entry, checked.path, {}};
    if (entry.kind == EntryKind::Link) {
      // The target is read here, not while writing, so every link can be checked before anything
      // is written.
      if (!archive.Seek(i)) return Failure(ExtractStatus::Damaged, entry.name);
      std::string& target = planned.linkTarget;
      const auto read = archive.ReadCurrent(buffer, [&](const char* data, std::size_t size) {
        target.append(data, size);
        // Returning false once past 4096 bytes stops the read with SinkFailed, which is reported
        // as an unsafe name rather than as damage.
        return target.size() <= kLongestLinkTarget;
      });
      if (read == ZipArchive::ReadResult::SinkFailed) return Failure(ExtractStatus::UnsafeName, entry.name);
      if (read != ZipArchive::ReadResult::Done) return Failure(ExtractStatus::Damaged, entry.name);
    }
    plan.push_back(std::move(planned));
  }
  // Where an entry would be written through a link, or a link resolves
  // through another, names alone no longer tell where things land.
  std::set<std::string, std::less<>> links;
  for (const PlannedEntry& p : plan) {
    if (p.entry.kind == EntryKind::Link) links.insert(p.path);
  }
  const auto isLink = [&](std::string_view path) { return links.find(path) != links.end(); };
  for (const PlannedEntry& p : plan) {
    // Each proper prefix ending at a "/" is tested: with a link "lib", the file "lib/x" is
    // refused.
    for (std::size_t slash = p.path.find('/'); slash != std::string::npos; slash = p.path.find('/', slash + 1)) {
      if (isLink(std::string_view(p.path).substr(0, slash))) return Failure(ExtractStatus::UnsafeName, p.entry.name);
    }
    if (p.entry.kind == EntryKind::Link && !LinkStaysInside(p.path, p.linkTarget, isLink)) {
      return Failure(ExtractStatus::UnsafeName, p.entry.name);
    }
  }
  return {};
}

ExtractResult WriteFile(ZipArchive& archive, std::vector<char>& buffer, const PlannedEntry& p, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (error) return Failure(ExtractStatus::WriteFailed, p.entry.name, error.message());
  // A link already at the target is deleted so that O_NOFOLLOW, which fails on a final-component
  // link, does not reject the write.
  if (fs::symlink_status(to, error).type() == fs::file_type::symlink) fs::remove(to, error);
  // The file is created 0600 and gets its final mode only after all data is written.
  UniqueFd fd(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return Failure(ExtractStatus::WriteFailed, p.entry.name, SystemWords(errno));
  int writeError = 0;
  const auto read = archive.ReadCurrent(
      buffer, [&](const char* data, std::size_t size) {
        if (WriteAll(fd.get(), std::string_view(data, size))) return true;
        // errno is saved at once because later calls may change it before the failure is reported.
        writeError = errno;
        return false;
      });
  if (read == ZipArchive::ReadResult::SinkFailed) {
    return Failure(ExtractStatus::WriteFailed, p.entry.name, SystemWords(writeError));
  }
  if (read != ZipArchive::ReadResult::Done) return Failure(ExtractStatus::Damaged, p.entry.name);
  // Never set-user-id or set-group-id bits from a download.
  const unsigned mode = p.entry.mode != 0 ? p.entry.mode : kDefaultFileMode;
  // Close is checked too, since a write error may only surface when the descriptor closes.
  if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0 || !fd.Close()) {
    return Failure(ExtractStatus::WriteFailed, p.entry.name, SystemWords(errno));
  }
  return {};
}

ExtractResult WriteEntry(ZipArchive& archive, std::vector<char>& buffer, const PlannedEntry& p,
                         const fs::path& staging) {
  const fs::path to = staging / p.path;
  std::error_code error;
  switch (p.entry.kind) {
    case EntryKind::Directory:
      fs::create_directories(to, error);
      if (error) return Failure(ExtractStatus::WriteFailed, p.entry.name, error.message());
      return {};
    case EntryKind::Link:
      fs::create_directories(to.parent_path(), error);
      // Removing first lets a later link of the same name replace an earlier entry, since
      // create_symlink fails on an existing path.
      fs::remove(to, error);
      fs::create_symlink(p.linkTarget, to, error);
      if (error) return Failure(ExtractStatus::WriteFailed, p.entry.name, error.message());
      return {};
    case EntryKind::File:
      // Each file is read by seeking to its archive index, so entries need not be read in
      // sequence.
      if (!archive.Seek(p.index)) return Failure(ExtractStatus::Damaged, p.entry.name);
      return WriteFile(archive, buffer, p, to);
  }
  return {};
}

// Removes the staging folder whichever way the extraction ends.
struct StagingFolder {
  // Clearing on construction removes leftovers of an earlier run, so extraction starts from an
  // empty folder.
  explicit StagingFolder(const fs::path& path) : path(path) { Clear(); }
  ~StagingFolder() { Clear(); }
  void Clear() const {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

}  // namespace

ExtractResult ExtractUpdate(const UpdateFiles& files, const ExtractProgress& progress, std::stop_token stop) {
  ZipArchive archive(files.archive);
  if (!archive.ok()) return Failure(ExtractStatus::Unreadable, {});
  std::vector<char> buffer(kBufferSize);
  std::vector<PlannedEntry> plan;
  if (ExtractResult planned = Plan(archive, buffer, plan, files); !planned.ok()) return planned;

  std::error_code error;
  const StagingFolder staging(files.staging);
  fs::create_directory(staging.path, error);
  if (error) return Failure(ExtractStatus::WriteFailed, {}, error.message());
  std::vector<StagedItem> items;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    // The stop is checked only between entries, so a large file is written to its end before a
    // stop is seen.
    if (stop.stop_requested()) return Failure(ExtractStatus::Interrupted, {});
    ExtractResult wrote = WriteEntry(archive, buffer, plan[i], staging.path);
    if (!wrote.ok()) return wrote;
    items.push_back({plan[i].path, plan[i].entry.kind});
    // Progress counts entries written, not bytes: with 4 entries the calls give 0, 25, 50 and 75,
    // and 100 comes only after the install.
    if (progress) progress(static_cast<int>(i * 100 / plan.size()));
  }
  // InstallStaged requires that the backup folder not exist, so any earlier one is removed first.
  fs::remove_all(files.backup, error);
  if (auto failure = InstallStaged(staging.path, files.program, files.backup, items)) {
    for (const PlannedEntry& p : plan) {
      // The failing path may be a folder; the first planned entry at or below it supplies the
      // archive's own entry name for the report.
      if (p.path == failure->path || p.path.starts_with(failure->path + "/")) {
        return Failure(ExtractStatus::InstallFailed, p.entry.name, failure->detail);
      }
    }
    return Failure(ExtractStatus::InstallFailed, failure->path, failure->detail);
  }
  if (progress) progress(100);
  return {};
}

}  // namespace marvolt::updater
