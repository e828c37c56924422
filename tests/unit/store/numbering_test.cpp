// Numbering on load addresses each row by its rowid: rows of one name keep
// their own addresses, and rows of other sections and categories that share
// the names are never touched. Also how the ordered queries place the
// positions an old or hand-edited file may hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/catalogue.h"
#include "store/numbering.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

using ::testing::ElementsAre;

class NumberingTest : public testing::StoreTest {
 protected:
  // The rowids of the ordered query's rows whose position reads as 0, with
  // their 1-based place: what a load numbers.
  std::vector<RowPosition> Unnumbered(const Statement& ordered) {
    std::vector<RowPosition> rows;
    EXPECT_TRUE(store_.Open(ordered));
    for (std::int64_t place = 1; !store_.AtEnd(); store_.MoveNext(), ++place) {
      if (store_.ReadInteger("位置标识", 0) == 0) rows.push_back({store_.ReadInteger(sql::kRowId, -1), place});
    }
    store_.Close();
    return rows;
  }

  // "category|section|name|path|position" of every item, in insertion order.
  std::vector<std::string> AllItems() {
    std::vector<std::string> rows;
    EXPECT_TRUE(store_.Open({"select * from 项目表 order by rowid", {}}));
    for (; !store_.AtEnd(); store_.MoveNext()) {
      rows.push_back(store_.ReadText("分类名") + "|" + store_.ReadText("栏目名") + "|" + store_.ReadText("项目名") +
                     "|" + store_.ReadText("项目路径") + "|" + store_.ReadText("位置标识"));
    }
    store_.Close();
    return rows;
  }

  std::vector<std::string> AllSections() {
    std::vector<std::string> rows;
    EXPECT_TRUE(store_.Open({"select * from 栏目表 order by rowid", {}}));
    for (; !store_.AtEnd(); store_.MoveNext()) {
      rows.push_back(store_.ReadText("分类名") + "|" + store_.ReadText("栏目名") + "|" + store_.ReadText("位置标识"));
    }
    store_.Close();
    return rows;
  }
};

TEST_F(NumberingTest, RowsOfOneNameKeepTheirOwnAddresses) {
  Run(sql::InsertItem("甲", "S", "同名", "/path/A", ""));
  Run(sql::InsertItem("甲", "S", "同名", "/path/B", ""));
  Run(sql::InsertItem("乙", "S", "同名", "/path/C", ""));   // same section name, other category
  Run(sql::InsertItem("甲", "T", "同名", "/path/D", ""));   // same name, other section
  Run(sql::InsertItemAt("甲", "S", "有位置", "/path/E", "", 5));

  const auto rows = Unnumbered(sql::SelectItemsOrdered("甲", "S"));
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(NumberRows(store_, NumberedTable::kItems, rows));
  EXPECT_THAT(AllItems(), ElementsAre("甲|S|同名|/path/A|1", "甲|S|同名|/path/B|2", "乙|S|同名|/path/C|",
                                      "甲|T|同名|/path/D|", "甲|S|有位置|/path/E|5"));
  EXPECT_TRUE(Unnumbered(sql::SelectItemsOrdered("甲", "S")).empty()) << "the next load numbers nothing";
}

TEST_F(NumberingTest, SectionsOfOneNameAreNumberedOneByOne) {
  // Old stores may hold a section name twice in one category.
  Run({"insert into 栏目表 (分类名,栏目名) values (?,?)", {std::string("甲"), std::string("网站")}});
  Run({"insert into 栏目表 (分类名,栏目名) values (?,?)", {std::string("甲"), std::string("网站")}});
  Run({"insert into 栏目表 (分类名,栏目名) values (?,?)", {std::string("乙"), std::string("网站")}});
  Run(sql::InsertSection("甲", "程序", 0));

  ASSERT_TRUE(NumberRows(store_, NumberedTable::kSections, Unnumbered(sql::SelectSectionsOrdered("甲"))));
  EXPECT_THAT(AllSections(), ElementsAre("甲|网站|1", "甲|网站|2", "乙|网站|", "甲|程序|3"));
}

