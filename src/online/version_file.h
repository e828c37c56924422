#pragma once
// Files/n.txt: the installed version as decimal digits, no line end. The
// organizer writes it at every start, the updater reads it.
#include <cstdint>
#include <string>

namespace marvolt::online {

// The version number of this build.
inline constexpr std::int32_t kThisVersion = 3;

// programDir + "/Files/n.txt".
std::string VersionFilePath(const std::string& programDir);

// Replaces the file with the digits of version (atomically: a reader sees
// the old file or the new one). False when it could not be written, for
// example without a Files folder.
[[nodiscard]] bool WriteInstalledVersion(const std::string& programDir, std::int32_t version);

// The number the file holds by the reading rules; 0 when it is missing or
// holds none.
std::int32_t ReadInstalledVersion(const std::string& programDir);

}  // namespace marvolt::online
