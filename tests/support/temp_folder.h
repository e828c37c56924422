#pragma once
// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes. path() is empty when none could be made.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace marvolt::testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "marvolt-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace marvolt::testing
