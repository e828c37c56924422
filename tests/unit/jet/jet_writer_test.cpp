// The Jet writer's files, read back with the real libmdb and mdbtools' tools.
#include "jet_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "jet_store_samples.h"
#include "mdb_read_back.h"
#include "temp_folder.h"

namespace marvolt::testing {
namespace {

// The Jet 4 page size in bytes; whole files must be a multiple of it, and the truncated file must
// not be.
constexpr std::size_t kPage = 4096;

// The whole file as raw bytes, for checking the header.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard output of a command, and its exit status.
std::pair<std::string, int> RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {out, -1};
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  // The exit code, or -1 when the command did not exit normally; a pipe that failed to open also
  // gives -1.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// nullptr when no table has that name.
const JetTable* Find(const std::vector<JetTable>& tables, const std::string& name) {
  for (const JetTable& table : tables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

class JetWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

  // The path is returned even when writing fails, with the writer's error text in the failure
  // message; name lets one test keep several files side by side.
  std::filesystem::path Write(const std::vector<JetTable>& tables, const JetWriteOptions& options = {},
                              const std::string& name = "kv.dit") {
    const auto path = dir_.path() / name;
    std::string error;
    EXPECT_TRUE(WriteJetFile(path, tables, options, &error)) << error;
    return path;
  }

  // Every table reads back with its columns, types and values, NULLs included.
  void ExpectReadsBack(MdbHandle* mdb, const std::vector<JetTable>& tables) {
    for (const JetTable& table : tables) {
      SCOPED_TRACE(table.name);
      const auto back = ReadTable(mdb, table.name);
      ASSERT_TRUE(back);
      ASSERT_EQ(back->columns.size(), table.columns.size());
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        EXPECT_EQ(back->columns[c], table.columns[c].name);
        // The cast means each JetType value must equal libmdb's number for that column type.
        EXPECT_EQ(back->types[c], static_cast<int>(table.columns[c].type));
      }
      // The row count stored in the table definition must match the rows written, apart from the
      // rows actually read.
      EXPECT_EQ(back->declaredRows, table.rows.size());
      ASSERT_EQ(back->rows.size(), table.rows.size());
      for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // Widened pads the written row with NULLs, so a row shorter than the columns must read
        // back with NULL in the missing places.
        EXPECT_EQ(back->rows[r], Widened(table.rows[r], table.columns.size())) << "row " << r + 1;
      }
    }
  }

