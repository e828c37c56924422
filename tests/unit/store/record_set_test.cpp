// The record set operations the commands walk results with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/catalogue.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

// Ordering by rowid returns the items in insertion order, so record positions 0..3 line up with
// the names one..four that SetUp inserts.
const Statement kAllItems{"select * from 项目表 order by rowid", {}};

// Rows 0..3: names one..four; row 1 has a NULL note and NULL position; row 3
// repeats row 0's address.
class RecordSetTest : public testing::StoreTest {
 protected:
  // Every item goes into 常用/网站. Row two uses InsertItem, which takes no position, and its
  // "ignored" note is then overwritten with NULL by a raw update. The notes "1e5" and "007" look
  // like numbers but are stored as text. Open leaves the result on row 0, which every test starts
  // from.
  void SetUp() override {
    StoreTest::SetUp();
    Run(sql::InsertItemAt("常用", "网站", "one", "/a", "note 1", 10));
    Run(sql::InsertItem("常用", "网站", "two", "/b", "ignored"));
    Run({"update 项目表 set 项目备注=NULL where 项目名='two'", {}});
    Run(sql::InsertItemAt("常用", "网站", "three", "/c", "1e5", -3));
    Run(sql::InsertItemAt("常用", "网站", "four", "/a", "007", 4));
    ASSERT_TRUE(store_.Open(kAllItems));
  }
};

// The last row is still a current row. One more MoveNext succeeds and lands past the end at
// position -1, where reads give their fallbacks. A further MoveNext fails. RecordCount keeps
// counting all four rows, and MoveFirst goes back to row 0.
TEST_F(RecordSetTest, WalksEveryRowAndStopsPastTheLast) {
  EXPECT_EQ(store_.RecordCount(), 4);
  EXPECT_EQ(store_.Position(), 0);
  EXPECT_EQ(store_.ReadText("项目名"), "one");
  for (int row = 1; row < 4; ++row) {
    EXPECT_FALSE(store_.AtEnd());
    EXPECT_TRUE(store_.MoveNext());
    EXPECT_EQ(store_.Position(), row);
  }
  EXPECT_FALSE(store_.AtEnd()) << "the last row is a row";
  EXPECT_EQ(store_.ReadText("项目名"), "four");

  EXPECT_TRUE(store_.MoveNext()) << "moving past the last row succeeds";
  EXPECT_TRUE(store_.AtEnd());
  EXPECT_EQ(store_.Position(), -1);
  EXPECT_EQ(store_.ReadText("项目名"), "");
  EXPECT_EQ(store_.ReadInteger("位置标识", 99), 99);
  EXPECT_FALSE(store_.MoveNext()) << "already past the end";
  EXPECT_EQ(store_.RecordCount(), 4);

  EXPECT_TRUE(store_.MoveFirst());
  EXPECT_EQ(store_.Position(), 0);
  EXPECT_EQ(store_.ReadText("项目名"), "one");
}

// ReadText gives an integer column's digits. ReadInteger returns its fallback for a text value or
// an unknown column, but a NULL reads as 0, not as the fallback.
TEST_F(RecordSetTest, ReadsNullsIntegersAndTextAsTheirColumnsHoldThem) {
  EXPECT_EQ(store_.ReadText("位置标识"), "10");
  EXPECT_EQ(store_.ReadInteger("位置标识"), 10);
  EXPECT_EQ(store_.ReadInteger("项目名", -7), -7) << "text is no integer";
  EXPECT_EQ(store_.ReadText("没有的列"), "");
  EXPECT_EQ(store_.ReadInteger("没有的列", -7), -7);

  // On row two, the NULL note and the NULL position both read as "" through ReadText, while
  // ReadInteger gives 0 and ignores -7.
  store_.MoveNext();  // two: NULL note and position
  EXPECT_EQ(store_.ReadText("项目备注"), "");
  EXPECT_EQ(store_.ReadText("位置标识"), "");
  EXPECT_EQ(store_.ReadInteger("位置标识", -7), 0);

  store_.MoveNext();  // three: a note that looks like a number stays text
  EXPECT_EQ(store_.ReadText("项目备注"), "1e5");
  EXPECT_EQ(store_.ReadInteger("项目备注", -7), -7);
  EXPECT_EQ(store_.ReadText("位置标识"), "-3");

  store_.MoveNext();
  EXPECT_EQ(store_.ReadText("项目备注"), "007");
}

// Find tests the current row before moving, so a repeated Find stays put. Started from row 1, the
// next "/a" it finds is row 3, "four". The -3 position matches its text digits.
TEST_F(RecordSetTest, FindSearchesForwardIncludingTheCurrentRow) {
  EXPECT_TRUE(store_.Find("项目路径", "/a"));
  EXPECT_EQ(store_.Position(), 0) << "the current row counts";
  EXPECT_TRUE(store_.Find("项目路径", "/a"));
  EXPECT_EQ(store_.Position(), 0) << "Find does not move off a matching row";

  store_.MoveNext();
  EXPECT_TRUE(store_.Find("项目路径", "/a"));
  EXPECT_EQ(store_.ReadText("项目名"), "four");

  EXPECT_TRUE(store_.MoveFirst());
  EXPECT_TRUE(store_.Find("位置标识", "-3")) << "an integer compares as its digits";
  EXPECT_EQ(store_.Position(), 2);
}

