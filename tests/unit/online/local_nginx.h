#pragma once
// The shared nginx of tests/support, serving files the test writes from a
// folder of its own; both are gone at the end.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "nginx_host.h"

namespace marvolt::testing {

class LocalNginx {
 public:
  static bool Available() { return ::access("/usr/sbin/nginx", X_OK) == 0; }

  LocalNginx() = default;
  LocalNginx(const LocalNginx&) = delete;
  LocalNginx& operator=(const LocalNginx&) = delete;
  ~LocalNginx() {
    host_.reset();
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  // files: path below the root ("/gx/kv/new.txt") to its bytes; locations:
  // more lines inside the server block. False when nginx would not serve.
  bool Start(const std::map<std::string, std::string>& files, const std::string& locations = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-site-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    root_ = pattern;
    for (const auto& [path, bytes] : files) PutFile(path, bytes);
    host_ = NginxHost::Start(root_, NginxOptions{{}, locations});
    return host_ != nullptr;
  }

  // Writes (or replaces) a served file; nginx serves the new bytes at once.
  void PutFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path file = root_ / std::filesystem::path(path).relative_path();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  int port() const { return host_->Port(); }
  std::string Host() const { return host_->Host(); }
  std::string Url(const std::string& path) const { return host_->Url(path); }

 private:
  std::filesystem::path root_;
  std::unique_ptr<NginxHost> host_;
};

}  // namespace marvolt::testing