  TempFolder dir_;
};

// ---- the organizer's store as the Windows program left it ----

class JetStoreSampleTest : public JetWriterTest, public ::testing::WithParamInterface<JetStoreSchema> {};

// Runs once for each schema, with the store's password set.
TEST_P(JetStoreSampleTest, EveryTableReadsBackWithNullsAndChineseText) {
  const auto tables = JetStoreTables(GetParam());
  JetWriteOptions options;
  options.password = kJetStorePassword;
  const MdbPtr mdb = OpenMdb(Write(tables, options));
  ASSERT_TRUE(mdb);
  EXPECT_EQ(mdb->f->jet_version, static_cast<guint32>(MDB_VER_JET4));
  // Exactly these three user tables, in catalogue order.
  EXPECT_EQ(UserTables(mdb.get()), (std::vector<std::string>{"分类表", "栏目表", "项目表"}));
  ExpectReadsBack(mdb.get(), tables);
}

INSTANTIATE_TEST_SUITE_P(Schemas, JetStoreSampleTest,
                         ::testing::Values(JetStoreSchema::kCurrent, JetStoreSchema::kOld));

TEST_F(JetWriterTest, CurrentSampleHoldsEveryMemoAndTextForm) {
  const MdbPtr mdb = OpenMdb(Write(JetStoreTables(JetStoreSchema::kCurrent)));
  ASSERT_TRUE(mdb);
  const auto items = ReadTable(mdb.get(), "项目表");
  ASSERT_TRUE(items);
  // Each of the three memo forms occurs at least once in the sample's item table: 0x80 inline,
  // 0x40 on one long-value page, 0x00 chained.
  for (const std::uint32_t flag : {0x80u, 0x40u, 0x00u}) {
    EXPECT_NE(std::count(items->memoFlags.begin(), items->memoFlags.end(), flag), 0) << "memo form " << flag;
  }
  // Items older than the upgrade's columns have no note and no position.
  const JetRow& oldItem = items->rows[7];
  EXPECT_EQ(oldItem[2], JetValue("记事本"));
  EXPECT_EQ(oldItem[4], std::nullopt);
  EXPECT_EQ(oldItem[5], std::nullopt);
  // An empty note stays a value, apart from NULL.
  EXPECT_EQ(items->rows[2][4], JetValue(""));
  EXPECT_EQ(items->rows[1][4], std::nullopt);
}

// ---- values ----

TEST_F(JetWriterTest, MemosInlineOnOnePageOrChainedReadBackWhole) {
  struct Case {
    std::string value;
    std::uint32_t flag;
  };
  const std::string han = "汉";  // stays two bytes a character: no compression gain
  // The bounds traced at two bytes a character: 32 × 2 = 64 stays in the row, 33 × 2 = 66 leaves
  // it; 2,038 × 2 = 4,076 fits one long-value row, 2,039 × 2 = 4,078 needs two; the last value is
  // 8 characters × 2 bytes × 5,000 = 80,000 bytes.
  const std::vector<Case> cases = {
      {"a", 0x80},
      {Repeat(han, 32), 0x80},             // 64 bytes: still in the row
      {Repeat(han, 33), 0x40},             // 66 bytes: its own long-value row
      {Repeat("abcd", 256), 0x40},         // 1,024 characters: compressed to 1,026 bytes
      {Repeat("abcd", 256) + "e", 0x40},   // 1,025 characters: too long to compress
      {Repeat(han, 2038), 0x40},           // 4,076 bytes: the most one long-value row takes
      {Repeat(han, 2039), 0x00},           // 4,078 bytes: two chained rows
      {Repeat("第一页，第二页。", 5000), 0x00},  // 80,000 bytes over twenty pages
  };
  JetTable table{"备忘", {{"序号", JetType::kLongInteger}, {"内容", JetType::kMemo}}, {}};
  // Row i holds i in its first column, so rows stay in case order for the comparison below.
  for (std::size_t i = 0; i < cases.size(); ++i) table.rows.push_back({std::to_string(i), cases[i].value});
  const MdbPtr mdb = OpenMdb(Write({table}));
  ASSERT_TRUE(mdb);
  // 1 << 20 is 1,048,576 bytes, above the 80,000-byte case, so no value is cut.
  mdb_set_bind_size(mdb.get(), 1 << 20);  // libmdb cuts a bound value at the bind size
  const auto back = ReadTable(mdb.get(), "备忘");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->rows.size(), cases.size());
  // One flag per non-NULL memo; every case has a value, so the counts match.
  ASSERT_EQ(back->memoFlags.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(back->rows[i][1], JetValue(cases[i].value)) << "case " << i;
    EXPECT_EQ(back->memoFlags[i], cases[i].flag) << "case " << i;
  }
}

TEST_F(JetWriterTest, TextKeepsEveryCharacterCompressedOrNot) {
  struct Case {
    std::string value;
    bool compressedColumn;
    bool packed;  // whether the stored form is the compressed one
  };
  const std::vector<Case> cases = {
      {"hello world", true, true},
      {"hello world", false, false},
      {"Bing 国际版", true, true},         // switches between one and two bytes
      {"国际版", true, false},             // compression would not shorten it
      {"Lesson 一: listen", true, false},  // U+4E00's zero low byte would read as a switch
      {"Ā is U+0100, abc", true, false},
      {"café au lait", true, true},        // é is below U+0100: one byte
      {Repeat("汉", 255), true, false},    // the column's most characters
      {Repeat("x", 255), true, true},
  };
  // The two tables differ only in the column's fourth field, the one compressedColumn selects.
  JetTable plain{"纯文本", {{"文本", JetType::kText, 255, false}}, {}};
  JetTable packed{"压缩文本", {{"文本", JetType::kText, 255, true}}, {}};
  // Each case goes to the plain or the packed table by its flag, keeping its order within that
  // table.
  for (const Case& c : cases) (c.compressedColumn ? packed : plain).rows.push_back({c.value});
  const MdbPtr mdb = OpenMdb(Write({plain, packed}));
  ASSERT_TRUE(mdb);
  for (const JetTable* table : {&plain, &packed}) {
    const auto back = ReadTable(mdb.get(), table->name);
    ASSERT_TRUE(back);
    std::vector<bool> expectedForms;
    for (const Case& c : cases) {
      // Rebuilds, per table, the expected forms of just the cases sent there, in the same order.
      if (c.compressedColumn == (table == &packed)) expectedForms.push_back(c.packed);
    }
    // No widening needed: every row holds its one value.
    EXPECT_EQ(back->rows, table->rows) << table->name;
    EXPECT_EQ(back->textPacked, expectedForms) << table->name;
  }
}

