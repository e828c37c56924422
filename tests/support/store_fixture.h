#pragma once
// Builds real store files for tests: categories, sections and items given as
// plain rows, positions optional (NULL when absent).

#include <optional>
#include <string>
#include <vector>

namespace marvolt::testing {

inline constexpr const char* kStorePassword = "640372958";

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
bool WriteStore(const std::string& path, const StoreContent& content,
                const std::string& password = kStorePassword);

// Reads the given columns of every row of a query, joined by "|" per row.
std::vector<std::string> ReadRows(const std::string& path, const std::string& sql,
                                  const std::vector<std::string>& columns,
                                  const std::string& password = kStorePassword);

}  // namespace marvolt::testing
