// Scan: the whole store read row by row without holding the result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/catalogue.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Three items in two categories. The third name is not ASCII, and its insertion order is also the
// expected scan order.
class ScanTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Run(sql::InsertItemAt("常用", "网站", "one", "/a", "n", 1));
    Run(sql::InsertItemAt("工作", "文档", "two", "/b", "n", 2));
    Run(sql::InsertItemAt("常用", "网站", "三", "/c", "n", 3));
  }

  // Every row of the scan, its columns joined by "|".
  std::vector<std::string> ScanAll(const Statement& query, bool* ok = nullptr) {
    std::vector<std::string> rows;
    // The callback reads columns 0 to 3 by index. For ItemPlaces these are name, section, category
    // and path, as the first test's expectations show. ok is written only when the caller asks for
    // it.
    const bool scanned = store_.Scan(query, [&rows](const ScanRow& row) {
      rows.push_back(std::string(row.Text(0)) + "|" + std::string(row.Text(1)) + "|" + std::string(row.Text(2)) +
                     "|" + std::string(row.Text(3)));
    });
    if (ok) *ok = scanned;
    return rows;
  }
};

// Scan must keep the same order as SearchItems(""), so the names cut from each row's first field
// are compared with that search's 项目名 column. An empty reports_ means Scan raised no error.
TEST_F(ScanTest, VisitsEveryItemsPlaceInTheSearchsOrder) {
  EXPECT_THAT(ScanAll(sql::ItemPlaces()), ElementsAre("one|网站|常用|/a", "two|文档|工作|/b", "三|网站|常用|/c"));
  std::vector<std::string> names;
  for (const std::string& row : ScanAll(sql::ItemPlaces())) names.push_back(row.substr(0, row.find('|')));
  EXPECT_EQ(names, Column(sql::SearchItems(""), "项目名"));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ScanTest, GivesNullAsEmptyAndNumbersAsDigits) {
  // Setting 栏目名 to the integer 42 and the path to NULL shows Text giving "42" and "".
  Run({"update 项目表 set 项目路径=NULL, 栏目名=42 where 项目名='two'", {}});
  EXPECT_EQ(ScanAll(sql::ItemPlaces())[1], "two|42|工作|");
}

// The scan runs while a result is open on row 1, and it must leave that result's count, position
// and current row as they were.
TEST_F(ScanTest, LeavesTheOpenResultAsItWas) {
  ASSERT_TRUE(store_.Open(sql::SelectItems("常用", "网站")));
  store_.MoveNext();
  EXPECT_EQ(ScanAll(sql::ItemPlaces()).size(), 3u);
  EXPECT_TRUE(store_.IsOpen());
  EXPECT_EQ(store_.RecordCount(), 2);
  EXPECT_EQ(store_.Position(), 1);
  EXPECT_EQ(store_.ReadText("项目名"), "三");
}

// The bad table makes Scan return false without calling the callback, and the single report names
// the table.
TEST_F(ScanTest, ReportsAFailingQueryAndVisitsNothing) {
  bool ok = true;
  EXPECT_TRUE(ScanAll({"select 项目名 from 没有这表", {}}, &ok).empty());
  EXPECT_FALSE(ok);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_THAT(reports_[0], HasSubstr("没有这表"));
}

// A LinkStore that was never connected refuses to scan and never calls the callback.
TEST(ScanWithoutRecordSet, FailsWithoutAConnection) {
  LinkStore store;
  int visits = 0;
  EXPECT_FALSE(store.Scan(sql::ItemPlaces(), [&visits](const ScanRow&) { ++visits; }));
  EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace marvolt::store
