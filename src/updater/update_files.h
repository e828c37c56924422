#pragma once
// The updater's own files in the program directory.
#include <filesystem>

namespace marvolt::updater {

// The downloaded archive, the download engine's control file beside it
// (it would resume from there), and the folders an extraction works in.
struct UpdateFiles {
  explicit UpdateFiles(const std::filesystem::path& programDir)
      : program(programDir),
        archive(programDir / "kvupdate.temp"),
        control(programDir / "kvupdate.temp.aria2"),
        staging(programDir / "kvupdate.staging"),
        backup(programDir / "kvupdate.backup") {}
  std::filesystem::path program;
  std::filesystem::path archive;
  std::filesystem::path control;
  std::filesystem::path staging;
  std::filesystem::path backup;
};

// Deletes the archive and its control file, trying a few times over about
// a second; false when one of them is still there.
[[nodiscard]] bool DeleteArchive(const UpdateFiles& files, int attempts = 10);

}  // namespace marvolt::updater
