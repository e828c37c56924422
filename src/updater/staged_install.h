#pragma once
// Moves a fully extracted update from its staging folder into the program
// directory. Every replaced file is first set aside; when any move fails,
// everything is put back, so the program directory holds either the old
// program or the new one, never a mix.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "updater/zip_archive.h"

namespace marvolt::updater {

struct StagedItem {
  std::string path;  // relative, "/" between components
  EntryKind kind = EntryKind::File;
};

struct InstallFailure {
  std::string path;
  std::string detail;
};

// staging and backup are folders of the program directory's file system,
// so each move is one rename. backup must not exist yet.
std::optional<InstallFailure> InstallStaged(const std::filesystem::path& staging,
                                            const std::filesystem::path& programDir,
                                            const std::filesystem::path& backup, const std::vector<StagedItem>& items);

}  // namespace marvolt::updater
