// The statement catalogue on a real store: values are data, never SQL or
// patterns, and the ordered queries put rows without a position first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "store/catalogue.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

using CatalogueTest = testing::StoreTest;

// Fixture for the round-trip test; each string listed in the Names instantiation below becomes
// GetParam().
class NameRoundTripTest : public CatalogueTest, public ::testing::WithParamInterface<std::string> {};

// Each name is used as category, section, item name, address and note, next
// to a decoy that a wildcard or a broken quote would also hit.
TEST_P(NameRoundTripTest, StoredFoundRenamedAndDeletedIntact) {
  const std::string& name = GetParam();
  const std::string decoy = "decoy";
  Run(sql::InsertCategory(decoy));
  Run(sql::InsertCategory(name));
  // The decoy section gets position 2 against the parameter's 1, so the ordered section query
  // later must list the parameter's section first.
  Run(sql::InsertSection(name, name, 1));
  Run(sql::InsertSection(name, decoy, 2));
  Run(sql::InsertItemAt(name, name, name, name, name, 1));
  // The decoy item shares the parameter's category and section, so SelectItems(name, name) must
  // return both, while SelectItem by exact name must return one.
  Run(sql::InsertItemAt(name, name, decoy, decoy, decoy, 2));

  ASSERT_TRUE(store_.Open(sql::SelectCategories()));
  EXPECT_EQ(store_.RecordCount(), 2);
  EXPECT_TRUE(store_.Find("分类名", name));
  EXPECT_EQ(store_.Position(), 1);

  // Exactly one row must come back: the decoy item differs only in item name, address and note, so
  // a wildcard or broken quote would also pull it in.
  ASSERT_TRUE(store_.Open(sql::SelectItem(name, name, name)));
  ASSERT_EQ(store_.RecordCount(), 1);
  for (const char* column : {"分类名", "栏目名", "项目名", "项目路径", "项目备注"}) {
    EXPECT_EQ(store_.ReadText(column), name) << column;
  }
  EXPECT_EQ(Column(sql::SelectSection(name, name), "栏目名"), std::vector<std::string>{name});
  EXPECT_THAT(Column(sql::SelectItems(name, name), "项目名"), UnorderedElementsAre(name, decoy));

  // The new value comes first and has an apostrophe appended, so the replacement text also carries
  // a quote. All three renames are needed to move the category across the categories, sections and
  // items tables before the lookups under the new name.
  Run(sql::RenameCategory(name + "'2", name));
  Run(sql::RenameCategoryInSections(name + "'2", name));
  Run(sql::RenameCategoryInItems(name + "'2", name));
  EXPECT_THAT(Column(sql::SelectCategories(), "分类名"), UnorderedElementsAre(decoy, name + "'2"));
  EXPECT_EQ(Column(sql::SelectSectionsOrdered(name + "'2"), "栏目名"),
            (std::vector<std::string>{name, decoy}));

  // Only the exact item may go; the decoy item in the same section must remain.
  Run(sql::DeleteItem(name + "'2", name, name));
  EXPECT_EQ(Column(sql::SelectItems(name + "'2", name), "项目名"), std::vector<std::string>{decoy});
  Run(sql::DeleteSection(name + "'2", name));
  EXPECT_EQ(Column(sql::SelectSectionsOrdered(name + "'2"), "栏目名"), std::vector<std::string>{decoy});
  Run(sql::DeleteCategory(name + "'2"));
  EXPECT_EQ(Column(sql::SelectCategories(), "分类名"), std::vector<std::string>{decoy});
}

// The values mix quotes, the LIKE wildcards % and _, a backslash, the comment marker --, an
// injection attempt, leading and trailing spaces, and a bare placeholder character.
INSTANTIATE_TEST_SUITE_P(Names, NameRoundTripTest,
                         ::testing::Values("it's", "''", "100%", "a_b", "x--y", "%", "_",
                                           "a\\b", "常用 网站", "分类名'); drop table 分类表; --",
                                           " spaced ", "?"));

