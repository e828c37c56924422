/*
 * Wraps a minizip handle that reads one entry at a time. ReadEntries walks the whole directory
 * once to list each entry's name, kind, mode, size and encryption, then rewinds. Seek moves
 * forward to an index, rewinding first when asked to go back. current_ must match the handle's
 * position, or Seek steps the wrong number of times.
 */
#include "updater/zip_archive.h"

#include <sys/stat.h>

#include "updater/entry_names.h"

namespace marvolt::updater {

namespace {
constexpr unsigned long kUtf8NameFlag = 0x800;
constexpr unsigned long kEncryptedFlag = 0x1;
constexpr unsigned long kHostUnix = 3;
}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& file) : file_(unzOpen64(file.c_str())) {}

bool ZipArchive::ReadEntries(std::vector<ZipEntry>& entries) {
  entries.clear();
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(file_.get(), &global) != UNZ_OK) return false;
  int status = unzGoToFirstFile(file_.get());
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(file_.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // The first call gives only the name's length. The second call fills this buffer, passing one
    // extra byte for the terminator std::string already keeps.
    std::string raw(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(file_.get(), &info, raw.data(), static_cast<uLong>(raw.size() + 1), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
      return false;
    }
    ZipEntry entry;
    // The high byte of the version-made-by field names the host. Only Unix hosts keep a mode, in
    // the upper half of the external attributes.
    const bool unixHost = (info.version >> 8) == kHostUnix;
    entry.name = EntryNameText(raw, (info.flag & kUtf8NameFlag) != 0, unixHost);
    entry.encrypted = (info.flag & kEncryptedFlag) != 0;
    entry.size = info.uncompressed_size;
    const unsigned unixMode = unixHost ? static_cast<unsigned>(info.external_fa >> 16) : 0;
    entry.mode = unixMode & 0777;
    if (unixHost && S_ISLNK(unixMode)) {
      entry.kind = EntryKind::Link;
    } else if ((unixHost && S_ISDIR(unixMode)) || raw.ends_with('/') || raw.ends_with('\\')) {
      entry.kind = EntryKind::Directory;
    }
    entries.push_back(std::move(entry));
    status = unzGoToNextFile(file_.get());
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) return false;
  current_ = 0;
  // An empty archive has no first entry, so that failure is let through.
  return unzGoToFirstFile(file_.get()) == UNZ_OK || entries.empty();
}

bool ZipArchive::Seek(std::size_t index) {
  if (index < current_) {
    if (unzGoToFirstFile(file_.get()) != UNZ_OK) return false;
    current_ = 0;
  }
  while (current_ < index) {
    if (unzGoToNextFile(file_.get()) != UNZ_OK) return false;
    ++current_;
  }
  return true;
}

}  // namespace marvolt::updater
