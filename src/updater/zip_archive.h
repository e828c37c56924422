#pragma once
// Reading a ZIP archive entry by entry through minizip, with the archive
// and its current entry closed on every path out.
#include <minizip/unzip.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace marvolt::updater {

enum class EntryKind { File, Directory, Link };

struct ZipEntry {
  std::string name;  // as the archive spells it, as UTF-8
  EntryKind kind = EntryKind::File;
  unsigned mode = 0;  // permission bits; 0 when the archive has none
  bool encrypted = false;
  std::uint64_t size = 0;  // uncompressed
};

class ZipArchive {
 public:
  // An archive that is not there or not a ZIP file gives !ok().
  explicit ZipArchive(const std::filesystem::path& file);
  bool ok() const { return file_ != nullptr; }

  // The entries in archive order; false when the directory is damaged.
  bool ReadEntries(std::vector<ZipEntry>& entries);

  // Makes entry number index (in ReadEntries' order) current.
  bool Seek(std::size_t index);

  enum class ReadResult { Done, Damaged, SinkFailed };
  // Streams the current entry's data to sink (which returns false to stop);
  // Damaged covers unreadable data and a CRC that does not match.
  template <typename Sink>
  ReadResult ReadCurrent(std::vector<char>& buffer, Sink&& sink);

 private:
  struct Closer {
    void operator()(std::remove_pointer_t<unzFile>* file) const { unzClose(file); }
  };
  std::unique_ptr<std::remove_pointer_t<unzFile>, Closer> file_;
  std::size_t current_ = 0;
};

template <typename Sink>
ZipArchive::ReadResult ZipArchive::ReadCurrent(std::vector<char>& buffer, Sink&& sink) {
  if (unzOpenCurrentFile(file_.get()) != UNZ_OK) return ReadResult::Damaged;
  // Closes the entry if a return below leaves early; the last close is
  // explicit, since its answer carries the CRC check.
  struct EntryGuard {
    unzFile file;
    bool open = true;
    ~EntryGuard() {
      if (open) unzCloseCurrentFile(file);
    }
  } guard{file_.get()};
  for (;;) {
    const int got = unzReadCurrentFile(file_.get(), buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got < 0) return ReadResult::Damaged;
    if (got == 0) break;
    if (!sink(buffer.data(), static_cast<std::size_t>(got))) return ReadResult::SinkFailed;
  }
  guard.open = false;
  return unzCloseCurrentFile(file_.get()) == UNZ_OK ? ReadResult::Done : ReadResult::Damaged;
}

}  // namespace marvolt::updater