// Starting on row 2, the only "one" is behind, so Find runs off the end. From past the end it does
// not wrap to the start, so even "four" is missed.
TEST_F(RecordSetTest, FindFailsPastTheEndWhenOnlyEarlierRowsMatch) {
  store_.MoveNext();
  store_.MoveNext();
  EXPECT_FALSE(store_.Find("项目名", "one"));
  EXPECT_TRUE(store_.AtEnd());
  EXPECT_EQ(store_.Position(), -1);
  EXPECT_FALSE(store_.Find("项目名", "four")) << "nothing is found from past the end";
}

// A column and value that match no row. name becomes the test's name.
struct FindMiss {
  const char* name;
  const char* column;
  const char* value;
};

class FindMissTest : public RecordSetTest, public ::testing::WithParamInterface<FindMiss> {};

// Searching from row 0 covers all four rows, so a miss must leave the result past the end.
TEST_P(FindMissTest, EndsPastTheEnd) {
  EXPECT_FALSE(store_.Find(GetParam().column, GetParam().value));
  EXPECT_TRUE(store_.AtEnd());
}

// Matching is exact: "ONE" misses "one", "on" misses as a prefix, "" is not the NULL note, "010"
// is not the integer 10, and an unknown column matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, FindMissTest,
    ::testing::Values(FindMiss{"CaseDiffers", "项目名", "ONE"},
                      FindMiss{"PrefixOnly", "项目名", "on"},
                      FindMiss{"NullIsNotEmpty", "项目备注", ""},
                      FindMiss{"IntegerWithLeadingZero", "位置标识", "010"},
                      FindMiss{"UnknownColumn", "没有的列", "one"}),
    [](const auto& info) { return std::string(info.param.name); });

using EmptyRecordSetTest = testing::StoreTest;

// With no items inserted, Open still succeeds and the result counts as open, but it has no current
// row, so moves, reads and Find all fail or give "".
TEST_F(EmptyRecordSetTest, EmptyResultHasNoCurrentRow) {
  ASSERT_TRUE(store_.Open(kAllItems));
  EXPECT_TRUE(store_.IsOpen());
  EXPECT_EQ(store_.RecordCount(), 0);
  EXPECT_TRUE(store_.AtEnd());
  EXPECT_EQ(store_.Position(), -1);
  EXPECT_FALSE(store_.MoveFirst());
  EXPECT_FALSE(store_.MoveNext());
  EXPECT_EQ(store_.ReadText("项目名"), "");
  EXPECT_FALSE(store_.Find("项目名", ""));
}

// Close on a store with nothing open, called twice, does no harm. Afterwards the store answers
// like an empty result.
TEST_F(EmptyRecordSetTest, NothingOpenBehavesAsEmptyAndCloseIsHarmless) {
  store_.Close();
  store_.Close();
  EXPECT_FALSE(store_.IsOpen());
  EXPECT_EQ(store_.RecordCount(), 0);
  EXPECT_TRUE(store_.AtEnd());
  EXPECT_EQ(store_.ReadText("分类名"), "");
  EXPECT_EQ(store_.ReadInteger("位置标识", 5), 5);
}

// Opening a new result drops the old one and its position: the empty item result counts 0 rows,
// and reopening the categories starts again at row 0.
TEST_F(EmptyRecordSetTest, OpenReplacesThePreviousResult) {
  Run(sql::InsertCategory("常用"));
  Run(sql::InsertCategory("工作"));
  ASSERT_TRUE(store_.Open(sql::SelectCategories()));
  store_.MoveNext();
  ASSERT_TRUE(store_.Open(kAllItems));
  EXPECT_EQ(store_.RecordCount(), 0);
  ASSERT_TRUE(store_.Open(sql::SelectCategories()));
  EXPECT_EQ(store_.Position(), 0) << "a new result stands on its first row";
}

// RenameCategory takes the new name first, so this turns 常用 into 工作. The result opened before the
// rename still reads 常用, because it keeps the rows as they were when it was opened.
TEST_F(EmptyRecordSetTest, WritesWhileAResultIsOpenDoNotChangeIt) {
  Run(sql::InsertCategory("常用"));
  ASSERT_TRUE(store_.Open(sql::SelectCategories()));
  Run(sql::RenameCategory("工作", "常用"));
  EXPECT_EQ(store_.RecordCount(), 1);
  EXPECT_EQ(store_.ReadText("分类名"), "常用");
}

}  // namespace
}  // namespace marvolt::store
