// The daily copies of the store: one a day, the newest seven kept, a failed
// copy never leaving a file under a backup's name, every copy the store's
// own bytes that open with its password.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "store/catalogue.h"
#include "store/link_store.h"
#include "store/store_backup.h"
#include "store_test.h"

namespace marvolt::store {

// Lets gtest print a BackupOutcome in assertion failures as its underlying integer.
void PrintTo(BackupOutcome outcome, std::ostream* os) { *os << "outcome " << static_cast<int>(outcome); }

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::kStorePassword;
using testing::ReadBytes;
using testing::TempDir;

// Builds a calendar date with chrono's `/` operators, so Day(2024, 3, 1) is 2024-03-01. The case
// tables below list their dates with it.
constexpr year_month_day Day(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

// A store of a few pages with a category per name.
void MakeStore(const std::string& path, const std::vector<std::string>& categories) {
  // An ASSERT inside this void helper returns only from the helper. The failure is still recorded,
  // and the calling SetUp runs on.
  ASSERT_TRUE(CreateStore(path, kStorePassword));
  LinkStore store;
  ASSERT_TRUE(store.Connect(path, kStorePassword));
  // Adds one category per name, in the order given, through a second connection opened on the new
  // file.
  for (const std::string& category : categories) ASSERT_TRUE(store.Execute(sql::InsertCategory(category)));
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads turn a missing folder into an empty list instead of an exception. The
  // failure tests rely on this when the backup folder was never made.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // Sorting makes the result independent of directory order. With zero-padded dates, byte order is
  // date order: "kv-2024-02-29.dit" sorts before "kv-2024-03-01.dit".
  std::sort(names.begin(), names.end());
  return names;
}

// The category names of a store file, opened as the program opens it.
std::vector<std::string> Categories(const std::string& path, const std::string& password = kStorePassword) {
  LinkStore store;
  // Failures come back as one-element sentinel lists rather than test failures, so a test can
  // expect "<no connection>" for a wrong password.
  if (!store.Connect(path, password) || !store.AttachRecordSet()) return {"<no connection>"};
  std::vector<std::string> names;
  if (!store.Open(sql::SelectCategories())) return {"<no query>"};
  for (store.MoveFirst(); !store.AtEnd(); store.MoveNext()) names.push_back(store.ReadText("分类名"));
  return names;
}

// Each test gets a fresh temporary folder holding a store with one category. Backups go to a
// "backup" subfolder that does not exist yet.
class StoreBackupTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeStore(store_, {"常用"}); }

  // Runs BackupStore on the fixture's store and folder. The password defaults to the one the store
  // was created with.
  BackupResult Backup(year_month_day today, const std::string& password = kStorePassword) {
    return BackupStore(store_, backups_, today, password);
  }

  // Declared first on purpose: members are built in declaration order, and store_ and backups_ are
  // initialized from dir_.
  TempDir dir_;
  std::string store_ = dir_.File("kv.dit");
  fs::path backups_ = dir_.path() / "backup";
};

// The name is "kv-" plus the date with a zero-padded month and day.
TEST(BackupFileName, IsTheDateWithLeadingZeros) {
  EXPECT_EQ(BackupFileName(Day(2024, 3, 1)), "kv-2024-03-01.dit");
  EXPECT_EQ(BackupFileName(Day(2025, 12, 31)), "kv-2025-12-31.dit");
}

TEST_F(StoreBackupTest, FirstBackupIsTheStoreByteForByteAndOpensWithItsPassword) {
  const std::string before = ReadBytes(store_);
  // No folder is made beforehand, so this also shows the first backup creating the backup folder.
  const BackupResult result = Backup(Day(2024, 3, 1));
  // The failure text is streamed only when the assertion fails, to show why no copy was made.
  ASSERT_EQ(result.outcome, BackupOutcome::kMade) << BackupFailureText(result);
  EXPECT_EQ(result.file, backups_ / "kv-2024-03-01.dit");
  EXPECT_THAT(Names(backups_), ElementsAreArray({"kv-2024-03-01.dit"}));
  // Equal bytes show a raw copy of the file. The next line shows the source was left as it was.
  EXPECT_EQ(ReadBytes(result.file), before);
  EXPECT_EQ(ReadBytes(store_), before);
  // Still keyed: the password opens it, nothing else does.
  EXPECT_THAT(Categories(result.file), ElementsAreArray({"常用"}));
  EXPECT_THAT(Categories(result.file, ""), ElementsAreArray({"<no connection>"}));
  EXPECT_THAT(Categories(result.file, "another secret"), ElementsAreArray({"<no connection>"}));
}

