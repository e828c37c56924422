// Converting a store left by the Windows program (a Jet 4 file, written by
// the tests' own Jet writer and read by the real libmdb) into the program's
// own keyed store: every value as the writer wrote it, and a failure that
// leaves the folder exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "jet_store_samples.h"
#include "jet_writer.h"
#include "store/jet_import.h"
#include "store/link_store.h"
#include "store/schema_upgrade.h"
#include "store_test.h"

namespace marvolt::store {
namespace {

namespace fs = std::filesystem;
using testing::kStorePassword;
using testing::RawDatabase;
using testing::ReadBytes;
using testing::Rows;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using Tables = std::vector<testing::JetTable>;

// Writes the tables as a Jet file at path. On failure, the writer's error text is shown with the
// failed assertion.
void WriteJet(const std::string& path, const Tables& tables, const testing::JetWriteOptions& options = {}) {
  std::string error;
  ASSERT_TRUE(testing::WriteJetFile(path, tables, options, &error)) << error;
}

// With no argument, the default is the tests' Jet store password.
testing::JetWriteOptions WithPassword(const std::string& password = testing::kJetStorePassword) {
  testing::JetWriteOptions options;
  options.password = password;
  return options;
}

// The rows the writer wrote, as the store must hold them: NULL where the
// writer left a value out (also past the end of a shorter row), Short
// values as integers, everything else as text.
Rows Expected(const testing::JetTable& table) {
  // Each cell is tagged by column type, padding short rows with NULL. For example, columns (kText,
  // kInteger) with row {"a"} give {"t:a", "NULL"}, and with row {"a", "5"} give {"t:a", "i:5"}.
  Rows rows;
  for (const testing::JetRow& row : table.rows) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const testing::JetValue value = i < row.size() ? row[i] : std::nullopt;
      if (!value) {
        cells.emplace_back("NULL");
      } else if (table.columns[i].type == testing::JetType::kInteger ||
                 table.columns[i].type == testing::JetType::kLongInteger) {
        cells.push_back("i:" + *value);
      } else {
        cells.push_back("t:" + *value);
      }
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// Opens the converted store with the program's key and reads rows by rowid, so they come in
// insertion order and compare directly with the writer's rows.
Rows Stored(const std::string& path, const std::string& table) {
  RawDatabase db(path, kStorePassword);
  return db.Query("select * from " + table + " order by rowid");
}

// Column name and declared type of a stored table.
std::vector<std::string> StoredColumns(const std::string& path, const std::string& table) {
  RawDatabase db(path, kStorePassword);
  std::vector<std::string> columns;
  // Rows come as "t:<text>".
  for (const auto& row : db.Query("pragma table_info(" + table + ")")) {
    columns.push_back(row[1].substr(2) + " " + row[2].substr(2));
  }
  return columns;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const testing::TempDir& dir) {
  std::map<std::string, std::string> files;
  // Maps every file name to its bytes. Comparing two snapshots catches a file added, removed or
  // changed.
  for (const std::string& name : dir.Entries()) files[name] = ReadBytes(dir.File(name));
  return files;
}

class JetImportTest : public ::testing::Test {
 protected:
  std::string Store() const { return dir_.File("kv.dit"); }

  // Plans over the whole folder, which chooses kv.dit or a template as the source, then converts
  // with the program's store key.
  JetImportResult Import() { return ImportJetStore(PlanJetImport(dir_.path().string()), kStorePassword); }

  // Converts Files/kv.dit written from the tables and checks every row.
  void ImportAndCompare(const Tables& tables, const testing::JetWriteOptions& options) {
    WriteJet(Store(), tables, options);
    // The Jet bytes are kept before conversion, to check that the copy under kv.dit.jet is byte
    // for byte the original.
    const std::string original = ReadBytes(Store());
    const JetImportResult result = Import();
    ASSERT_TRUE(result.ok) << result.cause;
    std::int64_t rows = 0;
    for (const testing::JetTable& table : tables) {
      EXPECT_EQ(Stored(Store(), table.name), Expected(table)) << table.name;
      // The rows reported by the import must equal the sum over all written tables.
      rows += static_cast<std::int64_t>(table.rows.size());
    }
    EXPECT_EQ(result.rows, rows);
    EXPECT_EQ(result.keptAs, dir_.File("kv.dit.jet"));
    EXPECT_EQ(ReadBytes(dir_.File("kv.dit.jet")), original);
    // After success, the folder holds only the new store and the kept Jet original. No temporary
    // or journal file is left behind.
    EXPECT_THAT(dir_.Entries(), ElementsAre("kv.dit", "kv.dit.jet"));
  }

  testing::TempDir dir_;
};

TEST_F(JetImportTest, CurrentStoreKeepsEveryValueNullAndEmptyText) {
  const Tables tables = testing::JetStoreTables(testing::JetStoreSchema::kCurrent);
  ImportAndCompare(tables, WithPassword());
  EXPECT_THAT(StoredColumns(Store(), "项目表"), ElementsAre("分类名 TEXT", "栏目名 TEXT", "项目名 TEXT", "项目路径 TEXT",
                                                            "项目备注 TEXT", "位置标识 SMALLINT"));
  EXPECT_THAT(StoredColumns(Store(), "栏目表"), ElementsAre("分类名 TEXT", "栏目名 TEXT", "位置标识 SMALLINT"));
  EXPECT_THAT(StoredColumns(Store(), "分类表"), ElementsAre("分类名 TEXT"));

  // The program's own store: its key opens it, and it reads as any store.
  LinkStore store;
  ASSERT_TRUE(store.Connect(Store(), kStorePassword)) << store.LastError();
  ASSERT_TRUE(store.AttachRecordSet());
  // This row is looked up by name to check that a negative position stays -1 and an empty path
  // reads back as empty text.
  ASSERT_TRUE(store.Open({"select * from 项目表 where 项目名=?", {std::string("日语五十音")}}));
  EXPECT_EQ(store.ReadInteger("位置标识"), -1);
  EXPECT_EQ(store.ReadText("项目路径"), "");
  LinkStore unkeyed;
  // Without the key the store must not open, which shows the conversion wrote an encrypted store.
  EXPECT_FALSE(unkeyed.Connect(Store(), ""));
}

TEST_F(JetImportTest, OldStoreConvertsAndTheUpgradeThenAddsNotesAndPositions) {
  const Tables tables = testing::JetStoreTables(testing::JetStoreSchema::kOld);
  ImportAndCompare(tables, WithPassword());
  EXPECT_THAT(StoredColumns(Store(), "项目表"),
              ElementsAre("分类名 TEXT", "栏目名 TEXT", "项目名 TEXT", "项目路径 TEXT"));

  LinkStore store;
  ASSERT_TRUE(store.Connect(Store(), kStorePassword));
  // The upgrade adds 项目备注 and 位置标识 to the old 项目表 and fills them with NULL on existing rows. That
  // is why two "NULL" cells are appended to every expected row below.
  UpgradeSchema(store);
  EXPECT_THAT(StoredColumns(Store(), "项目表"), ElementsAre("分类名 TEXT", "栏目名 TEXT", "项目名 TEXT", "项目路径 TEXT",
                                                            "项目备注 TEXT", "位置标识 SMALLINT"));
  EXPECT_THAT(StoredColumns(Store(), "栏目表"), ElementsAre("分类名 TEXT", "栏目名 TEXT", "位置标识 SMALLINT"));
  Rows items = Expected(tables[2]);
  for (auto& row : items) row.insert(row.end(), {"NULL", "NULL"});
  EXPECT_EQ(Stored(Store(), "项目表"), items);
}

// Names that would end a quoted literal early, or try to run a statement of
// their own, are only values; so are texts that look like numbers.
TEST_F(JetImportTest, QuotesAndStatementTextInValuesAreStoredAsTheyAre) {
  // Short helpers for nullable text and memo columns, used to build tables by hand.
  const auto text = [](const char* name) { return testing::JetColumn{name, testing::JetType::kText, 255, true}; };
  const auto memo = [](const char* name) { return testing::JetColumn{name, testing::JetType::kMemo, 0, true}; };
  // Quotes, a statement-like name, "1e5", "007" and the text "NULL" must all come back as text.
  // Expected turns the text "NULL" into "t:NULL", which differs from a real NULL cell.
  const Tables tables = {
      {"分类表", {text("分类名")}, {{"O'Reilly 的书"}, {"\"引号\""}, {"'); DROP TABLE 项目表; --"}}},
      {"栏目表", {text("分类名"), text("栏目名")}, {{"O'Reilly 的书", "it's"}}},
      {"项目表",
       {text("分类名"), text("栏目名"), memo("项目名"), memo("项目路径"), memo("项目备注")},
       {{"O'Reilly 的书", "it's", "Bob's page", "https://example.com/?q='x'&y=\"z\"", "1e5"},
        {"O'Reilly 的书", "it's", "''", "007", "NULL"}}},
  };
  // Empty options write the file without a database password.
  ImportAndCompare(tables, {});
}

// The database password in the header asks for nothing: any, or none.
TEST_F(JetImportTest, AnyDatabasePasswordConverts) {
  for (const char* password : {"", "640372958", "另一个密码"}) {
    SCOPED_TRACE(password);
    // The folder is emptied each round. Otherwise the previous round's kv.dit.jet would push the
    // kept copy to another name, and the check for exactly two files would fail.
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    ImportAndCompare(testing::JetStoreTables(testing::JetStoreSchema::kCurrent), WithPassword(password));
  }
}

TEST_F(JetImportTest, ProgressCountsEveryRowUpToTheTotal) {
  WriteJet(Store(), testing::JetBenchStoreTables(1000), WithPassword());
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  const JetImportResult result = ImportJetStore(PlanJetImport(dir_.path().string()), kStorePassword,
                                                [&](std::int64_t done, std::int64_t total) {
                                                  reports.emplace_back(done, total);
                                                });
  ASSERT_TRUE(result.ok) << result.cause;
  // The total is the sum of the rows of the three bench tables, the items being the 1000
  // requested.
  const std::int64_t all = 3 + 30 + 1000;
  EXPECT_EQ(result.rows, all);
  // At least five reports are required. The first must be (0, total) and the last (total, total),
  // and since is_sorted compares pairs by done first, done may never go back.
  ASSERT_GE(reports.size(), 5u);
  EXPECT_EQ(reports.front(), std::make_pair(std::int64_t{0}, all));
  EXPECT_EQ(reports.back(), std::make_pair(all, all));
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_EQ(Stored(Store(), "项目表"), Expected(testing::JetBenchStoreTables(1000)[2]));
}

// Every way the file can be unreadable: a cause for the user, and not one
// byte of the folder changed (no new store, no kept copy, no leftovers).
TEST_F(JetImportTest, UnreadableFileChangesNothingAndSaysWhy) {
  struct Case {
    const char* name;
    testing::JetDamage damage;
    std::string damagedTable;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"broken definition", testing::JetDamage::kBrokenTableDefinition, "项目表", "项目表"},
      {"broken catalogue", testing::JetDamage::kBrokenCatalog, "", "目录"},
      {"truncated items", testing::JetDamage::kTruncated, "项目表", "已损坏"},
      {"truncated sections", testing::JetDamage::kTruncated, "栏目表", "已损坏"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder holding only its own damaged file.
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    testing::JetWriteOptions options = WithPassword();
    options.damage = c.damage;
    options.damagedTable = c.damagedTable;
    // The damage options tell the writer which table, if any, to corrupt and how. DamagedTable is
    // empty for the catalogue case.
    WriteJet(Store(), testing::JetStoreTables(testing::JetStoreSchema::kCurrent), options);
    const auto before = Snapshot(dir_);
    const JetImportResult result = Import();
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.cause, HasSubstr(c.cause));
    // The whole folder must be byte for byte as before the failed import.
    EXPECT_EQ(Snapshot(dir_), before);
  }
}

// What the header says decides; only Jet 4 converts.
TEST_F(JetImportTest, HeaderVersionDecides) {
  struct Case {
    unsigned char version;
    JetFormat format;
    const char* cause;
  };
  // Only the value of the version byte changes between the two cases. The folder needs no reset,
  // because a failing import leaves kv.dit alone and WriteJet rewrites it.
  for (const Case& c : {Case{0x00, JetFormat::kJet3, "Jet 3"}, Case{0x7F, JetFormat::kOther, "版本无法识别"}}) {
    SCOPED_TRACE(int(c.version));
    WriteJet(Store(), testing::JetStoreTables(testing::JetStoreSchema::kCurrent));
    std::string bytes = ReadBytes(Store());
    // Overwrites the byte at offset 0x14 with the case's version, keeping the rest of the file as
    // written.
    bytes[0x14] = static_cast<char>(c.version);
    testing::WriteBytes(Store(), bytes);
    // DetectJetFormat must report the same format the planned import then refuses.
    EXPECT_EQ(DetectJetFormat(Store()), c.format);
    const auto before = Snapshot(dir_);
    const JetImportResult result = Import();
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.cause, HasSubstr(c.cause));
    EXPECT_EQ(Snapshot(dir_), before);
  }
}

TEST_F(JetImportTest, MissingTableOrColumnIsNamed) {
  const auto text = [](const char* name) { return testing::JetColumn{name, testing::JetType::kText, 255, true}; };
  const testing::JetTable categories{"分类表", {text("分类名")}, {{"常用"}}};
  const testing::JetTable sections{"栏目表", {text("分类名"), text("栏目名")}, {}};
  const testing::JetTable items{"项目表", {text("分类名"), text("栏目名"), text("项目名"), text("项目路径")}, {}};
  const testing::JetTable itemsWithoutPath{"项目表", {text("分类名"), text("栏目名"), text("项目名")}, {}};
  struct Case {
    const char* name;
    Tables tables;
    const char* cause;
  };
  // Each case drops a table, or the 项目路径 column, and the cause must name what is missing. As
  // above, the folder needs no reset between cases because each import fails without changing it.
  const std::vector<Case> cases = {
      {"no items", {categories, sections}, "项目表"},
      {"no categories", {sections, items}, "分类表"},
      {"no address column", {categories, sections, itemsWithoutPath}, "项目路径"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteJet(Store(), c.tables);
    const auto before = Snapshot(dir_);
    const JetImportResult result = Import();
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.cause, HasSubstr(c.cause));
    EXPECT_EQ(Snapshot(dir_), before);
  }
}

// An earlier kept original is never written over: the next free number.
TEST_F(JetImportTest, KeptOriginalTakesTheNextFreeName) {
  // The first two kept-copy names are already taken, so the conversion must pick the next number.
  testing::WriteBytes(dir_.File("kv.dit.jet"), "first");
  testing::WriteBytes(dir_.File("kv.dit.jet.1"), "second");
  WriteJet(Store(), testing::JetStoreTables(testing::JetStoreSchema::kOld), WithPassword());
  const std::string original = ReadBytes(Store());
  const JetImportResult result = Import();
  ASSERT_TRUE(result.ok) << result.cause;
  EXPECT_EQ(result.keptAs, dir_.File("kv.dit.jet.2"));
  EXPECT_EQ(ReadBytes(dir_.File("kv.dit.jet")), "first");
  EXPECT_EQ(ReadBytes(dir_.File("kv.dit.jet.1")), "second");
  EXPECT_EQ(ReadBytes(dir_.File("kv.dit.jet.2")), original);
  // Once converted, kv.dit is no longer detected as any Jet format.
  EXPECT_EQ(DetectJetFormat(Store()), JetFormat::kNone);
}

// The Windows program's template: converted straight into kv.dit, itself
// left as it is.
TEST_F(JetImportTest, JetTemplateBecomesTheStoreAndStaysAsItIs) {
  const Tables tables = testing::JetStoreTables(testing::JetStoreSchema::kCurrent);
  // Only kv.bak exists, and it is a Jet file, so the plan must take the template as the source.
  WriteJet(dir_.File("kv.bak"), tables, WithPassword());
  const std::string template_ = ReadBytes(dir_.File("kv.bak"));
  const JetImportPlan plan = PlanJetImport(dir_.path().string());
  EXPECT_EQ(plan.source, JetImportPlan::Source::kTemplate);
  const JetImportResult result = ImportJetStore(plan, kStorePassword);
  ASSERT_TRUE(result.ok) << result.cause;
  // A template conversion keeps no copy, since the template itself stays in place unchanged.
  EXPECT_THAT(result.keptAs, IsEmpty());
  EXPECT_EQ(ReadBytes(dir_.File("kv.bak")), template_);
  EXPECT_THAT(dir_.Entries(), ElementsAre("kv.bak", "kv.dit"));
  for (const testing::JetTable& table : tables) EXPECT_EQ(Stored(Store(), table.name), Expected(table));
}

TEST_F(JetImportTest, PlanConvertsOnlyJetFiles) {
  struct Case {
    const char* name;
    bool store;     // kv.dit: a store
    bool jetStore;  // kv.dit: a Jet file
    bool jetTemplate;
    bool storeTemplate;
    JetImportPlan::Source source;
  };
  using Source = JetImportPlan::Source;
  // A real store in kv.dit means no conversion, even beside a Jet template. A Jet kv.dit is
  // converted even beside a store template. A non-Jet template alone gives nothing.
  const std::vector<Case> cases = {
      {"nothing", false, false, false, false, Source::kNone},
      {"a store", true, false, true, false, Source::kNone},
      {"a Jet store", false, true, false, true, Source::kStore},
      {"a Jet template", false, false, true, false, Source::kTemplate},
      {"a store template", false, false, false, true, Source::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    const Tables jet = testing::JetStoreTables(testing::JetStoreSchema::kOld);
    if (c.store) {
      ASSERT_TRUE(testing::WriteStore(Store(), {}));
    }
    if (c.jetStore) WriteJet(Store(), jet);
    if (c.jetTemplate) WriteJet(dir_.File("kv.bak"), jet);
    if (c.storeTemplate) {
      ASSERT_TRUE(testing::WriteStore(dir_.File("kv.bak"), {}));
    }
    EXPECT_EQ(PlanJetImport(dir_.path().string()).source, c.source);
  }
}

TEST_F(JetImportTest, DetectsNothingInShortOrOtherFiles) {
  // The explicit length 14 keeps the zero bytes inside the literal, which a plain char pointer
  // constructor would stop at. None of the three contents may be detected as Jet.
  for (const std::string& bytes : {std::string(), std::string("\0\1\0\0Standard Jet", 14), std::string(4096, 'x')}) {
    testing::WriteBytes(Store(), bytes);
    EXPECT_EQ(DetectJetFormat(Store()), JetFormat::kNone);
  }
  // A missing file is reported as no format rather than as an error.
  EXPECT_EQ(DetectJetFormat(dir_.File("missing")), JetFormat::kNone);
}

// A conversion cut short by the end of the process leaves its temporary
// file; the next start converts anew.
TEST_F(JetImportTest, LeftoverOfAnEarlierConversionIsReplaced) {
  // The leftovers of a cut-short conversion share the temporary name. After a fresh import, the
  // folder must hold neither of them.
  testing::WriteBytes(dir_.File("kv.dit.converting"), "half a store");
  testing::WriteBytes(dir_.File("kv.dit.converting-journal"), "its journal");
  WriteJet(Store(), testing::JetStoreTables(testing::JetStoreSchema::kOld));
  const JetImportResult result = Import();
  ASSERT_TRUE(result.ok) << result.cause;
  EXPECT_THAT(dir_.Entries(), ElementsAre("kv.dit", "kv.dit.jet"));
}

// A store that cannot be written (a file where the temporary file goes)
// fails before anything is moved.
TEST_F(JetImportTest, UnwritableFolderChangesNothing) {
  WriteJet(Store(), testing::JetStoreTables(testing::JetStoreSchema::kOld));
  // A non-empty directory stands where the temporary file would go, so creating the temporary
  // store fails.
  fs::create_directory(dir_.File("kv.dit.converting"));
  testing::WriteBytes(dir_.File("kv.dit.converting") + "/inside", "x");
  const JetImportResult result = Import();
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.cause, Not(IsEmpty()));
  // Failing before any move leaves kv.dit still Jet 4, creates no kept copy and leaves the
  // directory's contents untouched.
  EXPECT_EQ(DetectJetFormat(Store()), JetFormat::kJet4);
  EXPECT_FALSE(fs::exists(dir_.File("kv.dit.jet")));
  EXPECT_EQ(ReadBytes(dir_.File("kv.dit.converting") + "/inside"), "x");
}

}  // namespace
}  // namespace marvolt::store
