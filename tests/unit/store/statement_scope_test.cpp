// Every statement that addresses a category, a section or an item touches
// exactly the rows of that one and nothing else. The store holds the same
// section and item names in several categories, and names that a pattern
// (like, with "_" and "%") or a case-blind comparison would confuse with the
// target: a statement that drops the category from its where-clause, or
// compares with like, changes or finds rows it must not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "store/catalogue.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

using ::testing::UnorderedElementsAreArray;

// As like patterns, "a_b" would also match "axb" and, ignoring case, "A_B", while "100%" would
// match "1000". Each target thus sits among decoys that only an exact comparison tells apart.
const char* const kCategories[] = {"a_b", "axb", "A_B", "100%", "1000"};
const char* const kSections[] = {"s_1", "sx1", "S_1", "s%"};
const char* const kItems[] = {"n_", "nx", "n%x"};

struct Target {
  std::string category;
  std::string section;
  std::string item;
};

// Each target has decoys: "axb" and "A_B" beside "a_b", "1000" beside
// "100%", and likewise for the section and item names.
const Target kTargets[] = {{"a_b", "s_1", "n_"}, {"100%", "s%", "n%x"}};

// How many of the three names a statement must match: the category alone, the category and
// section, or all three.
enum class Scope { kCategory, kSection, kItem };

// One row of a table, with its columns as text. std::map keeps the columns sorted by name, so Text
// gives the same string for equal rows.
struct Row {
  std::string table;
  std::map<std::string, std::string> columns;
};

// The category must always match. The section counts for section and item scope, and the item only
// for item scope. All comparisons are exact string equality. Example: with target a_b/s_1/n_, an
// item row in axb fails at once on 分类名.
bool InScope(const Row& row, const Target& t, Scope scope) {
  auto is = [&](const char* column, const std::string& value) {
    const auto it = row.columns.find(column);
    return it != row.columns.end() && it->second == value;
  };
  return is("分类名", t.category) && (scope == Scope::kCategory || is("栏目名", t.section)) &&
         (scope != Scope::kItem || is("项目名", t.item));
}

std::string Text(const Row& row) {
  std::string text = row.table;
  for (const auto& [column, value] : row.columns) text += "|" + column + "=" + value;
  return text;
}

// make builds the statement for one target. When sets is empty, the rows in scope are expected to
// disappear.
struct WriteCase {
  const char* name;
  std::function<Statement(const Target&)> make;
  const char* table;  // the table it writes
  Scope scope;
  // The columns it sets in the rows in scope; none: it deletes them.
  std::map<std::string, std::string> sets;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// The rename statements take the new name before the old one. Both position setters write 42, a
// value no seeded row holds.
const WriteCase kWriteCases[] = {
    {"DeleteCategory", [](const Target& t) { return sql::DeleteCategory(t.category); }, "分类表", Scope::kCategory, {}},
    {"DeleteCategorySections", [](const Target& t) { return sql::DeleteCategorySections(t.category); }, "栏目表",
     Scope::kCategory, {}},
    {"DeleteCategoryItems", [](const Target& t) { return sql::DeleteCategoryItems(t.category); }, "项目表",
     Scope::kCategory, {}},
    {"RenameCategory", [](const Target& t) { return sql::RenameCategory("新名", t.category); }, "分类表",
     Scope::kCategory, {{"分类名", "新名"}}},
    {"RenameCategoryInSections", [](const Target& t) { return sql::RenameCategoryInSections("新名", t.category); },
     "栏目表", Scope::kCategory, {{"分类名", "新名"}}},
    {"RenameCategoryInItems", [](const Target& t) { return sql::RenameCategoryInItems("新名", t.category); },
     "项目表", Scope::kCategory, {{"分类名", "新名"}}},
    {"DeleteSection", [](const Target& t) { return sql::DeleteSection(t.category, t.section); }, "栏目表",
     Scope::kSection, {}},
    {"DeleteSectionItems", [](const Target& t) { return sql::DeleteSectionItems(t.category, t.section); }, "项目表",
     Scope::kSection, {}},
    {"RenameSection", [](const Target& t) { return sql::RenameSection(t.category, "新名", t.section); }, "栏目表",
     Scope::kSection, {{"栏目名", "新名"}}},
    {"RenameSectionInItems", [](const Target& t) { return sql::RenameSectionInItems(t.category, "新名", t.section); },
     "项目表", Scope::kSection, {{"栏目名", "新名"}}},
    {"SetSectionPosition", [](const Target& t) { return sql::SetSectionPosition(t.category, t.section, 42); },
     "栏目表", Scope::kSection, {{"位置标识", "42"}}},
    {"SetItemPosition", [](const Target& t) { return sql::SetItemPosition(t.category, t.section, t.item, 42); },
     "项目表", Scope::kItem, {{"位置标识", "42"}}},
    {"UpdateItem",
     [](const Target& t) { return sql::UpdateItem(t.category, t.section, t.item, "新名", "/新", "新注"); }, "项目表",
     Scope::kItem, {{"项目名", "新名"}, {"项目路径", "/新"}, {"项目备注", "新注"}}},
    {"DeleteItem", [](const Target& t) { return sql::DeleteItem(t.category, t.section, t.item); }, "项目表",
     Scope::kItem, {}},
};

// make builds a query for one target, and the query's result must equal exactly the rows of table
// that are in scope.
struct QueryCase {
  const char* name;
  std::function<Statement(const Target&)> make;
  const char* table;  // the table it reads
  Scope scope;
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

const QueryCase kQueryCases[] = {
    {"SelectSectionsOrdered", [](const Target& t) { return sql::SelectSectionsOrdered(t.category); }, "栏目表",
     Scope::kCategory},
    {"SelectSection", [](const Target& t) { return sql::SelectSection(t.category, t.section); }, "栏目表",
     Scope::kSection},
    {"SelectItems", [](const Target& t) { return sql::SelectItems(t.category, t.section); }, "项目表",
     Scope::kSection},
    {"SelectItemsOrdered", [](const Target& t) { return sql::SelectItemsOrdered(t.category, t.section); }, "项目表",
     Scope::kSection},
    {"SelectItem", [](const Target& t) { return sql::SelectItem(t.category, t.section, t.item); }, "项目表",
     Scope::kItem},
};

class ScopeTest : public testing::StoreTest {
 protected:
  // 5 categories, each with 4 sections of 3 items, give 5 category rows, 20 section rows and 60
  // item rows. One counter runs across sections and items, so each of those 80 rows gets its own
  // position from 1 to 80. The paths embed all three names, so every item row is distinct.
  void SetUp() override {
    StoreTest::SetUp();
    std::vector<Statement> rows;
    std::int64_t position = 0;
    for (const char* c : kCategories) {
      rows.push_back(sql::InsertCategory(c));
      for (const char* s : kSections) {
        rows.push_back(sql::InsertSection(c, s, ++position));
        for (const char* n : kItems) {
          rows.push_back(sql::InsertItemAt(c, s, n, std::string("/") + c + "/" + s + "/" + n, "注", ++position));
        }
      }
    }
    ASSERT_TRUE(store_.ExecuteAll(rows)) << store_.LastError();
  }

