#include "store_fixture.h"

#include "store/catalogue.h"
#include "store/link_store.h"

namespace marvolt::testing {

bool WriteStore(const std::string& path, const StoreContent& content, const std::string& password) {
  if (!store::CreateStore(path, password)) return false;
  store::LinkStore s;
  if (!s.Connect(path, password)) return false;
  bool ok = true;
  for (const std::string& c : content.categories) ok = s.Execute(store::sql::InsertCategory(c)) && ok;
  for (const SectionRow& r : content.sections) {
    store::Statement st{"insert into 栏目表 (分类名,栏目名,位置标识) values (?,?,?)", {r.category, r.name, store::Value{}}};
    if (r.position) st.params[2] = static_cast<std::int64_t>(*r.position);
    ok = s.Execute(st) && ok;
  }
  for (const ItemRow& r : content.items) {
    store::Statement st{"insert into 项目表 (分类名,栏目名,项目名,项目路径,项目备注,位置标识) values (?,?,?,?,?,?)",
                        {r.category, r.section, r.name, r.path, r.note, store::Value{}}};
    if (r.position) st.params[5] = static_cast<std::int64_t>(*r.position);
    ok = s.Execute(st) && ok;
  }
  return ok;
}

std::vector<std::string> ReadRows(const std::string& path, const std::string& sql,
                                  const std::vector<std::string>& columns, const std::string& password) {
  store::LinkStore s;
  std::vector<std::string> rows;
  if (!s.Connect(path, password) || !s.AttachRecordSet() || !s.Open(store::Statement{sql, {}})) return rows;
  for (s.MoveFirst(); !s.AtEnd(); s.MoveNext()) {
    std::string row;
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i) row += '|';
      row += s.ReadText(columns[i]);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace marvolt::testing
