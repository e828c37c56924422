// How Open and Execute fail: Open reports the engine's own text, Execute is
// silent, and neither leaves anything half done.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/catalogue.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

using ::testing::HasSubstr;
using StatementErrorTest = testing::StoreTest;

// A failed Open closes the earlier result, so nothing is left to read. The one report carries the
// engine's own "syntax error" text and equals LastError.
TEST_F(StatementErrorTest, MalformedOpenReportsTheEngineTextAndClosesTheOldResult) {
  Run(sql::InsertCategory("常用"));
  ASSERT_TRUE(store_.Open(sql::SelectCategories()));

  EXPECT_FALSE(store_.Open({"select * form 分类表", {}}));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_THAT(reports_[0], HasSubstr("syntax error"));
  EXPECT_EQ(reports_[0], store_.LastError());
  EXPECT_FALSE(store_.IsOpen());
  EXPECT_EQ(store_.RecordCount(), 0);
  EXPECT_EQ(store_.ReadText("分类名"), "");
}

TEST_F(StatementErrorTest, OpenOfAMissingTableReportsItsName) {
  EXPECT_FALSE(store_.Open({"select * from 没有表", {}}));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], "no such table: 没有表");
}

// A second LinkStore on the same file has its own reporter. Its Open reports once and fails until
// AttachRecordSet is called.
TEST_F(StatementErrorTest, OpenWithoutAnAttachedRecordSetFails) {
  LinkStore other;
  ASSERT_TRUE(other.Connect(path_, testing::kStorePassword));
  int reported = 0;
  other.SetErrorReporter([&](const std::string&) { ++reported; });
  EXPECT_FALSE(other.Open(sql::SelectCategories()));
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(other.AttachRecordSet());
  EXPECT_TRUE(other.Open(sql::SelectCategories()));
}

// A bad insert and an ALTER on a missing table both fail without calling the reporter, yet
// LastError holds the cause.
TEST_F(StatementErrorTest, MalformedExecuteIsSilent) {
  EXPECT_FALSE(store_.Execute({"insert into 分类表 (分类名) valuez (?)", {std::string("x")}}));
  EXPECT_FALSE(store_.Execute({"ALTER TABLE 没有表 ADD COLUMN x TEXT", {}}));
  EXPECT_TRUE(reports_.empty());
  EXPECT_FALSE(store_.LastError().empty());
}

// Text with two statements is refused whole, so neither 'a' nor 'b' is stored. A trailing
// semicolon followed by spaces is still one statement.
TEST_F(StatementErrorTest, ExecuteRunsOneStatementOrNothing) {
  EXPECT_FALSE(store_.Execute(
      {"insert into 分类表 (分类名) values ('a'); insert into 分类表 (分类名) values ('b')", {}}));
  EXPECT_TRUE(Column(sql::SelectCategories(), "分类名").empty());
  EXPECT_TRUE(store_.Execute({"insert into 分类表 (分类名) values ('a');  ", {}}))
      << "a closing semicolon is no second statement";
}

// One placeholder bound to zero values or to two is refused, and no row is written.
TEST_F(StatementErrorTest, WrongNumberOfValuesIsRefused) {
  EXPECT_FALSE(store_.Execute({"insert into 分类表 (分类名) values (?)", {}}));
  EXPECT_FALSE(store_.Execute(
      {"insert into 分类表 (分类名) values (?)", {std::string("a"), std::string("b")}}));
  EXPECT_TRUE(Column(sql::SelectCategories(), "分类名").empty());
}

// The insert made between BEGIN and ROLLBACK is gone afterwards.
TEST_F(StatementErrorTest, FailedTransactionWritesNothing) {
  Run({"BEGIN", {}});
  Run(sql::InsertCategory("常用"));
  Run({"ROLLBACK", {}});
  EXPECT_TRUE(Column(sql::SelectCategories(), "分类名").empty());
}

}  // namespace
}  // namespace marvolt::store
