#pragma once
// A store with one category and one section holding n items: a third web
// addresses, a third existing files of several types, a third folders.
// Unpositioned items (as an old store holds them) have a NULL position.
#include <string>
#include <vector>

#include "store/catalogue.h"
#include "store/link_store.h"

namespace marvolt::bench {

inline bool MakeSectionStore(const std::string& path, const std::string& password, int n, bool positioned = true) {
  if (!store::CreateStore(path, password)) return false;
  store::LinkStore s;
  if (!s.Connect(path, password)) return false;
  std::vector<store::Statement> rows = {store::sql::InsertCategory("基准"),
                                        store::sql::InsertSection("基准", "大栏目", 1)};
  static const char* const kFiles[] = {"/etc/hosts", "/usr/bin/bash", "/usr/share/doc", "/etc/os-release",
                                       "/usr/share/common-licenses/GPL-3", "/bin/ls"};
  for (int i = 1; i <= n; ++i) {
    const std::string name = "项目" + std::to_string(i);
    const std::string path = i % 3 == 0 ? "https://www.example.com/page/" + std::to_string(i)
                                        : std::string(kFiles[i % 6]);
    rows.push_back(positioned ? store::sql::InsertItemAt("基准", "大栏目", name, path, "无", i)
                              : store::sql::InsertItem("基准", "大栏目", name, path, "无"));
  }
  return s.ExecuteAll(rows);
}

// Items of one section, named "项目1", "项目2", ..., addresses as above.
inline void AppendItems(std::vector<store::Statement>& rows, const std::string& category, const std::string& section,
                        int n) {
  static const char* const kFiles[] = {"/etc/hosts", "/usr/bin/bash", "/usr/share/doc", "/etc/os-release",
                                       "/usr/share/common-licenses/GPL-3", "/bin/ls"};
  for (int i = 1; i <= n; ++i) {
    const std::string path = i % 3 == 0 ? "https://www.example.com/page/" + std::to_string(i)
                                        : std::string(kFiles[i % 6]);
    rows.push_back(store::sql::InsertItemAt(category, section, "项目" + std::to_string(i), path, "无", i));
  }
}

// Category "基准" with `sections` sections "栏目1", "栏目2", ..., each of
// `items` items, after a first category "小" of one section of 5 items.
inline bool MakeSectionsStore(const std::string& path, const std::string& password, int sections, int items) {
  if (!store::CreateStore(path, password)) return false;
  store::LinkStore s;
  if (!s.Connect(path, password)) return false;
  std::vector<store::Statement> rows = {store::sql::InsertCategory("小"), store::sql::InsertCategory("基准"),
                                        store::sql::InsertSection("小", "栏目", 1)};
  AppendItems(rows, "小", "栏目", 5);
  for (int g = 1; g <= sections; ++g) {
    const std::string section = "栏目" + std::to_string(g);
    rows.push_back(store::sql::InsertSection("基准", section, g));
    AppendItems(rows, "基准", section, items);
  }
  return s.ExecuteAll(rows);
}

}  // namespace marvolt::bench
