/*
 * Installs staged files by renaming them, in three phases. Run first derives the folder and file
 * lists from the items. It then checks both lists against the program directory before changing
 * anything, and finally creates missing folders and places each file. Every change is recorded in
 * moves_ and made_, and on the first failure Undo replays those records backwards. The backup
 * folder is removed after success or after a complete restore.
 */
#include "updater/staged_install.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace marvolt::updater {

namespace fs = std::filesystem;

namespace {

// One file's progress, recorded before its first rename so Undo knows which of the two renames
// happened.
struct Move {
  fs::path relative;
  bool setAside = false;  // an old file went to the backup folder
  bool placed = false;    // the new file is in the program directory
};

class Installer {
 public:
  Installer(const fs::path& staging, const fs::path& programDir, const fs::path& backup)
      : staging_(staging), program_(programDir), backup_(backup) {}

  std::optional<InstallFailure> Run(const std::vector<StagedItem>& items) {
    // Later entries of the same name win, as they did in the staging folder.
    std::vector<fs::path> folders;
    std::vector<fs::path> leaves;
    std::set<fs::path> seenLeaves;
    // Walking from the end lets the set keep only the last item of each name, and reversing
    // afterwards restores archive order. Items "a", "b", "a" give leaves "b", "a".
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      const fs::path relative(item->path);
      if (item->kind == EntryKind::Directory) {
        folders.push_back(relative);
      } else {
        // Folders enter the list unsorted and possibly repeated; both later folder passes accept
        // repeats.
        if (relative.has_parent_path()) folders.push_back(relative.parent_path());
        if (seenLeaves.insert(relative).second) leaves.push_back(relative);
      }
    }
    std::reverse(leaves.begin(), leaves.end());

    // Both checks run before the first write, so their failures leave nothing to undo.
    if (auto failure = CheckFolders(folders)) return failure;
    if (auto failure = CheckLeaves(leaves)) return failure;
    if (auto failure = MakeFolders(folders)) return Undo(*failure);
    for (const fs::path& leaf : leaves) {
      if (auto failure = Place(leaf)) return Undo(*failure);
    }
    std::error_code ignored;
    fs::remove_all(backup_, ignored);
    return std::nullopt;
  }

 private:
  static InstallFailure Failed(const fs::path& relative, const std::error_code& error) {
    return {relative.generic_string(), error.message()};
  }

  // Each folder and each of its parents is a folder already or missing.
  std::optional<InstallFailure> CheckFolders(const std::vector<fs::path>& folders) const {
    for (const fs::path& folder : folders) {
      fs::path walked;
      for (const fs::path& part : folder) {
        walked /= part;
        std::error_code error;
        const fs::file_status status = fs::status(program_ / walked, error);
        // Nothing can exist below a missing component, so the walk stops there.
        if (status.type() == fs::file_type::not_found) break;
        if (status.type() != fs::file_type::directory) {
          return Failed(walked, std::make_error_code(std::errc::not_a_directory));
        }
      }
    }
    return std::nullopt;
  }

  // A folder of the program never gives way to a file of the update.
  std::optional<InstallFailure> CheckLeaves(const std::vector<fs::path>& leaves) const {
    for (const fs::path& leaf : leaves) {
      std::error_code error;
      // symlink_status does not follow links, so only a real folder blocks a file; a link to a
      // folder is set aside like a file.
      if (fs::symlink_status(program_ / leaf, error).type() == fs::file_type::directory) {
        return Failed(leaf, std::make_error_code(std::errc::is_a_directory));
      }
    }
    return std::nullopt;
  }

  std::optional<InstallFailure> MakeFolders(const std::vector<fs::path>& folders) {
    for (const fs::path& folder : folders) {
      fs::path walked;
      for (const fs::path& part : folder) {
        walked /= part;
        std::error_code error;
        // create_directory returns false without error for an existing folder. So only folders
        // made here enter made_, and Undo never removes one the program already had.
        if (fs::create_directory(program_ / walked, error)) {
          made_.push_back(walked);
        } else if (error) {
          return Failed(walked, error);
        }
      }
    }
    return std::nullopt;
  }

  std::optional<InstallFailure> Place(const fs::path& leaf) {
    moves_.push_back({leaf});
    Move& move = moves_.back();
    std::error_code error;
    // Whatever already exists at the name, file or link, first moves to the same relative place
    // under backup_.
    if (fs::symlink_status(program_ / leaf, error).type() != fs::file_type::not_found) {
      fs::create_directories((backup_ / leaf).parent_path(), error);
      if (error) return Failed(leaf, error);
      fs::rename(program_ / leaf, backup_ / leaf, error);
      if (error) return Failed(leaf, error);
      move.setAside = true;
    }
    fs::rename(staging_ / leaf, program_ / leaf, error);
    if (error) return Failed(leaf, error);
    move.placed = true;
    return std::nullopt;
  }

  // Puts the program directory back as it was and hands the first failure on.
  // An old file that could not be put back stays in the backup folder.
  InstallFailure Undo(InstallFailure failure) {
    bool restored = true;
    for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
      std::error_code error;
      // Moves are reversed newest first: the new file goes back to staging, then the old one
      // returns from backup.
      if (move->placed) fs::rename(program_ / move->relative, staging_ / move->relative, error);
      if (error) restored = false;
      if (move->setAside) {
        fs::rename(backup_ / move->relative, program_ / move->relative, error);
        if (error) restored = false;
      }
    }
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
      std::error_code error;
      // remove deletes only empty folders; one still holding files is left, and its error is
      // ignored.
      fs::remove(program_ / *folder, error);
    }
    std::error_code error;
    if (restored) fs::remove_all(backup_, error);
    return failure;
  }

  fs::path staging_;
  fs::path program_;
  fs::path backup_;
  std::vector<Move> moves_;
  std::vector<fs::path> made_;
};

}  // namespace

std::optional<InstallFailure> InstallStaged(const fs::path& staging, const fs::path& programDir, const fs::path& backup,
                                            const std::vector<StagedItem>& items) {
  // A fresh Installer per call, so moves_ and made_ start empty.
  return Installer(staging, programDir, backup).Run(items);
}

}  // namespace marvolt::updater
