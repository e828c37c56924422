#pragma once
// Whether the update host announces a newer version than the one installed.
#include <cstdint>
#include <string>
#include <string_view>

namespace marvolt::updater {

struct Versions {
  std::int32_t installed = 0;  // Files/n.txt; 0 when missing
  std::int32_t announced = 0;  // the update host's new.txt
  bool UpdateWanted() const { return installed < announced; }
};

// newTxtBody: the body fetched from the host (empty when the fetch failed).
Versions ReadVersions(const std::string& programDir, std::string_view newTxtBody);

}  // namespace marvolt::updater