// The day's copy is made once, on the first start of the day.
TEST_F(StoreBackupTest, SecondStartOnTheSameDayKeepsTheFirstCopy) {
  ASSERT_EQ(Backup(Day(2024, 3, 1)).outcome, BackupOutcome::kMade);
  const std::string first = ReadBytes((backups_ / "kv-2024-03-01.dit").string());
  {
    LinkStore store;
    ASSERT_TRUE(store.Connect(store_, kStorePassword));
    ASSERT_TRUE(store.Execute(sql::InsertCategory("工作")));
  }
  // By now the store holds a second category that the existing copy lacks.
  const BackupResult again = Backup(Day(2024, 3, 1));
  EXPECT_EQ(again.outcome, BackupOutcome::kAlreadyToday);
  // Even without making a copy, the result names the existing file.
  EXPECT_EQ(again.file, backups_ / "kv-2024-03-01.dit");
  // The bytes are unchanged, so the new category did not reach the day's copy.
  EXPECT_EQ(ReadBytes(again.file.string()), first);
  EXPECT_THAT(Names(backups_), ElementsAreArray({"kv-2024-03-01.dit"}));
  // The next day copies the store as it is then.
  ASSERT_EQ(Backup(Day(2024, 3, 2)).outcome, BackupOutcome::kMade);
  EXPECT_THAT(Categories((backups_ / "kv-2024-03-02.dit").string()), ElementsAreArray({"常用", "工作"}));
}

struct RotationCase {
  const char* name;
  std::vector<std::string> present;  // in the folder before the starts (tiny files)
  std::vector<year_month_day> starts;
  std::vector<std::string> left;     // the folder afterwards
  // Compared in order. In the "days apart" case the newer of the two removed names is listed
  // first.
  std::vector<std::string> removed;  // by the last start
};

void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

// Reuses the StoreBackupTest setup. Each case is named by its index, because gtest accepts only
// letters, digits and underscores in parameter names.
class BackupRotationTest : public StoreBackupTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(BackupRotationTest, KeepsTheNewestSevenByTheDateInTheName) {
  const RotationCase& c = GetParam();
  // The folder is made first so the seeded files can be written into it. BackupStore must accept a
  // folder that already exists.
  fs::create_directory(backups_);
  // The seeded files are three-byte text, not stores. Rotation can judge them only by their names.
  for (const std::string& name : c.present) testing::WriteBytes((backups_ / name).string(), "old");
  BackupResult last;
  for (const year_month_day& today : c.starts) {
    last = Backup(today);
    ASSERT_EQ(last.outcome, BackupOutcome::kMade) << BackupFailureText(last);
  }
  // The remaining files include the copy made by the last start.
  EXPECT_THAT(Names(backups_), ElementsAreArray(c.left));
  EXPECT_THAT(last.removed, ElementsAreArray(c.removed));
  EXPECT_TRUE(last.notRemoved.empty());
}

