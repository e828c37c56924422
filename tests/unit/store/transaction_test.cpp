// Several statements as one change: all of them reach the file, or none,
// whether a statement fails, the caller gives up or the process dies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/catalogue.h"
#include "store/transaction.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class TransactionTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (const char* c : {"甲", "乙"}) {
      Run(sql::InsertCategory(c));
      Run(sql::InsertSection(c, "网站", 1));
      Run(sql::InsertItemAt(c, "网站", "a", "/a", "", 1));
    }
  }

  std::vector<std::string> Categories() { return Column(sql::SelectCategories(), "分类名"); }
  std::vector<std::string> SectionsOf(const std::string& c) { return Column(sql::SelectSectionsOrdered(c), "栏目名"); }
  std::vector<std::string> ItemsOf(const std::string& c) { return Column(sql::SelectItems(c, "网站"), "项目名"); }

  static std::vector<Statement> DeleteWholeCategory(const std::string& c) {
    return {sql::DeleteCategory(c), sql::DeleteCategorySections(c), sql::DeleteCategoryItems(c)};
  }
};

TEST_F(TransactionTest, CommittedStatementsStay) {
  {
    Transaction transaction(store_);
    ASSERT_TRUE(transaction.Active());
    for (const auto& statement : DeleteWholeCategory("甲")) Run(statement);
    EXPECT_TRUE(transaction.Commit());
    EXPECT_FALSE(transaction.Commit()) << "nothing is left to commit";
  }
  EXPECT_THAT(Categories(), ElementsAre("乙"));
  EXPECT_THAT(SectionsOf("甲"), IsEmpty());
  EXPECT_THAT(ItemsOf("甲"), IsEmpty());
  EXPECT_THAT(ItemsOf("乙"), ElementsAre("a"));
}

TEST_F(TransactionTest, WithoutCommitEveryStatementIsUndone) {
  {
    Transaction transaction(store_);
    Run(sql::DeleteCategory("甲"));
    Run(sql::DeleteCategorySections("甲"));
    // The command gives up here (a failed statement, a question cancelled).
  }
  EXPECT_THAT(Categories(), ElementsAre("甲", "乙"));
  EXPECT_THAT(SectionsOf("甲"), ElementsAre("网站"));
  EXPECT_THAT(ItemsOf("甲"), ElementsAre("a"));
}

TEST_F(TransactionTest, ExecuteAllRunsEveryStatement) {
  ASSERT_TRUE(store_.ExecuteAll(DeleteWholeCategory("甲")));
  EXPECT_THAT(Categories(), ElementsAre("乙"));
  EXPECT_THAT(SectionsOf("甲"), IsEmpty());
  EXPECT_THAT(ItemsOf("甲"), IsEmpty());
  EXPECT_TRUE(store_.ExecuteAll({})) << "an empty batch changes nothing and succeeds";
}

// The failing statement comes last, so everything before it had run.
TEST_F(TransactionTest, ExecuteAllWritesNothingWhenOneStatementFails) {
  auto statements = DeleteWholeCategory("甲");
  statements.push_back({"update 没有表 set x=1", {}});
  EXPECT_FALSE(store_.ExecuteAll(statements));
  EXPECT_THAT(store_.LastError(), ::testing::HasSubstr("没有表"));
  EXPECT_THAT(Categories(), ElementsAre("甲", "乙"));
  EXPECT_THAT(SectionsOf("甲"), ElementsAre("网站"));
  EXPECT_THAT(ItemsOf("甲"), ElementsAre("a"));
  EXPECT_TRUE(reports_.empty()) << "a failed write is silent";

  // Wrong values in a statement of a run compiled once fail the same way.
  EXPECT_FALSE(store_.ExecuteAll({sql::InsertCategory("丙"), {sql::InsertCategory("丁").sql, {}}}));
  EXPECT_THAT(Categories(), ElementsAre("甲", "乙"));
  // And the store takes the next change.
  ASSERT_TRUE(store_.ExecuteAll({sql::InsertCategory("丙")}));
  EXPECT_THAT(Categories(), ElementsAre("甲", "乙", "丙"));
}

