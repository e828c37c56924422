/*
 * Builds each store statement as SQL text with ? placeholders, plus the values to bind in
 * placeholder order; nothing is executed here. Rows are found by category, section and item names.
 * The ordered queries also return rowid, so positions can be rewritten row by row. SearchItems
 * escapes its text into a LIKE pattern. UpgradeSteps lists the column changes for older stores,
 * followed by the index statements.
 */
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
    // The escape goes in front of the character, and each one adds a character past the reserved
    // size. Example: 50%_a becomes %50\%\_a%.
    if (c == '\\' || c == '%' || c == '_') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('%');
  return out;
}

}  // namespace

// Queries

Statement SelectCategories() { return Make("select * from 分类表"); }

Statement SelectSectionsOrdered(Text category) {
  // rowid comes after *, so each row carries its own number even when two rows share a name.
  // Callers pass that number back to SetSectionPositionOfRow.
  return Make("select *, rowid from 栏目表 where 分类名=? order by 位置标识", {category});
}

Statement SelectSection(Text category, Text section) {
  return Make("select * from 栏目表 where 分类名=? and 栏目名=?", {category, section});
}

Statement SelectItemsOrdered(Text category, Text section) {
  return Make("select *, rowid from 项目表 where 分类名=? and 栏目名=? order by 位置标识", {category, section});
}

Statement SelectItems(Text category, Text section) {
  return Make("select * from 项目表 where 分类名=? and 栏目名=?", {category, section});
}

Statement SelectItem(Text category, Text section, Text name) {
  return Make("select * from 项目表 where 分类名=? and 栏目名=? and 项目名=?", {category, section, name});
}

Statement SearchItems(Text text) {
  const std::string pattern = ContainsPattern(text);
  // The same pattern is bound to both placeholders. escape '\' makes each backslash added by
  // ContainsPattern mark the next character as literal.
  return Make(
      "select * from 项目表 where 项目名 like ? escape '\\' or 项目路径 like ? escape '\\'",
      {pattern, pattern});
}

Statement ItemPlaces() { return Make("select 项目名, 栏目名, 分类名, 项目路径 from 项目表"); }

// Categories

Statement InsertCategory(Text category) { return Make("insert into 分类表 (分类名) values (?)", {category}); }

// Removes only the 分类表 row. The category's sections and items are removed by
// DeleteCategorySections and DeleteCategoryItems.
Statement DeleteCategory(Text category) { return Make("delete from 分类表 where 分类名=?", {category}); }

Statement DeleteCategorySections(Text category) {
  return Make("delete from 栏目表 where 分类名=?", {category});
}

Statement DeleteCategoryItems(Text category) { return Make("delete from 项目表 where 分类名=?", {category}); }

Statement RenameCategory(Text newCategory, Text oldCategory) {
  // The new name is bound first because the set placeholder comes before the where placeholder.
  return Make("update 分类表 set [分类名]=? where 分类名=?", {newCategory, oldCategory});
}

Statement RenameCategoryInSections(Text newCategory, Text oldCategory) {
  return Make("update 栏目表 set [分类名]=? where 分类名=?", {newCategory, oldCategory});
}

Statement RenameCategoryInItems(Text newCategory, Text oldCategory) {
  return Make("update 项目表 set [分类名]=? where 分类名=?", {newCategory, oldCategory});
}

// Sections

Statement InsertSection(Text category, Text section, std::int64_t position) {
  return Make("insert into 栏目表 (分类名,栏目名,位置标识) values (?,?,?)", {category, section, position});
}

Statement DeleteSection(Text category, Text section) {
  return Make("delete from 栏目表 where 分类名=? and 栏目名=?", {category, section});
}

Statement DeleteSectionItems(Text category, Text section) {
  return Make("delete from 项目表 where 分类名=? and 栏目名=?", {category, section});
}

Statement RenameSection(Text category, Text newSection, Text oldSection) {
  // Values are bound in placeholder order, so the new section comes before the category even
  // though the function takes the category first.
  return Make("update 栏目表 set [栏目名]=? where 分类名=? and 栏目名=?", {newSection, category, oldSection});
}

Statement RenameSectionInItems(Text category, Text newSection, Text oldSection) {
  return Make("update 项目表 set [栏目名]=? where 分类名=? and 栏目名=?", {newSection, category, oldSection});
}

Statement SetSectionPosition(Text category, Text section, std::int64_t position) {
  return Make("update 栏目表 set [位置标识]=? where 分类名=? and 栏目名=?", {position, category, section});
}

// Addresses one row by the rowid that SelectSectionsOrdered returned, so rows with repeated names
// can still get distinct positions.
Statement SetSectionPositionOfRow(std::int64_t rowid, std::int64_t position) {
  return Make("update 栏目表 set [位置标识]=? where rowid=?", {position, rowid});
}

// Items

Statement InsertItemAt(Text category, Text section, Text name, Text path, Text note, std::int64_t position) {
  return Make(
      "insert into 项目表 (分类名,栏目名,项目名,项目路径,项目备注,位置标识) values (?,?,?,?,?,?)",
      {category, section, name, path, note, position});
}

Statement InsertItem(Text category, Text section, Text name, Text path, Text note) {
  // No position is given, so 位置标识 is left to the column's default.
  return Make("insert into 项目表 (分类名,栏目名,项目名,项目路径,项目备注) values (?,?,?,?,?)",
              {category, section, name, path, note});
}

Statement UpdateItem(Text category, Text section, Text oldName, Text name, Text path, Text note) {
  // oldName finds the row and name replaces it in the same statement, so the name can change
  // together with the address and the note.
  return Make(
      "update 项目表 set [项目名]=?,[项目路径]=?,[项目备注]=? "
      "where 分类名=? and 栏目名=? and 项目名=?",
      {name, path, note, category, section, oldName});
}

Statement SetItemPosition(Text category, Text section, Text name, std::int64_t position) {
  return Make("update 项目表 set [位置标识]=? where 分类名=? and 栏目名=? and 项目名=?",
              {position, category, section, name});
}

Statement SetItemPositionOfRow(std::int64_t rowid, std::int64_t position) {
  return Make("update 项目表 set [位置标识]=? where rowid=?", {position, rowid});
}

Statement DeleteItem(Text category, Text section, Text name) {
  return Make("delete from 项目表 where 分类名=? and 栏目名=? and 项目名=?", {category, section, name});
}

// Upgrade

std::vector<Statement> UpgradeSteps() {
  // Each step stands alone: one that fails, such as an ADD COLUMN on a store that already has the
  // column, is ignored like the others.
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
  // The index statements come after the ADD COLUMN steps, so the position columns they need exist
  // by the time they run.
  return steps;
}

}  // namespace marvolt::store::sql
