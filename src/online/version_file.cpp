/*
 * Writes and reads the installed version in Files/n.txt under the program folder, reading it by
 * the same rules as host text.
 */
#include "online/version_file.h"

#include "online/server_text.h"
#include "settings/whole_file.h"

namespace marvolt::online {

std::string VersionFilePath(const std::string& programDir) { return programDir + "/Files/n.txt"; }

bool WriteInstalledVersion(const std::string& programDir, std::int32_t version) {
  return whole_file::Replace(VersionFilePath(programDir), std::to_string(version), std::nullopt);
}

std::int32_t ReadInstalledVersion(const std::string& programDir) {
  const whole_file::Contents contents = whole_file::Read(VersionFilePath(programDir));
  // A missing or unreadable file reads as 0, just like one without digits.
  if (contents.status != whole_file::ReadStatus::Ok) return 0;
  return ServerNumber(ServerText(contents.bytes));
}

}  // namespace marvolt::online