TEST_F(JetWriterTest, IntegersKeepTheirRangeAndNulls) {
  // Both ends of the 16- and 32-bit signed ranges, zero, -1, NULL in each column and an empty
  // text, which must stay apart from NULL.
  JetTable table{"数字",
                 {{"短整数", JetType::kInteger}, {"长整数", JetType::kLongInteger}, {"说明", JetType::kText}},
                 {
                     {"-32768", "-2147483648", "最小"},
                     {"32767", "2147483647", "最大"},
                     {"0", "0", std::nullopt},
                     {std::nullopt, std::nullopt, ""},
                     {"-1", "-1", "负一"},
                     {"7"},  // written before 长整数 and 说明 were added
                 }};
  const MdbPtr mdb = OpenMdb(Write({table}));
  ASSERT_TRUE(mdb);
  ExpectReadsBack(mdb.get(), {table});
}

TEST_F(JetWriterTest, RefusesWhatJetCannotHold) {
  // A compressed text column of at most 10 characters, so 11 characters are refused.
  const JetColumn text{"文本", JetType::kText, 10, true};
  const JetColumn shortColumn{"短整数", JetType::kInteger};
  struct Case {
    const char* what;
    std::vector<JetTable> tables;
    JetWriteOptions options;
  };
  JetWriteOptions longPassword;
  // 21 characters, one more than the 20-character password accepted in the header test.
  longPassword.password = Repeat("密", 21);
  JetWriteOptions unknownDamage;
  unknownDamage.damage = JetDamage::kBrokenTableDefinition;
  // Damage aimed at a table that is not among those written.
  unknownDamage.damagedTable = "没有的表";
  const std::vector<Case> cases = {
      {"short out of range", {{"表", {shortColumn}, {{"32768"}}}}, {}},
      {"integer with letters", {{"表", {shortColumn}, {{"12a"}}}}, {}},
      {"empty integer", {{"表", {shortColumn}, {{""}}}}, {}},
      {"text too long", {{"表", {text}, {{Repeat("长", 11)}}}}, {}},
      {"text not UTF-8", {{"表", {text}, {{"\xC3("}}}}, {}},
      {"more values than columns", {{"表", {text}, {{"一", "二"}}}}, {}},
      {"column twice", {{"表", {text, text}, {}}}, {}},
      {"table twice", {{"表", {text}, {}}, {"表", {text}, {}}}, {}},
      {"table without a name", {{"", {text}, {}}}, {}},
      {"table without columns", {{"表", {}, {}}}, {}},
      {"text column of 256 characters", {{"表", {{"文本", JetType::kText, 256, true}}, {}}}, {}},
      {"password of 21 characters", {{"表", {text}, {}}}, longPassword},
      {"damage to an unknown table", {{"表", {text}, {{"一"}}}}, unknownDamage},
  };
  // Each case writes to the same path; a refusal must give an error text and leave no file there.
  for (const Case& c : cases) {
    const auto path = dir_.path() / "refused.dit";
    std::string error;
    EXPECT_FALSE(WriteJetFile(path, c.tables, c.options, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
  }
}

// ---- size ----

TEST_F(JetWriterTest, TenThousandItemsSpanManyDataPages) {
  const auto tables = JetBenchStoreTables(10000);
  const auto path = Write(tables, {});
  // More than 200 pages of 4,096 bytes, that is over 819,200 bytes.
  EXPECT_GT(std::filesystem::file_size(path) / kPage, 200u);
  const MdbPtr mdb = OpenMdb(path);
  ASSERT_TRUE(mdb);
  ExpectReadsBack(mdb.get(), tables);
}

TEST_F(JetWriterTest, TableBeyondAnInlineUsageMapReadsThroughBitmapPages) {
  // One row a page: four full columns of Chinese text are 2,040 bytes.
  JetTable table{"宽表", {{"序号", JetType::kLongInteger}}, {}};
  for (int c = 0; c < 4; ++c) table.columns.push_back({"列" + std::to_string(c), JetType::kText, 255, true});
  // 600 rows, one to a page, need 600 data pages, which the test expects to push the usage map
  // into bitmap pages.
  for (int r = 0; r < 600; ++r) {
    JetRow row{std::to_string(r)};
    // The two characters alternate between columns.
    for (int c = 0; c < 4; ++c) row.push_back(Repeat(c % 2 ? "宽" : "表", 255));
    table.rows.push_back(std::move(row));
  }
  const MdbPtr mdb = OpenMdb(Write({table}));
  ASSERT_TRUE(mdb);
  const MdbTablePtr definition = OpenTable(mdb.get(), "宽表");
  ASSERT_TRUE(definition);
  EXPECT_EQ(definition->usage_map[0], 1);  // a map of bitmap pages
  ExpectReadsBack(mdb.get(), {table});
}

// ---- the header ----

TEST_F(JetWriterTest, HeaderCarriesTheMaskedPassword) {
  // The store's password, an empty one, a mix of Chinese, a space and ASCII, and 20 characters,
  // the most accepted.
  for (const std::string& password : {std::string(kJetStorePassword), std::string(), std::string("密码 pass"),
                                     Repeat("九", 20)}) {
    JetWriteOptions options;
    options.password = password;
    const auto path = Write({{"表", {{"文本", JetType::kText}}, {{"一"}}}}, options);
    const std::string bytes = FileBytes(path);
    ASSERT_EQ(bytes.size() % kPage, 0u);
    // Bytes 4 to 19 hold the signature with its closing zero byte.
    EXPECT_EQ(bytes.substr(4, 16), std::string("Standard Jet DB\0", 16));
    EXPECT_EQ(bytes[0x14], 1);  // Jet 4
    std::string plain;
    // Each password byte followed by a zero byte; "pass" becomes p, 0, a, 0, s, 0, s, 0. The
    // header must not contain that run.
    for (const char ch : password) plain += std::string{ch, '\0'};
    // Skipped for the empty password: find of an empty string always succeeds at position 0.
    if (!plain.empty()) {
      EXPECT_EQ(bytes.find(plain), std::string::npos) << "the password shows unmasked";
    }

    const MdbPtr mdb = OpenMdb(path);
    ASSERT_TRUE(mdb);
    // A zero key means libmdb does not decrypt pages, so only the password field is masked.
    EXPECT_EQ(mdb->f->db_key, 0u) << "pages must not read as encrypted";
    // libmdb leaves page 0 unmasked in its buffer after opening.
    EXPECT_EQ(JetPasswordFromHeader(mdb->pg_buf), password);
  }
}

TEST_F(JetWriterTest, WritingAgainReplacesTheFile) {
  const JetColumn text{"文本", JetType::kText};
  // Two rows of 200 characters each in one table, written first so a second, smaller write must
  // replace the file rather than add to it.
  Write({{"大表", {text}, {JetRow(1, Repeat("大", 200)), JetRow(1, Repeat("大", 200))}}});
  const auto path = Write({{"小表", {text}, {{"小"}}}});
  const MdbPtr mdb = OpenMdb(path);
  ASSERT_TRUE(mdb);
  EXPECT_EQ(UserTables(mdb.get()), std::vector<std::string>{"小表"});
}

TEST_F(JetWriterTest, UnwritablePlaceIsAnError) {
  // A plain file where the writer expects a folder, so the target path cannot be created.
  std::ofstream(dir_.path() / "file") << "x";
  std::string error;
  EXPECT_FALSE(WriteJetFile(dir_.path() / "file" / "kv.dit", {{"表", {{"文本", JetType::kText}}, {}}}, {}, &error));
  EXPECT_FALSE(error.empty());
}

// ---- damaged files: libmdb refuses them or reads less, never crashes ----

TEST_F(JetWriterTest, DamagedFilesFailToRead) {
  const auto tables = JetStoreTables(JetStoreSchema::kCurrent);
  const JetTable& items = *Find(tables, "项目表");
  const JetTable& categories = *Find(tables, "分类表");
  JetWriteOptions options;
  options.password = kJetStorePassword;
  // The table that table-definition damage and truncation hit.
  options.damagedTable = "项目表";

  options.damage = JetDamage::kBrokenHeader;
  // A broken header makes libmdb refuse to open the file at all.
  EXPECT_FALSE(OpenMdb(Write(tables, options, "header.dit")));

  options.damage = JetDamage::kBrokenCatalog;
  {
    const MdbPtr mdb = OpenMdb(Write(tables, options, "catalog.dit"));
    ASSERT_TRUE(mdb);
    // With the catalog broken the file opens, but no user table is found.
    EXPECT_TRUE(UserTables(mdb.get()).empty());
    EXPECT_FALSE(ReadTable(mdb.get(), "项目表"));
  }

  options.damage = JetDamage::kBrokenTableDefinition;
  {
    const MdbPtr mdb = OpenMdb(Write(tables, options, "definition.dit"));
    ASSERT_TRUE(mdb);
    // With the definition broken all three tables are still listed; only the damaged one fails to
    // read, and another table still reads back whole.
    EXPECT_EQ(UserTables(mdb.get()).size(), 3u);
    EXPECT_FALSE(ReadTable(mdb.get(), "项目表"));
    ExpectReadsBack(mdb.get(), {categories});
  }

  // libmdb reads past the end as zeros: the cut table's rows come back
  // empty. Only the size, no whole number of pages, gives the cut away.
  options.damage = JetDamage::kTruncated;
  {
    const auto path = Write(tables, options, "truncated.dit");
    EXPECT_NE(std::filesystem::file_size(path) % kPage, 0u);
    const MdbPtr mdb = OpenMdb(path);
    ASSERT_TRUE(mdb);
    ExpectReadsBack(mdb.get(), {categories});
    const auto back = ReadTable(mdb.get(), "项目表");
    // libmdb may still read the cut table's definition; when it does, its rows must differ from
    // the written rows, widened.
    if (back) {
      std::vector<JetRow> written;
      for (const JetRow& row : items.rows) written.push_back(Widened(row, items.columns.size()));
      EXPECT_NE(back->rows, written);
    }
  }
}

// ---- mdbtools' own tools ----

TEST_F(JetWriterTest, MdbToolsListAndExportTheStore) {
  JetWriteOptions options;
  options.password = kJetStorePassword;
  const auto path = Write(JetStoreTables(JetStoreSchema::kCurrent), options);
  // mdb-tables -1 prints one table name per line.
  const auto [tables, tablesStatus] = RunCommand("mdb-tables -1 '" + path.string() + "'");
  EXPECT_EQ(tablesStatus, 0);
  EXPECT_EQ(tables, "分类表\n栏目表\n项目表\n");
  const auto [csv, exportStatus] = RunCommand("mdb-export '" + path.string() + "' 栏目表");
  EXPECT_EQ(exportStatus, 0);
  // Texts come out quoted, numbers bare, and a NULL position as an empty field.
  EXPECT_EQ(csv,
            "分类名,栏目名,位置标识\n"
            "\"常用\",\"搜索引擎\",1\n"
            "\"常用\",\"新闻\",2\n"
            "\"常用\",\"软件下载\",\n"
            "\"工作\",\"项目文档\",1\n"
            "\"工作\",\"报表\",0\n"
            "\"工作\",\"常用工具\",\n"
            "\"学习资料\",\"编程\",1\n"
            "\"学习资料\",\"外语\",32767\n");
}

TEST_F(JetWriterTest, FixtureToolWritesEachVariant) {
  // MAKE_JET_FIXTURE gives the fixture tool's command line.
  const std::string tool = MAKE_JET_FIXTURE;
  const auto at = [&](const char* name) { return "'" + (dir_.path() / name).string() + "'"; };
  EXPECT_EQ(RunCommand(tool + " " + at("old.dit") + " --old-schema").second, 0);
  EXPECT_EQ(RunCommand(tool + " " + at("bench.dit") + " --bench-items 300 --no-password").second, 0);
  EXPECT_EQ(RunCommand(tool + " " + at("broken.dit") + " --damage definition").second, 0);
  // An unknown damage name and a missing path both end with exit status 2; stderr is discarded.
  EXPECT_EQ(RunCommand(tool + " " + at("x.dit") + " --damage everything 2>/dev/null").second, 2);
  EXPECT_EQ(RunCommand(tool + " 2>/dev/null").second, 2);

  const MdbPtr old = OpenMdb(dir_.path() / "old.dit");
  ASSERT_TRUE(old);
  EXPECT_EQ(JetPasswordFromHeader(old->pg_buf), kJetStorePassword);  // before another page is read
  ExpectReadsBack(old.get(), JetStoreTables(JetStoreSchema::kOld));

  const MdbPtr bench = OpenMdb(dir_.path() / "bench.dit");
  ASSERT_TRUE(bench);
  // --no-password leaves an empty password in the header.
  EXPECT_EQ(JetPasswordFromHeader(bench->pg_buf), "");
  ExpectReadsBack(bench.get(), JetBenchStoreTables(300));

  const MdbPtr broken = OpenMdb(dir_.path() / "broken.dit");
  ASSERT_TRUE(broken);
  // The definition damage from the tool hits the same table as the writer's own option does.
  EXPECT_FALSE(ReadTable(broken.get(), "项目表"));
}

}  // namespace
}  // namespace marvolt::testing