// Case 1 spans leap day 2024-02-29 and drops the eighth-newest date. Case 2 keeps exactly seven
// across a year change. Case 3 makes nine date names and drops the two oldest. In case 4, today's
// 2024-01-01 is oldest by name yet stays, and 2024-03-01 goes instead. In case 5, names without
// zero padding, with a suffix after ".dit", or not starting "kv-" are ignored: seven February
// copies plus today make eight, so 2024-02-01 goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupRotationTest,
    ::testing::Values(
        RotationCase{"eight days leave the newest seven",
                     {},
                     {Day(2024, 2, 26), Day(2024, 2, 27), Day(2024, 2, 28), Day(2024, 2, 29), Day(2024, 3, 1),
                      Day(2024, 3, 2), Day(2024, 3, 3), Day(2024, 3, 4)},
                     {"kv-2024-02-27.dit", "kv-2024-02-28.dit", "kv-2024-02-29.dit", "kv-2024-03-01.dit",
                      "kv-2024-03-02.dit", "kv-2024-03-03.dit", "kv-2024-03-04.dit"},
                     {"kv-2024-02-26.dit"}},
        RotationCase{"seven days remove nothing",
                     {},
                     {Day(2023, 12, 29), Day(2023, 12, 30), Day(2023, 12, 31), Day(2024, 1, 1), Day(2024, 1, 2),
                      Day(2024, 1, 3), Day(2024, 1, 4)},
                     {"kv-2023-12-29.dit", "kv-2023-12-30.dit", "kv-2023-12-31.dit", "kv-2024-01-01.dit",
                      "kv-2024-01-02.dit", "kv-2024-01-03.dit", "kv-2024-01-04.dit"},
                     {}},
        RotationCase{"days apart: the oldest names go, however old",
                     {"kv-2019-05-01.dit", "kv-2023-11-30.dit", "kv-2024-01-15.dit", "kv-2024-02-01.dit",
                      "kv-2024-02-10.dit", "kv-2024-02-20.dit", "kv-2024-02-28.dit", "kv-2024-03-01.dit"},
                     {Day(2024, 3, 9)},
                     {"kv-2024-01-15.dit", "kv-2024-02-01.dit", "kv-2024-02-10.dit", "kv-2024-02-20.dit",
                      "kv-2024-02-28.dit", "kv-2024-03-01.dit", "kv-2024-03-09.dit"},
                     {"kv-2023-11-30.dit", "kv-2019-05-01.dit"}},
        // A clock set back: today's copy is the one that holds the current
        // links, so it stays; the later names may be the real ones, so the
        // oldest of them goes.
        RotationCase{"a clock set back keeps today's copy",
                     {"kv-2024-03-01.dit", "kv-2024-03-02.dit", "kv-2024-03-03.dit", "kv-2024-03-04.dit",
                      "kv-2024-03-05.dit", "kv-2024-03-06.dit", "kv-2024-03-07.dit"},
                     {Day(2024, 1, 1)},
                     {"kv-2024-01-01.dit", "kv-2024-03-02.dit", "kv-2024-03-03.dit", "kv-2024-03-04.dit",
                      "kv-2024-03-05.dit", "kv-2024-03-06.dit", "kv-2024-03-07.dit"},
                     {"kv-2024-03-01.dit"}},
        RotationCase{"other files in the folder are no backups",
                     {"kv.dit", "kv-2024-3-1.dit", "kv-2024-03-01.dit.txt", "说明.txt", "kv-2024-02-01.dit",
                      "kv-2024-02-02.dit", "kv-2024-02-03.dit", "kv-2024-02-04.dit", "kv-2024-02-05.dit",
                      "kv-2024-02-06.dit", "kv-2024-02-07.dit"},
                     {Day(2024, 3, 1)},
                     {"kv-2024-02-02.dit", "kv-2024-02-03.dit", "kv-2024-02-04.dit", "kv-2024-02-05.dit",
                      "kv-2024-02-06.dit", "kv-2024-02-07.dit", "kv-2024-03-01.dit", "kv-2024-03-01.dit.txt",
                      "kv-2024-3-1.dit", "kv.dit", "说明.txt"},
                     {"kv-2024-02-01.dit"}}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return "Case" + std::to_string(info.index); });

// Seven starts leave a full rotation, 2024-03-01 through 2024-03-07.
TEST_F(StoreBackupTest, AnOldCopyThatCannotBeRemovedIsReportedAndTodaysIsStillMade) {
  for (unsigned d = 1; d <= 7; ++d) ASSERT_EQ(Backup(Day(2024, 3, d)).outcome, BackupOutcome::kMade);
  // A folder under the oldest name: unlink refuses it.
  fs::remove(backups_ / "kv-2024-03-01.dit");
  // The child entry makes the folder non-empty, so a directory removal would fail on it too.
  fs::create_directories(backups_ / "kv-2024-03-01.dit" / "x");
  // The eighth date name makes 2024-03-01 due for removal, but it cannot be removed.
  const BackupResult result = Backup(Day(2024, 3, 8));
  EXPECT_EQ(result.outcome, BackupOutcome::kMade);
  EXPECT_THAT(result.notRemoved, ElementsAreArray({"kv-2024-03-01.dit"}));
  // The failed removal does not stop today's copy from being written.
  EXPECT_TRUE(fs::is_regular_file(backups_ / "kv-2024-03-08.dit"));
}