// Both categories hold a section named 网站, so each statement must filter on the category as well
// as the section.
TEST_F(CatalogueTest, SectionStatementsKeepToTheirCategory) {
  Run(sql::InsertSection("常用", "网站", 1));
  Run(sql::InsertSection("工作", "网站", 1));
  Run(sql::InsertItem("常用", "网站", "a", "/a", ""));
  Run(sql::InsertItem("工作", "网站", "b", "/b", ""));

  Run(sql::RenameSection("常用", "站点", "网站"));
  Run(sql::RenameSectionInItems("常用", "站点", "网站"));
  EXPECT_EQ(Column(sql::SelectItems("常用", "站点"), "项目名"), std::vector<std::string>{"a"});
  EXPECT_EQ(Column(sql::SelectItems("工作", "网站"), "项目名"), std::vector<std::string>{"b"});

  // The 工作 section and item must survive the deletions in 常用.
  Run(sql::DeleteSectionItems("常用", "站点"));
  Run(sql::DeleteCategorySections("常用"));
  EXPECT_TRUE(Column(sql::SelectItems("常用", "站点"), "项目名").empty());
  EXPECT_TRUE(Column(sql::SelectSectionsOrdered("常用"), "栏目名").empty());
  EXPECT_EQ(Column(sql::SelectSectionsOrdered("工作"), "栏目名"), std::vector<std::string>{"网站"});
  Run(sql::DeleteCategoryItems("工作"));
  EXPECT_TRUE(Column(sql::SelectItems("工作", "网站"), "项目名").empty());
}

TEST_F(CatalogueTest, ItemUpdatesChangeOnlyTheirItem) {
  Run(sql::InsertItemAt("常用", "网站", "a", "/a", "note a", 1));
  Run(sql::InsertItemAt("常用", "网站", "b", "/b", "note b", 2));

  // The item is looked up by its old name "a". The note "1e5" looks numeric and must still read
  // back as that text, and the position 1 set at insert must be left unchanged.
  Run(sql::UpdateItem("常用", "网站", "a", "a2", "/a2", "1e5"));
  ASSERT_TRUE(store_.Open(sql::SelectItem("常用", "网站", "a2")));
  ASSERT_EQ(store_.RecordCount(), 1);
  EXPECT_EQ(store_.ReadText("项目路径"), "/a2");
  EXPECT_EQ(store_.ReadText("项目备注"), "1e5");
  EXPECT_EQ(store_.ReadInteger("位置标识"), 1);

  // The new positions reverse the insert order (a2 was 1, b was 2), so the ordered query must
  // follow the updated values, not the row order.
  Run(sql::SetItemPosition("常用", "网站", "b", 7));
  Run(sql::SetItemPosition("常用", "网站", "a2", 9));
  EXPECT_EQ(Column(sql::SelectItemsOrdered("常用", "网站"), "项目名"), (std::vector<std::string>{"b", "a2"}));
  // Column yields strings, so the integer positions read back as "7" and "9".
  EXPECT_EQ(Column(sql::SelectItemsOrdered("常用", "网站"), "位置标识"), (std::vector<std::string>{"7", "9"}));
  EXPECT_EQ(Column(sql::SelectItemsOrdered("常用", "网站"), "项目备注"),
            (std::vector<std::string>{"note b", "1e5"}));
}

TEST_F(CatalogueTest, PositionsAreStoredAsIntegers) {
  Run(sql::InsertSection("常用", "网站", 3));
  Run(sql::SetSectionPosition("常用", "网站", 12));
  ASSERT_TRUE(store_.Open(sql::SelectSection("常用", "网站")));
  // A result of 12, not the -1 passed as the second argument, shows the value SetSectionPosition
  // wrote, replacing the inserted 3.
  EXPECT_EQ(store_.ReadInteger("位置标识", -1), 12);
}

