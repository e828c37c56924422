// The upgrade run at every start brings a store of the old layout up to
// date without touching its rows, and changes nothing on a second run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/catalogue.h"
#include "store/link_store.h"
#include "store/schema_upgrade.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

using testing::kStorePassword;
using testing::RawDatabase;
using testing::Rows;
using ::testing::Contains;
using ::testing::ElementsAre;

// Stores are built and read through RawDatabase rather than LinkStore, so the old layout can be
// written directly and inspected after the upgrade.
class SchemaUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = dir_.File("kv.dit"); }

  // The layout of an older release: short text columns, no notes, no positions.
  void MakeOldStore() {
    RawDatabase db(path_, kStorePassword);
    db.Exec(
        "CREATE TABLE 分类表 (分类名 VARCHAR(255));"
        "CREATE TABLE 栏目表 (分类名 VARCHAR(255), 栏目名 VARCHAR(255));"
        "CREATE TABLE 项目表 (分类名 VARCHAR(255), 栏目名 VARCHAR(255), 项目名 VARCHAR(255), "
        "项目路径 VARCHAR(255));"
        "INSERT INTO 分类表 VALUES ('常用');"
        "INSERT INTO 栏目表 VALUES ('常用', '网站');"
        "INSERT INTO 栏目表 VALUES ('常用', '程序');"
        "INSERT INTO 项目表 VALUES ('常用', '网站', '示例', 'https://www.example.com/');"
        "INSERT INTO 项目表 VALUES ('常用', '程序', 'Bash', '/usr/bin/bash');");
  }

  // Rows of all three tables, each table in rowid order and joined one after another. Comparing
  // two such lists catches any changed, lost or reordered row.
  Rows Contents() {
    RawDatabase db(path_, kStorePassword);
    Rows all = db.Query("select * from 分类表 order by rowid");
    for (const auto& table : {"栏目表", "项目表"}) {
      Rows rows = db.Query(std::string("select * from ") + table + " order by rowid");
      all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
  }

  // The sqlite_master entries sorted by name, so tables and the added indexes can be compared
  // across runs.
  Rows Schema() {
    RawDatabase db(path_, kStorePassword);
    return db.Query("select type, name, tbl_name, sql from sqlite_master order by name");
  }

  std::vector<std::string> ColumnsOf(const std::string& table) {
    RawDatabase db(path_, kStorePassword);
    std::vector<std::string> names;
    for (const auto& row : db.Query("pragma table_info(" + table + ")")) names.push_back(row[1]);
    return names;
  }

  // The upgrade runs on a fresh connection, and the returned count is how many times the message
  // callback ran.
  int Upgrade() {
    LinkStore store;
    EXPECT_TRUE(store.Connect(path_, kStorePassword));
    int messageRuns = 0;
    UpgradeSchema(store, [&] { ++messageRuns; });
    return messageRuns;
  }

  testing::TempDir dir_;
  std::string path_;
};

TEST_F(SchemaUpgradeTest, OldStoreGainsTheNewColumnsAndKeepsItsRows) {
  MakeOldStore();
  // The old layout gains 项目备注 and 位置标识 on items, 位置标识 on sections, and one index on each table.
  EXPECT_EQ(Upgrade(), 3) << "messages run after each of the first three steps";

  EXPECT_THAT(ColumnsOf("项目表"),
              ElementsAre("t:分类名", "t:栏目名", "t:项目名", "t:项目路径", "t:项目备注", "t:位置标识"));
  EXPECT_THAT(ColumnsOf("栏目表"), ElementsAre("t:分类名", "t:栏目名", "t:位置标识"));
  EXPECT_THAT(Schema(), Contains(Contains("t:项目表_位置")));
  EXPECT_THAT(Schema(), Contains(Contains("t:栏目表_位置")));

  // Open needs a record set attached first. Without one it fails, as StatementErrorTest shows.
  LinkStore store;
  ASSERT_TRUE(store.Connect(path_, kStorePassword));
  ASSERT_TRUE(store.AttachRecordSet());
  ASSERT_TRUE(store.Open(sql::SelectItem("常用", "网站", "示例")));
  ASSERT_EQ(store.RecordCount(), 1);
  EXPECT_EQ(store.ReadText("项目路径"), "https://www.example.com/");
  // Old rows hold NULL in the new columns: ReadText gives "" and ReadInteger gives 0, not the -1
  // fallback.
  EXPECT_EQ(store.ReadText("项目备注"), "");
  EXPECT_EQ(store.ReadInteger("位置标识", -1), 0);
  ASSERT_TRUE(store.Open(sql::SelectSectionsOrdered("常用")));
  ASSERT_EQ(store.RecordCount(), 2);
  EXPECT_EQ(store.ReadInteger("位置标识", -1), 0);

  // The new columns take values.
  EXPECT_TRUE(store.Execute(sql::SetSectionPosition("常用", "程序", 1)));
  EXPECT_TRUE(store.Execute(sql::SetSectionPosition("常用", "网站", 2)));
  ASSERT_TRUE(store.Open(sql::SelectSectionsOrdered("常用")));
  EXPECT_EQ(store.ReadText("栏目名"), "程序");
  EXPECT_TRUE(store.Execute(sql::UpdateItem("常用", "网站", "示例", "示例", "https://www.example.com/", "备注")));
}

TEST_F(SchemaUpgradeTest, OldRowsAreUnchangedApartFromTheNewEmptyColumns) {
  MakeOldStore();
  const Rows before = Contents();
  Upgrade();
  const Rows after = Contents();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    std::vector<std::string> expected = before[i];
    // Padding each old row with "NULL" up to the new width checks two things at once: old values
    // are kept, and the new columns start out NULL.
    expected.resize(after[i].size(), "NULL");
    EXPECT_EQ(after[i], expected);
  }
}

// Running it twice must be harmless. After the first run, another upgrade changes neither the rows
// nor the schema.
TEST_F(SchemaUpgradeTest, SecondRunChangesNothing) {
  MakeOldStore();
  Upgrade();
  const Rows contents = Contents();
  const Rows schema = Schema();
  Upgrade();
  EXPECT_EQ(Contents(), contents);
  EXPECT_EQ(Schema(), schema);
}

// A store in the current layout gets a note and a position that a rewrite could disturb. The
// upgrade still calls the message callback three times and leaves the store byte for byte the same
// in rows and schema.
TEST_F(SchemaUpgradeTest, CurrentStoreIsLeftAsItIs) {
  ASSERT_TRUE(CreateStore(path_, kStorePassword));
  {
    LinkStore store;
    ASSERT_TRUE(store.Connect(path_, kStorePassword));
    ASSERT_TRUE(store.Execute(sql::InsertItemAt("常用", "网站", "示例", "/p", "1e5", 3)));
  }
  const Rows contents = Contents();
  const Rows schema = Schema();
  EXPECT_EQ(Upgrade(), 3);
  EXPECT_EQ(Contents(), contents);
  EXPECT_EQ(Schema(), schema);
}

}  // namespace
}  // namespace marvolt::store
