// The template store the organizer copies when its own store is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "store/catalogue.h"
#include "store/link_store.h"
#include "store_test.h"
#include "template_store.h"

namespace marvolt::tools {
namespace {

using store::LinkStore;
using testing::kStorePassword;
namespace sql = store::sql;

// Writes the template to "kv.bak" in a temporary folder, then reopens it through LinkStore to
// check its contents.
class TemplateStoreTest : public ::testing::Test {
 protected:
  // Call only after WriteTemplateStore, once the file exists.
  void Connect() {
    ASSERT_TRUE(store_.Connect(path_, kStorePassword)) << store_.LastError();
    ASSERT_TRUE(store_.AttachRecordSet());
  }

  std::vector<std::string> Column(const store::Statement& query, const char* column) {
    std::vector<std::string> values;
    EXPECT_TRUE(store_.Open(query));
    // There is no MoveFirst here. The loop relies on Open leaving the cursor on the first row.
    for (; !store_.AtEnd(); store_.MoveNext()) values.push_back(store_.ReadText(column));
    return values;
  }

  testing::TempDir dir_;
  std::string path_ = dir_.File("kv.bak");
  LinkStore store_;
};

TEST_F(TemplateStoreTest, HoldsTheStarterRowsInOrder) {
  ASSERT_TRUE(WriteTemplateStore(path_, kStorePassword));
  Connect();
  EXPECT_EQ(Column(sql::SelectCategories(), "分类名"), (std::vector<std::string>{"常用", "工作"}));
  EXPECT_EQ(Column(sql::SelectSectionsOrdered("常用"), "栏目名"),
            (std::vector<std::string>{"网站", "程序", "文档"}));
  EXPECT_EQ(Column(sql::SelectSectionsOrdered("常用"), "位置标识"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(sql::SelectSectionsOrdered("工作"), "栏目名"), (std::vector<std::string>{"项目", "资料"}));

  // An empty search term is expected to match every starter item, which numbers at least six.
  ASSERT_TRUE(store_.Open(sql::SearchItems("")));
  EXPECT_GE(store_.RecordCount(), 6);
  int files = 0;
  for (; !store_.AtEnd(); store_.MoveNext()) {
    const std::string path = store_.ReadText("项目路径");
    EXPECT_EQ(store_.ReadText("项目备注"), "无");
    EXPECT_GT(store_.ReadInteger("位置标识"), 0);
    // Links are skipped. Every other path must exist on the machine running the test.
    if (path.rfind("https://", 0) == 0) continue;
    ++files;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
  EXPECT_GE(files, 3);
}

TEST_F(TemplateStoreTest, ReplacesAnExistingFileAndLeavesNothingElse) {
  testing::WriteBytes(path_, "old bytes");
  ASSERT_TRUE(WriteTemplateStore(path_, kStorePassword));
  // Replacing the old file leaves only the target in the folder, with no temporary or journal file
  // beside it.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"kv.bak"});
  Connect();
  LinkStore wrong;
  EXPECT_FALSE(wrong.Connect(path_, "wrong"));
}

TEST_F(TemplateStoreTest, FailureLeavesTheTargetAlone) {
  const std::string missingDir = dir_.File("no/such/kv.bak");
  std::string error;
  // The parent folders are missing. The call must fail and report an error.
  EXPECT_FALSE(WriteTemplateStore(missingDir, kStorePassword, {}, &error));
  EXPECT_FALSE(error.empty());
  // The error text must not contain the password.
  EXPECT_EQ(error.find(kStorePassword), std::string::npos);
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(TemplateStoreTest, BenchFillPutsTheItemsWhereTheBenchmarksLook) {
  // Asks for 25 items in the bench section and 2500 matching items in total.
  ASSERT_TRUE(WriteTemplateStore(path_, kStorePassword, BenchFill{25, 2500}));
  Connect();
  const auto names = Column(sql::SelectItemsOrdered(kBenchCategory, kBenchSection), "项目名");
  ASSERT_EQ(names.size(), 25u);
  // Numbers are padded to six digits, so name order matches number order.
  EXPECT_EQ(names.front(), "条目 000000");
  EXPECT_EQ(names.back(), "条目 000024");
  ASSERT_TRUE(store_.Open(sql::SearchItems("条目 ")));
  EXPECT_EQ(store_.RecordCount(), 2500);
  EXPECT_EQ(Column(sql::SelectSectionsOrdered("常用"), "栏目名").back(), kBenchSection);
  // Another section is expected to hold 475 of the filler items.
  EXPECT_EQ(Column(sql::SelectItems("工作", "填充 003"), "项目名").size(), 475u);
}

// The tool as the build runs it: without a password the store takes the
// organizer's own, so no second copy of it exists anywhere.
TEST_F(TemplateStoreTest, ToolTakesTheOrganizersPasswordWhenNoneIsGiven) {
  // A compile-time macro naming the tool built alongside the tests.
  const std::string tool = MAKE_TEMPLATE_STORE;
  // The path is single-quoted for the shell. std::system returns 0 when the tool exits
  // successfully.
  ASSERT_EQ(std::system((tool + " '" + path_ + "'").c_str()), 0);
  Connect();
  EXPECT_EQ(Column(sql::SelectCategories(), "分类名"), (std::vector<std::string>{"常用", "工作"}));

  const std::string bench = dir_.File("bench.dit");
  ASSERT_EQ(std::system((tool + " '" + bench + "' --bench-items 3").c_str()), 0);
  LinkStore benchStore;
  EXPECT_TRUE(benchStore.Connect(bench, kStorePassword));

  const std::string plain = dir_.File("plain.dit");
  // The quoted empty argument passes an empty password. The check below expects a plain SQLite
  // header at offset 0.
  ASSERT_EQ(std::system((tool + " '" + plain + "' ''").c_str()), 0);
  EXPECT_EQ(testing::ReadBytes(plain).rfind("SQLite format 3", 0), 0u) << "an empty password writes a plain file";
}

}  // namespace
}  // namespace marvolt::tools