// Runs of one statement text with different values (compiled once) keep
// each statement's own values.
TEST_F(TransactionTest, ExecuteAllKeepsTheValuesOfEachStatementOfARun) {
  std::vector<Statement> statements;
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    statements.push_back(sql::InsertItemAt("丙", "大", "项目" + n, "/p" + n, "", 50 - i));
  }
  statements.push_back(sql::InsertCategory("丙"));
  statements.push_back(sql::InsertItemAt("丙", "大", "末", "/末", "", 0));
  ASSERT_TRUE(store_.ExecuteAll(statements));
  const auto names = Column(sql::SelectItemsOrdered("丙", "大"), "项目名");
  const auto paths = Column(sql::SelectItemsOrdered("丙", "大"), "项目路径");
  ASSERT_EQ(names.size(), 51u);
  EXPECT_EQ(names[0], "末");
  EXPECT_EQ(names[1], "项目49");
  EXPECT_EQ(paths[1], "/p49");
  EXPECT_EQ(names[50], "项目0");
  EXPECT_EQ(paths[50], "/p0");
}

TEST_F(TransactionTest, InnerTransactionsCommitIntoTheOuterOne) {
  {
    Transaction outer(store_);
    ASSERT_TRUE(store_.ExecuteAll(DeleteWholeCategory("甲")));
    {
      Transaction inner(store_);
      ASSERT_TRUE(inner.Active());
      Run(sql::InsertCategory("丙"));
      // Not committed: only the inner change goes.
    }
    EXPECT_THAT(Categories(), ElementsAre("乙"));
  }
  EXPECT_THAT(Categories(), ElementsAre("甲", "乙")) << "the outer one was never committed";

  {
    Transaction outer(store_);
    ASSERT_TRUE(store_.ExecuteAll(DeleteWholeCategory("甲")));
    EXPECT_FALSE(store_.ExecuteAll({sql::InsertCategory("丙"), {"insert into 没有表 values (1)", {}}}));
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_THAT(Categories(), ElementsAre("乙")) << "a failed inner batch leaves the outer work alone";
}

TEST(TransactionWithoutStoreTest, NothingBeginsWithoutAConnection) {
  LinkStore store;
  Transaction transaction(store);
  EXPECT_FALSE(transaction.Active());
  EXPECT_FALSE(transaction.Commit());
  EXPECT_FALSE(store.ExecuteAll({sql::InsertCategory("甲")}));
}

// The process dies after two of the three deletions: the next connection
// finds the category whole, where statements run one by one would have left
// its sections and items without it.
TEST_F(TransactionTest, ProcessDyingMidwayLeavesNoOrphanRows) {
  for (const bool inTransaction : {true, false}) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      LinkStore store;
      if (!store.Connect(path_, testing::kStorePassword)) ::_exit(2);
      Transaction transaction(store);
      if (!inTransaction && !transaction.Commit()) ::_exit(3);
      if (!store.Execute(sql::DeleteCategory("甲")) || !store.Execute(sql::DeleteCategorySections("甲"))) ::_exit(4);
      ::_exit(0);  // no destructor, no commit: as a crash
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    LinkStore after;
    ASSERT_TRUE(after.Connect(path_, testing::kStorePassword));
    ASSERT_TRUE(after.AttachRecordSet());
    ASSERT_TRUE(after.Open(sql::SelectCategories()));
    if (inTransaction) {
      EXPECT_EQ(after.RecordCount(), 2) << "nothing of the unfinished change is stored";
      ASSERT_TRUE(after.Open(sql::SelectSectionsOrdered("甲")));
      EXPECT_EQ(after.RecordCount(), 1);
    } else {
      // The control case: without the transaction the rows are orphaned,
      // which shows the test can see the difference.
      EXPECT_EQ(after.RecordCount(), 1);
      ASSERT_TRUE(after.Open(sql::SelectItems("甲", "网站")));
      EXPECT_EQ(after.RecordCount(), 1);
    }
  }
}

}  // namespace
}  // namespace marvolt::store
