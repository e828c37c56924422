/*
 * Deletes the update archive and its control file, retrying until both are gone or the attempts
 * run out, with a 100 ms pause between attempts but none after the last.
 */
#include "updater/update_files.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace marvolt::updater {

namespace fs = std::filesystem;

bool DeleteArchive(const UpdateFiles& files, int attempts) {
  const auto gone = [](const fs::path& file) {
    std::error_code error;
    fs::remove(file, error);
    // A file counts as gone only when no entry of that name is left, checked without following
    // links, so a failed remove reads as still there.
    return fs::symlink_status(file, error).type() == fs::file_type::not_found;
  };
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const bool archiveGone = gone(files.archive);
    const bool controlGone = gone(files.control);
    if (archiveGone && controlGone) return true;
    if (attempt + 1 < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace marvolt::updater