TEST_F(CatalogueTest, OrderedQueriesPutRowsWithoutPositionFirst) {
  Run(sql::InsertSection("常用", "二", 2));
  // The raw insert leaves 位置标识 out, giving a section with no position; the values are bound to the
  // ? placeholders.
  Run({"insert into 栏目表 (分类名,栏目名) values (?,?)", {std::string("常用"), std::string("空甲")}});
  Run(sql::InsertSection("常用", "一", 1));
  Run({"insert into 栏目表 (分类名,栏目名) values (?,?)", {std::string("常用"), std::string("空乙")}});
  // A section in another category with position 0 must not appear; the size check of 4 confirms
  // this.
  Run(sql::InsertSection("工作", "别处", 0));
  const auto sections = Column(sql::SelectSectionsOrdered("常用"), "栏目名");
  ASSERT_EQ(sections.size(), 4u);
  // The order between the two unpositioned rows is not fixed, so the first two are compared as a
  // set.
  EXPECT_THAT(std::vector<std::string>(sections.begin(), sections.begin() + 2),
              UnorderedElementsAre("空甲", "空乙"));
  EXPECT_EQ(sections[2], "一");
  EXPECT_EQ(sections[3], "二");

  // Items inserted as 5, none, then 1 must come back as none, 1, 5.
  Run(sql::InsertItemAt("常用", "一", "后", "/b", "", 5));
  Run(sql::InsertItem("常用", "一", "无位置", "/n", ""));
  Run(sql::InsertItemAt("常用", "一", "前", "/a", "", 1));
  EXPECT_THAT(Column(sql::SelectItemsOrdered("常用", "一"), "项目名"), ElementsAre("无位置", "前", "后"));
}

// name labels the case in test names and in PrintTo; found lists the expected item names in any
// order.
struct SearchCase {
  const char* name;
  std::string fragment;
  std::vector<std::string> found;  // item names
};

// Lets gtest print a case by its name instead of by its raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchTest : public CatalogueTest, public ::testing::WithParamInterface<SearchCase> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // Pairs differ by one character ("50% off" and "50 off", "a_b" and "axb", the backslash pair),
    // so a fragment treated as a wildcard or escape would also hit the partner. "空" has an empty
    // address.
    const std::pair<const char*, const char*> items[] = {
        {"50% off", "/shop/sale"},   {"50 off", "/shop/plain"},
        {"a_b", "/x/1"},             {"axb", "/x/2"},
        {"back\\slash", "/x/3"},     {"backslash", "/x/4"},
        {"Example", "https://www.EXAMPLE.com/"}, {"文档", "/usr/share/doc/中文"},
        {"空", ""},
    };
    for (const auto& [name, path] : items) Run(sql::InsertItem("常用", "网站", name, path, ""));
  }
};

// A match in either the item name or the address counts, as the AddressOnly and ChineseInAddress
// cases show.
TEST_P(SearchTest, FindsTheFragmentLiterallyInNameOrAddress) {
  EXPECT_THAT(Column(sql::SearchItems(GetParam().fragment), "项目名"),
              UnorderedElementsAreArray(GetParam().found));
}

// No item contains an apostrophe, so an empty result for "'" also shows the quote did not break
// the statement. The empty fragment must match every item, including "空" with its empty address.
const SearchCase kSearchCases[] = {
    {"PercentIsLiteral", "%", {"50% off"}},
    {"PercentInside", "0% o", {"50% off"}},
    {"UnderscoreIsLiteral", "_", {"a_b"}},
    {"UnderscoreInside", "a_b", {"a_b"}},
    {"BackslashIsLiteral", "\\", {"back\\slash"}},
    {"BackslashBeforeLetter", "k\\s", {"back\\slash"}},
    {"AsciiCaseFolds", "example", {"Example"}},
    {"AddressOnly", "sale", {"50% off"}},
    {"ChineseInAddress", "中文", {"文档"}},
    {"ApostropheMatchesNothing", "'", {}},
    {"NoMatch", "zzz", {}},
    {"EmptyMatchesEveryItem",
     "",
     {"50% off", "50 off", "a_b", "axb", "back\\slash", "backslash", "Example", "文档", "空"}},
};

// The case name becomes the test name suffix, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Fragments, SearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marvolt::store
