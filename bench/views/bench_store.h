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

}  // namespace marvolt::bench
