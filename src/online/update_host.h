#pragma once
// The one host both programs ask for updates, its files and pages.
#include <string>
#include <string_view>

namespace marvolt::online {

// The host the build was configured with (a bare name, maybe with a port).
// An unconfigured build names a host that never resolves.
std::string BuiltInUpdateHost();

// [更新] 主机 of programDir's Files/config.ini when set (a mirror), else
// the built-in host.
std::string UpdateHost(const std::string& programDir);

// Files and pages on the host.
inline constexpr std::string_view kNewVersionPath = "/gx/kv/new.txt";
inline constexpr std::string_view kArchiveAddressPath = "/gx/kv/add.txt";
inline constexpr std::string_view kReleaseNotesPath = "/gx/kv/nnn.txt";
inline constexpr std::string_view kBookPath = "/gx/kv/book.txt";
inline constexpr std::string_view kHomePagePath = "/";
inline constexpr std::string_view kTutorialPagePath = "/kv/";

// "http://" + host + path.
std::string HostUrl(std::string_view host, std::string_view path);

}  // namespace marvolt::online
