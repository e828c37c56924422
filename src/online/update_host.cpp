/*
 * Picks the update host from the settings file or else the build's configured name, and joins a
 * host and a path into a plain http address.
 */
#include "online/update_host.h"

#include "settings/settings_file.h"

#ifndef MARVOLT_UPDATE_HOST
#error "MARVOLT_UPDATE_HOST comes from the build (CMake cache variable)"
#endif

namespace marvolt::online {

std::string BuiltInUpdateHost() { return MARVOLT_UPDATE_HOST; }

std::string UpdateHost(const std::string& programDir) {
  std::string host = SettingsFile(programDir).ReadText(settings::key::kUpdateHost);
  // An empty setting counts as unset.
  return host.empty() ? BuiltInUpdateHost() : host;
}

std::string HostUrl(std::string_view host, std::string_view path) {
  std::string url = "http://";
  url.append(host);
  url.append(path);
  return url;
}

}  // namespace marvolt::online