TEST_F(NumberingTest, ABatchIsNumberedWhollyOrNotAtAll) {
  Run(sql::InsertItem("甲", "S", "a", "/a", ""));
  Run(sql::InsertItem("甲", "S", "b", "/b", ""));
  auto rows = Unnumbered(sql::SelectItemsOrdered("甲", "S"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(NumberRows(store_, NumberedTable::kItems, {})) << "nothing to number is no failure";

  // The engine refuses the second row's write (a trigger stands in for a
  // full disk): the first is undone with it.
  Run({"create trigger 拒绝 before update on 项目表 when new.项目名='b' begin select raise(abort, 'refused'); end",
       {}});
  EXPECT_FALSE(NumberRows(store_, NumberedTable::kItems, rows));
  EXPECT_THAT(AllItems(), ElementsAre("甲|S|a|/a|", "甲|S|b|/b|"));
  Run({"drop trigger 拒绝", {}});
  ASSERT_TRUE(NumberRows(store_, NumberedTable::kItems, rows));
  EXPECT_THAT(AllItems(), ElementsAre("甲|S|a|/a|1", "甲|S|b|/b|2"));
}

// What a file may hold in 位置标识 besides small integers: NULL, 0, text,
// decimals, negatives and ties. NULL sorts first, numbers by value (ties in
// the order the rows were stored), text last. NULL, 0, text and decimals read
// as 0, so a load gives them their place; the rest keep their values.
TEST_F(NumberingTest, StoredPositionsOfEveryKindOrderAndNumberAsTheLoadSeesThem) {
  const std::pair<const char*, const char*> items[] = {
      {"文字", "'x'"}, {"三", "3"},    {"小数", "2.5"}, {"二甲", "2"},  {"零", "0"},
      {"空", "NULL"},  {"二乙", "2"},  {"负", "-1"},    {"文字数", "'7'"}, {"整小数", "'4.0'"},
  };
  for (const auto& [name, value] : items) {
    Run({std::string("insert into 项目表 (分类名,栏目名,项目名,项目路径,位置标识) values ('甲','S',?,'/p',") + value + ")",
         {std::string(name)}});
  }
  // Text that reads as a number is stored as that number.
  EXPECT_THAT(Column(sql::SelectItemsOrdered("甲", "S"), "项目名"),
              ElementsAre("空", "负", "零", "二甲", "二乙", "小数", "三", "整小数", "文字数", "文字"));
  EXPECT_THAT(Column(sql::SelectItemsOrdered("甲", "S"), "位置标识"),
              ElementsAre("", "-1", "0", "2", "2", "2.5", "3", "4", "7", "x"));

  ASSERT_TRUE(NumberRows(store_, NumberedTable::kItems, Unnumbered(sql::SelectItemsOrdered("甲", "S"))));
  // 空 → 1, 零 → 3, 小数 → 6, 文字 → 10; every position is an integer now.
  EXPECT_THAT(Column(sql::SelectItemsOrdered("甲", "S"), "项目名"),
              ElementsAre("负", "空", "二甲", "二乙", "三", "零", "整小数", "小数", "文字数", "文字"));
  EXPECT_THAT(Column(sql::SelectItemsOrdered("甲", "S"), "位置标识"),
              ElementsAre("-1", "1", "2", "2", "3", "3", "4", "6", "7", "10"));
  EXPECT_TRUE(Unnumbered(sql::SelectItemsOrdered("甲", "S")).empty());
}

// The same for sections, ordered by the category's own position index; the
// other category's rows of the same names stay as they are.
TEST_F(NumberingTest, SectionPositionsOfEveryKindOrderAndNumberWithinTheirCategory) {
  for (const char* category : {"甲", "乙"}) {
    for (const auto& [name, value] : {std::pair{"文字", "'x'"}, {"二甲", "2"}, {"小数", "2.5"}, {"零", "0"},
                                      {"空", "NULL"}, {"二乙", "2"}}) {
      Run({std::string("insert into 栏目表 (分类名,栏目名,位置标识) values (?,?,") + value + ")",
           {std::string(category), std::string(name)}});
    }
  }
  EXPECT_THAT(Column(sql::SelectSectionsOrdered("甲"), "栏目名"), ElementsAre("空", "零", "二甲", "二乙", "小数", "文字"));
  ASSERT_TRUE(NumberRows(store_, NumberedTable::kSections, Unnumbered(sql::SelectSectionsOrdered("甲"))));
  // 零 is numbered 2 and now ties with 二甲 and 二乙: ties go as stored.
  EXPECT_THAT(Column(sql::SelectSectionsOrdered("甲"), "位置标识"), ElementsAre("1", "2", "2", "2", "5", "6"));
  EXPECT_THAT(Column(sql::SelectSectionsOrdered("甲"), "栏目名"), ElementsAre("空", "二甲", "零", "二乙", "小数", "文字"));
  EXPECT_THAT(Column(sql::SelectSectionsOrdered("乙"), "位置标识"), ElementsAre("", "0", "2", "2", "2.5", "x"));
}

}  // namespace
}  // namespace marvolt::store
