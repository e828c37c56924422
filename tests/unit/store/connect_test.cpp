// Connect accepts only an intact store with its password, and a refused
// file is never touched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "store/catalogue.h"
#include "store/link_store.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

using testing::kStorePassword;
using testing::TempDir;

// A real store of several pages.
void MakeStore(const std::string& path) {
  // CreateStore must make the file first; Connect then opens it with the same password before any
  // statement can run.
  ASSERT_TRUE(CreateStore(path, kStorePassword));
  LinkStore store;
  ASSERT_TRUE(store.Connect(path, kStorePassword));
  // BEGIN and COMMIT wrap the 200 inserts in one transaction. A failing insert ends the helper
  // through ASSERT before COMMIT is reached.
  ASSERT_TRUE(store.Execute({"BEGIN", {}}));
  ASSERT_TRUE(store.Execute(sql::InsertCategory("常用")));
  // Two hundred items with long path text make the file span several pages. The truncation cases
  // rely on this, so that half the size, or the size less 100 bytes, cuts into written data.
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_TRUE(store.Execute(
        sql::InsertItemAt("常用", "网站", "项目" + n, "https://www.example.com/page/" + n, "无", i)));
  }
  ASSERT_TRUE(store.Execute({"COMMIT", {}}));
}

// std::filesystem::resize_file shrinks the file in place and throws filesystem_error if it cannot.
void Truncate(const std::string& path, std::uintmax_t keep) {
  std::filesystem::resize_file(path, keep);
}

// Each case names itself, builds or skips the file, and gives the password to try. connects is the
// single expected result for Connect, IsConnected and AttachRecordSet alike.
struct ConnectCase {
  const char* name;
  std::function<void(const std::string& path)> make;  // builds the file, or leaves it missing
  std::string password;
  bool connects;
};

// Makes gtest print only the case name instead of the raw bytes of the std::function member.
void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class ConnectTest : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectTest, ConnectsOnlyToAnIntactStoreAndNeverChangesTheFile) {
  const ConnectCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("kv.dit");
  c.make(path);
  // The file's existence, its bytes and the folder's listing are taken before Connect, so the
  // checks after it can tell whether anything was created, written or left beside the file.
  const bool existed = std::filesystem::exists(path);
  const std::string before = testing::ReadBytes(path);
  const auto entriesBefore = dir.Entries();

  {
    // The inner scope destroys the store before the final checks. Whatever its destructor does to
    // the file is therefore included in the comparison.
    LinkStore store;
    EXPECT_EQ(store.Connect(path, c.password), c.connects);
    EXPECT_EQ(store.IsConnected(), c.connects);
    EXPECT_EQ(store.AttachRecordSet(), c.connects);
    // A refused connection must leave an error text and must refuse queries as well.
    if (!c.connects) {
      EXPECT_FALSE(store.LastError().empty());
      EXPECT_FALSE(store.Open(sql::SelectCategories()));
    } else {
      ASSERT_TRUE(store.Open(sql::SelectCategories()));
      // MakeStore inserts exactly one category, and both plain-file cases insert one row into 分类表,
      // so every connecting case counts 1.
      EXPECT_EQ(store.RecordCount(), 1);
    }
  }

  // For the MissingFile case this proves that a refused Connect did not create an empty store at
  // the path.
  EXPECT_EQ(std::filesystem::exists(path), existed) << "a missing store must not be created";
  EXPECT_EQ(testing::ReadBytes(path), before);
  EXPECT_EQ(dir.Entries(), entriesBefore) << "no journal or other file left behind";
}

// Only RightPassword and the plain file opened with an empty password are expected to connect.
// Every damaged, foreign or wrongly keyed file must be refused.
const ConnectCase kConnectCases[] = {
    {"RightPassword", MakeStore, kStorePassword, true},
    {"MissingFile", [](const std::string&) {}, kStorePassword, false},
    {"WrongPassword", MakeStore, "640372959", false},
    {"EmptyPasswordOnEncryptedStore", MakeStore, "", false},
    {"RandomBytes",
     [](const std::string& path) {
       // The fixed seed 7 makes the 8192 random bytes the same on every run, so a failure
       // reproduces.
       std::mt19937 random(7);
       std::string bytes(8192, '\0');
       for (char& b : bytes) b = static_cast<char>(random());
       testing::WriteBytes(path, bytes);
     },
     kStorePassword, false},
    {"EmptyFile", [](const std::string& path) { testing::WriteBytes(path, ""); }, kStorePassword, false},
    {"TruncatedToHalf",
     [](const std::string& path) {
       MakeStore(path);
       Truncate(path, std::filesystem::file_size(path) / 2);
     },
     kStorePassword, false},
    {"TruncatedInsideLastPage",
     [](const std::string& path) {
       MakeStore(path);
       // Cutting only 100 bytes leaves all but the end of the last page, so Connect must notice
       // even a small loss.
       Truncate(path, std::filesystem::file_size(path) - 100);
     },
     kStorePassword, false},
    {"PlainSqliteFile",
     [](const std::string& path) {
       // A RawDatabase with an empty password writes an unencrypted file that holds only 分类表 with
       // one row.
       testing::RawDatabase db(path, "");
       db.Exec("CREATE TABLE 分类表 (分类名 TEXT); INSERT INTO 分类表 VALUES ('常用')");
     },
     kStorePassword, false},
    // An empty password is how benchmarks open a plain copy.
    {"PlainSqliteFileWithEmptyPassword",
     [](const std::string& path) {
       testing::RawDatabase db(path, "");
       db.Exec("CREATE TABLE 分类表 (分类名 TEXT); INSERT INTO 分类表 VALUES ('常用')");
     },
     "", true},
};

// Each case's name becomes the test's suffix, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Files, ConnectTest, ::testing::ValuesIn(kConnectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectTest, DirectoryIsNoStore) {
  TempDir dir;
  LinkStore store;
  // Connect must refuse a path that names a directory instead of a file.
  EXPECT_FALSE(store.Connect(dir.path().string(), kStorePassword));
}

TEST(CreateStoreTest, RefusesAnExistingFile) {
  TempDir dir;
  const std::string path = dir.File("kv.dit");
  testing::WriteBytes(path, "not a store");
  // CreateStore must refuse any existing file, and the second check shows its bytes stay as they
  // were.
  EXPECT_FALSE(CreateStore(path, kStorePassword));
  EXPECT_EQ(testing::ReadBytes(path), "not a store");
}

TEST(CreateStoreTest, MakesAnEncryptedStoreWithTheThreeEmptyTables) {
  TempDir dir;
  const std::string path = dir.File("kv.dit");
  ASSERT_TRUE(CreateStore(path, kStorePassword));
  // rfind with position 0 tests only for the prefix. Any result other than 0 means the file does
  // not begin with SQLite's plain header text.
  EXPECT_NE(testing::ReadBytes(path).rfind("SQLite format 3", 0), 0u) << "the file must be encrypted";

  LinkStore store;
  ASSERT_TRUE(store.Connect(path, kStorePassword));
  ASSERT_TRUE(store.AttachRecordSet());
  // Each of the three queries must open and return no rows, which shows the three tables exist on
  // a fresh store and are empty.
  for (const auto& query : {sql::SelectCategories(), sql::SelectSectionsOrdered("常用"),
                            sql::SelectItemsOrdered("常用", "网站")}) {
    ASSERT_TRUE(store.Open(query)) << query.sql;
    EXPECT_EQ(store.RecordCount(), 0);
  }
}

}  // namespace
}  // namespace marvolt::store