// Each way the copy cannot be written: reported with its cause, nothing
// under a backup's name, no part file left, the store untouched.
struct FailureCase {
  const char* name;
  std::function<fs::path(const TempDir& dir)> backupFolder;  // prepares and returns it
  // The stage of BackupStore at which the case expects the failure to be reported.
  BackupStep step;
  // A substring the failure text must contain.
  const char* cause;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BackupFailureTest : public StoreBackupTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BackupFailureTest, ReportsTheCauseAndLeavesNoCopy) {
  const FailureCase& c = GetParam();
  // Each case prepares its own folder under the temporary directory, so this test calls
  // BackupStore directly instead of using the fixture's folder.
  const fs::path folder = c.backupFolder(dir_);
  const std::string before = ReadBytes(store_);
  // Taken after preparation, so any file the backup leaves beside the store shows up as a
  // difference.
  const auto entriesBefore = dir_.Entries();
  const BackupResult result = BackupStore(store_, folder, Day(2024, 3, 1), kStorePassword);
  EXPECT_EQ(result.outcome, BackupOutcome::kFailed);
  EXPECT_EQ(result.step, c.step);
  EXPECT_THAT(BackupFailureText(result), HasSubstr(c.cause));
  // The store must be untouched even when the backup fails.
  EXPECT_EQ(ReadBytes(store_), before);
  EXPECT_EQ(dir_.Entries(), entriesBefore);
  // Names is empty when the folder was never created. Only regular files are checked, so the
  // prepared ".kv.dit.part" folder of the last case is skipped.
  for (const std::string& name : Names(folder)) {
    if (!fs::is_regular_file(folder / name)) continue;
    EXPECT_THAT(name, ::testing::Not(::testing::StartsWith("kv-")));
    // A leftover temporary copy would end in ".part", as the last case's name shows.
    EXPECT_THAT(name, ::testing::Not(::testing::EndsWith(".part")));
  }
}

// Three cases stop at the folder step: a path running through a regular file, a regular file in
// the folder's place, and a missing parent that is not created. The last case stops at the write
// step.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupFailureTest,
    ::testing::Values(
        FailureCase{"the folder's parent is a file",
                    [](const TempDir& dir) {
                      testing::WriteBytes(dir.File("Files"), "a file");
                      // The folder would sit beneath a regular file, so it cannot be created.
                      return dir.path() / "Files" / "backup";
                    },
                    BackupStep::kFolder, "位置被同名的文件占用"},
        FailureCase{"a file under the folder's name",
                    [](const TempDir& dir) {
                      testing::WriteBytes(dir.File("backup"), "a file");
                      // A regular file occupies the folder's own name.
                      return dir.path() / "backup";
                    },
                    BackupStep::kFolder, "无法建立备份文件夹"},
        FailureCase{"the folder's parent is missing", [](const TempDir& dir) { return dir.path() / "gone" / "backup"; },
                    BackupStep::kFolder, "文件夹不存在"},
        FailureCase{"a folder under the part file's name",
                    [](const TempDir& dir) {
                      // The child keeps the folder at the temporary copy's name non-empty, so it
                      // can be neither opened as a file nor removed.
                      fs::create_directories(dir.path() / "backup" / ".kv.dit.part" / "x");
                      return dir.path() / "backup";
                    },
                    BackupStep::kWrite, "无法写入"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return "Case" + std::to_string(info.index); });

