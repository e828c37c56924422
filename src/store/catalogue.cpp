#include "store/catalogue.h"

#include "store/schema.h"

namespace marvolt::store::sql {

namespace {

Statement Make(std::string sql, std::vector<Value> params = {}) {
  return Statement{std::move(sql), std::move(params)};
}

// "%T%" with every %, _ and backslash of T escaped, so T matches only itself.
std::string ContainsPattern(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('%');
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('%');
  return out;
}

}  // namespace

// Queries

Statement SelectCategories() { return Make("select * from 分类表"); }

Statement SelectSectionsOrdered(Text C) {
  return Make("select *, rowid from 栏目表 where 分类名=? order by 位置标识", {C});
}

Statement SelectSection(Text C, Text S) {
  return Make("select * from 栏目表 where 分类名=? and 栏目名=?", {C, S});
}

Statement SelectItemsOrdered(Text C, Text S) {
  return Make("select *, rowid from 项目表 where 分类名=? and 栏目名=? order by 位置标识", {C, S});
}

Statement SelectItems(Text C, Text S) {
  return Make("select * from 项目表 where 分类名=? and 栏目名=?", {C, S});
}

Statement SelectItem(Text C, Text S, Text N) {
  return Make("select * from 项目表 where 分类名=? and 栏目名=? and 项目名=?", {C, S, N});
}

Statement SearchItems(Text T) {
  const std::string pattern = ContainsPattern(T);
  return Make(
      "select * from 项目表 where 项目名 like ? escape '\\' or 项目路径 like ? escape '\\'",
      {pattern, pattern});
}

// Categories

Statement InsertCategory(Text C) { return Make("insert into 分类表 (分类名) values (?)", {C}); }

Statement DeleteCategory(Text C) { return Make("delete from 分类表 where 分类名=?", {C}); }

Statement DeleteCategorySections(Text C) {
  return Make("delete from 栏目表 where 分类名=?", {C});
}

Statement DeleteCategoryItems(Text C) { return Make("delete from 项目表 where 分类名=?", {C}); }

Statement RenameCategory(Text newC, Text oldC) {
  return Make("update 分类表 set [分类名]=? where 分类名=?", {newC, oldC});
}

Statement RenameCategoryInSections(Text newC, Text oldC) {
  return Make("update 栏目表 set [分类名]=? where 分类名=?", {newC, oldC});
}

Statement RenameCategoryInItems(Text newC, Text oldC) {
  return Make("update 项目表 set [分类名]=? where 分类名=?", {newC, oldC});
}

// Sections

Statement InsertSection(Text C, Text S, std::int64_t n) {
  return Make("insert into 栏目表 (分类名,栏目名,位置标识) values (?,?,?)", {C, S, n});
}

Statement DeleteSection(Text C, Text S) {
  return Make("delete from 栏目表 where 分类名=? and 栏目名=?", {C, S});
}

Statement DeleteSectionItems(Text C, Text S) {
  return Make("delete from 项目表 where 分类名=? and 栏目名=?", {C, S});
}

Statement RenameSection(Text C, Text newS, Text oldS) {
  return Make("update 栏目表 set [栏目名]=? where 分类名=? and 栏目名=?", {newS, C, oldS});
}

Statement RenameSectionInItems(Text C, Text newS, Text oldS) {
  return Make("update 项目表 set [栏目名]=? where 分类名=? and 栏目名=?", {newS, C, oldS});
}

Statement SetSectionPosition(Text C, Text S, std::int64_t n) {
  return Make("update 栏目表 set [位置标识]=? where 分类名=? and 栏目名=?", {n, C, S});
}

Statement SetSectionPositionOfRow(std::int64_t rowid, std::int64_t n) {
  return Make("update 栏目表 set [位置标识]=? where rowid=?", {n, rowid});
}

// Items

Statement InsertItemAt(Text C, Text S, Text N, Text P, Text R, std::int64_t n) {
  return Make(
      "insert into 项目表 (分类名,栏目名,项目名,项目路径,项目备注,位置标识) values (?,?,?,?,?,?)",
      {C, S, N, P, R, n});
}

Statement InsertItem(Text C, Text S, Text N, Text P, Text R) {
  return Make("insert into 项目表 (分类名,栏目名,项目名,项目路径,项目备注) values (?,?,?,?,?)",
              {C, S, N, P, R});
}

Statement UpdateItem(Text C, Text S, Text oldN, Text N, Text P, Text R) {
  return Make(
      "update 项目表 set [项目名]=?,[项目路径]=?,[项目备注]=? "
      "where 分类名=? and 栏目名=? and 项目名=?",
      {N, P, R, C, S, oldN});
}

Statement SetItemPosition(Text C, Text S, Text N, std::int64_t n) {
  return Make("update 项目表 set [位置标识]=? where 分类名=? and 栏目名=? and 项目名=?",
              {n, C, S, N});
}

Statement SetItemPositionOfRow(std::int64_t rowid, std::int64_t n) {
  return Make("update 项目表 set [位置标识]=? where rowid=?", {n, rowid});
}

Statement DeleteItem(Text C, Text S, Text N) {
  return Make("delete from 项目表 where 分类名=? and 栏目名=? and 项目名=?", {C, S, N});
}

// Upgrade

std::vector<Statement> UpgradeSteps() {
  std::vector<Statement> steps = {
      // Steps 1 and 2 widened the name and address columns to unbounded text
      // on the old engine. TEXT is unbounded here, so they only read the
      // column (failing, harmlessly, where it is missing) and change nothing.
      Make("select [项目路径] from 项目表 limit 0"),
      Make("select [项目名] from 项目表 limit 0"),
      // Fail harmlessly ("duplicate column name") when already present.
      Make("ALTER TABLE 项目表 ADD COLUMN [项目备注] TEXT"),
      Make("ALTER TABLE 项目表 ADD COLUMN [位置标识] SMALLINT"),
      Make("ALTER TABLE 栏目表 ADD COLUMN [位置标识] SMALLINT"),
  };
  // Stores made before the indexes existed get them here.
  for (const auto& sql : schema::IndexStatements()) steps.push_back(Make(sql));
  return steps;
}

}  // namespace marvolt::store::sql
