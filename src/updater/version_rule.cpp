/*
 * Pairs the installed version number with the one read from the host's new.txt body, for
 * UpdateWanted to compare.
 */
#include "updater/version_rule.h"

#include "online/server_text.h"
#include "online/version_file.h"

namespace marvolt::updater {

Versions ReadVersions(const std::string& programDir, std::string_view newTxtBody) {
  return {online::ReadInstalledVersion(programDir), online::ServerNumber(online::ServerText(newTxtBody))};
}

}  // namespace marvolt::updater