// A write cut short halfway (the disk filling up does the same): the file
// size limit stops the copy after its first block.
TEST_F(StoreBackupTest, ACopyCutShortLeavesNothingBehind) {
  {
    // Enough pages that the copy cannot be written in one go.
    LinkStore store;
    ASSERT_TRUE(store.Connect(store_, kStorePassword));
    // One transaction for all 3000 inserts, so they are committed together rather than one by one.
    ASSERT_TRUE(store.Execute({"BEGIN", {}}));
    for (int i = 0; i < 3000; ++i) {
      ASSERT_TRUE(store.Execute(sql::InsertItemAt("常用", "网站", "项目" + std::to_string(i),
                                                  "https://www.example.com/a/long/path/" + std::to_string(i), "无", i)));
    }
    ASSERT_TRUE(store.Execute({"COMMIT", {}}));
  }
  // Over 300000 bytes, three times the 100000-byte limit set below, so the copy must cross the
  // limit partway.
  ASSERT_GT(fs::file_size(store_), 300000u);
  rlimit saved{};
  // Saved so the limit can be restored right after the backup.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which terminates the process by default. Ignoring it
  // makes the write fail with EFBIG instead.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays as it was, so the saved value can be set
  // again.
  small.rlim_cur = 100000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const BackupResult result = Backup(Day(2024, 3, 1));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result.outcome, BackupOutcome::kFailed);
  EXPECT_EQ(result.step, BackupStep::kWrite);
  // The errno from the cut-short write is kept in the result.
  EXPECT_EQ(result.error, EFBIG);
  EXPECT_THAT(BackupFailureText(result), HasSubstr("无法写入"));
  // Neither a partial backup nor its temporary file remains.
  EXPECT_TRUE(Names(backups_).empty());
  // The next start, with room again, makes the day's copy.
  EXPECT_EQ(Backup(Day(2024, 3, 1)).outcome, BackupOutcome::kMade);
  // A retry on the same day is not counted as already done, because the failed attempt left
  // nothing.
  EXPECT_EQ(ReadBytes((backups_ / "kv-2024-03-01.dit").string()), ReadBytes(store_));
}

TEST_F(StoreBackupTest, AReadOnlyFolderIsReported) {
  // Root ignores permission bits, so the write would succeed and the test could not fail the way
  // it expects.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  fs::create_directory(backups_);
  // Read and execute only: the folder can be listed and entered, but no entry can be created in
  // it.
  fs::permissions(backups_, fs::perms::owner_read | fs::perms::owner_exec);
  const BackupResult result = Backup(Day(2024, 3, 1));
  // Restored right after the call, before any check runs.
  fs::permissions(backups_, fs::perms::owner_all);
  EXPECT_EQ(result.outcome, BackupOutcome::kFailed);
  EXPECT_THAT(BackupFailureText(result), HasSubstr("没有权限"));
  EXPECT_TRUE(Names(backups_).empty());
}

// Stores that must not go into the rotation, where they would push out
// good copies day by day.
TEST_F(StoreBackupTest, NoCopyOfAStoreThatIsNotThere) {
  fs::remove(store_);
  EXPECT_EQ(Backup(Day(2024, 3, 1)).outcome, BackupOutcome::kNoStore);
  // A folder at the store's path counts as no store either.
  fs::create_directory(store_);
  EXPECT_EQ(Backup(Day(2024, 3, 1)).outcome, BackupOutcome::kNoStore);
  // Both refusals come before the backup folder would be created.
  EXPECT_FALSE(fs::exists(backups_));
}

TEST_F(StoreBackupTest, NoCopyOfAStoreThatDoesNotOpenWithThePassword) {
  // A store that does not open with the given password is refused, so it never enters the
  // rotation.
  EXPECT_EQ(Backup(Day(2024, 3, 1), "another secret").outcome, BackupOutcome::kNotAStore);
  EXPECT_TRUE(Names(backups_).empty());
  // Cutting 100 bytes off the end leaves a file that no longer opens, even with the right
  // password.
  fs::resize_file(store_, fs::file_size(store_) - 100);
  EXPECT_EQ(Backup(Day(2024, 3, 1)).outcome, BackupOutcome::kNotAStore);
  EXPECT_TRUE(Names(backups_).empty());
}

TEST_F(StoreBackupTest, NoCopyWhileAnInterruptedWriteIsUndone) {
  // A non-empty file named like SQLite's rollback journal beside the store marks a write to be
  // rolled back on the next open.
  testing::WriteBytes(store_ + "-journal", std::string(512, '\x01'));
  EXPECT_EQ(Backup(Day(2024, 3, 1)).outcome, BackupOutcome::kUnfinished);
  EXPECT_FALSE(fs::exists(backups_));
  // An empty journal is no unfinished write.
  testing::WriteBytes(store_ + "-journal", "");
  EXPECT_EQ(Backup(Day(2024, 3, 1)).outcome, BackupOutcome::kMade);
}

}  // namespace
}  // namespace marvolt::store
