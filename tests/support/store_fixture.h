#pragma once
// The one store fixture of the tests: real store files built from plain
// rows (positions optional, NULL when absent), read back as text, and the
// temporary folders and whole-file reads that checks of a file need.
// store_test.h adds the GoogleTest fixture and direct engine access.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/setting_keys.h"

namespace marvolt::testing {

// The program's own store password: the one constant, never a copy of it.
inline const std::string kStorePassword{settings::key::kStorePassword.fallback};

struct SectionRow {
  std::string category;
  std::string name;
  std::optional<int> position;
};

struct ItemRow {
  std::string category;
  std::string section;
  std::string name;
  std::string path;
  std::optional<int> position;
  std::string note = "无";
};

struct StoreContent {
  std::vector<std::string> categories;
  std::vector<SectionRow> sections;
  std::vector<ItemRow> items;
};

// Creates the store at path with the content; false on any failure.
[[nodiscard]] bool WriteStore(const std::string& path, const StoreContent& content,
                              const std::string& password = kStorePassword);

// Reads the given columns of every row of a query, joined by "|" per row.
std::vector<std::string> ReadRows(const std::string& path, const std::string& sql,
                                  const std::vector<std::string>& columns,
                                  const std::string& password = kStorePassword);

// A new empty folder under the system's temporary folder, removed with
// everything in it by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace marvolt::testing