  // Each table is read only for the columns it has: 分类表 for 分类名, and 栏目表 without the item columns.
  // Every value is read as text, so positions compare as digits. The result is closed afterwards,
  // so the next Open starts clean.
  std::vector<Row> Rows(const char* table, const Statement& query) {
    std::vector<Row> rows;
    EXPECT_TRUE(store_.Open(query)) << query.sql;
    for (; !store_.AtEnd(); store_.MoveNext()) {
      Row row{table, {}};
      for (const char* column : {"分类名", "栏目名", "项目名", "项目路径", "项目备注", "位置标识"}) {
        if (table == std::string("分类表") && column != std::string("分类名")) continue;
        if (table == std::string("栏目表") && (column == std::string("项目名") || column == std::string("项目路径") ||
                                               column == std::string("项目备注"))) {
          continue;
        }
        row.columns[column] = store_.ReadText(column);
      }
      rows.push_back(std::move(row));
    }
    store_.Close();
    return rows;
  }

  // A snapshot of the whole store, one table after another in rowid order.
  std::vector<Row> Everything() {
    std::vector<Row> all;
    for (const char* table : {"分类表", "栏目表", "项目表"}) {
      auto rows = Rows(table, {std::string("select * from ") + table + " order by rowid", {}});
      all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
  }

  static std::vector<std::string> Texts(const std::vector<Row>& rows) {
    std::vector<std::string> texts;
    for (const Row& row : rows) texts.push_back(Text(row));
    return texts;
  }
};

class WriteScopeTest : public ScopeTest, public ::testing::WithParamInterface<WriteCase> {};

// Both targets run one after the other on the same store, and before is read again each time, so
// the second target sees the first one's change. The expected snapshot drops the in-scope rows for
// a delete, or overwrites the set columns for an update. Updates keep rowids, so the order still
// lines up. touched > 0 guards against a target that is missing, which would make the test pass
// vacuously.
TEST_P(WriteScopeTest, ChangesExactlyTheRowsOfItsTarget) {
  const WriteCase& c = GetParam();
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.category + " / " + target.section + " / " + target.item);
    const std::vector<Row> before = Everything();
    std::vector<Row> expected;
    int touched = 0;
    for (Row row : before) {
      if (row.table == c.table && InScope(row, target, c.scope)) {
        ++touched;
        if (c.sets.empty()) continue;
        for (const auto& [column, value] : c.sets) row.columns[column] = value;
      }
      expected.push_back(std::move(row));
    }
    ASSERT_GT(touched, 0) << "the target exists";
    Run(c.make(target));
    EXPECT_EQ(Texts(Everything()), Texts(expected));
  }
}

INSTANTIATE_TEST_SUITE_P(Statements, WriteScopeTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

class QueryScopeTest : public ScopeTest, public ::testing::WithParamInterface<QueryCase> {};

// Expected rows come from a full snapshot filtered by InScope. The comparison ignores order,
// because the ordered selects sort by position rather than by rowid.
TEST_P(QueryScopeTest, FindsExactlyTheRowsOfItsTarget) {
  const QueryCase& c = GetParam();
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.category + " / " + target.section + " / " + target.item);
    std::vector<std::string> expected;
    for (const Row& row : Everything()) {
      if (row.table == c.table && InScope(row, target, c.scope)) expected.push_back(Text(row));
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_THAT(Texts(Rows(c.table, c.make(target))), UnorderedElementsAreArray(expected));
  }
}

INSTANTIATE_TEST_SUITE_P(Statements, QueryScopeTest, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marvolt::store
