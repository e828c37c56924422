#pragma once
// Reading a small file whole and replacing it whole, for the settings file.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace marvolt::whole_file {

enum class ReadStatus { Ok, Missing, Failed };

struct Contents {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;
  mode_t mode = 0;        // permission bits, when Ok
  bool writable = false;  // whether the user may change it, when Ok
};

// The file a path names once symbolic links in its last component are
// followed (a link to a missing file gives that file); nullopt for a loop.
std::optional<std::string> FollowLinks(const std::string& path);

// Only a regular file reads Ok; a folder, a pipe or a device is Failed
// (without waiting on a pipe), a missing file is Missing. A file counts as
// writable when the user has write access and some write permission bit is
// set: root may write any file, but the Windows profile writer would not
// write one marked read-only.
Contents Read(const std::string& path);

// Writes a temporary file beside path and renames it over path once complete,
// so a reader sees the old file or the new one, never a half-written one.
// mode: the permissions to keep; without it a new file gets the usual ones
// (0666 less umask). Nothing is left behind on failure.
bool Replace(const std::string& path, std::string_view bytes, std::optional<mode_t> mode);

}  // namespace marvolt::whole_file
