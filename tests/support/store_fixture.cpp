/*
 * Builds and reads real store files through the store library, and handles the temporary folders
 * and whole-file bytes that checks use. WriteStore creates the store, reconnects with the same
 * password and writes all rows in one ExecuteAll call; ReadRows opens its own connection each
 * time.
 */
#include "store_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "store/catalogue.h"
#include "store/link_store.h"

namespace marvolt::testing {

bool WriteStore(const std::string& path, const StoreContent& content, const std::string& password) {
  if (!store::CreateStore(path, password)) return false;
  store::LinkStore s;
  if (!s.Connect(path, password)) return false;
  std::vector<store::Statement> rows;
  for (const std::string& c : content.categories) rows.push_back(store::sql::InsertCategory(c));
  for (const SectionRow& r : content.sections) {
    // The position parameter starts as an empty Value, so a row without a position is inserted as
    // NULL; only a set optional replaces it.
    store::Statement st{"insert into 栏目表 (分类名,栏目名,位置标识) values (?,?,?)", {r.category, r.name, store::Value{}}};
    if (r.position) st.params[2] = static_cast<std::int64_t>(*r.position);
    rows.push_back(std::move(st));
  }
  for (const ItemRow& r : content.items) {
    store::Statement st{"insert into 项目表 (分类名,栏目名,项目名,项目路径,项目备注,位置标识) values (?,?,?,?,?,?)",
                        {r.category, r.section, r.name, r.path, r.note, store::Value{}}};
    if (r.position) st.params[5] = static_cast<std::int64_t>(*r.position);
    rows.push_back(std::move(st));
  }
  return s.ExecuteAll(rows);
}

std::vector<std::string> ReadRows(const std::string& path, const std::string& sql,
                                  const std::vector<std::string>& columns, const std::string& password) {
  store::LinkStore s;
  std::vector<std::string> rows;
  // Any failed step (connecting, attaching the record set or opening the query) gives an empty
  // list, the same as a query with no rows.
  if (!s.Connect(path, password) || !s.AttachRecordSet() || !s.Open(store::Statement{sql, {}})) return rows;
  for (s.MoveFirst(); !s.AtEnd(); s.MoveNext()) {
    std::string row;
    for (size_t i = 0; i < columns.size(); ++i) {
      // Values are joined with '|' and nothing at either end; columns {a, b} holding x and y give
      // "x|y".
      if (i) row += '|';
      row += s.ReadText(columns[i]);
    }
    rows.push_back(row);
  }
  return rows;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-store-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern then names the folder it made.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();  // no test can run without its folder
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace marvolt::testing
