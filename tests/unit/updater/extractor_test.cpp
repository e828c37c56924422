/*
 * Runs ExtractUpdate end to end on real archives, made with the zip tool or WriteZip, inside a
 * temporary program folder. Each test sets up an old program, writes the archive where UpdateFiles
 * expects it, extracts, and checks the folder tree, the progress reports, and the result's status
 * and entry. One unsafe name or link refuses the whole archive before anything is written. A
 * damaged or unwritable entry, or a clash between a file and a folder, leaves the tree as it was
 * and removes the staging and backup folders, and files missing from the archive are kept. The
 * last test calls InstallStaged directly to check its rollback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "updater/staged_install.h"
#include "updater/update_extractor.h"
#include "updater_test_files.h"

namespace marvolt::updater {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::ReadFile;
using testing::RunIn;
using testing::TempFolder;
using testing::Tree;
using testing::WriteFile;
using testing::WriteZip;

// Gives each test a fresh program folder holding an old program, and a source folder to pack an
// update from.
class Extraction : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the temporary folder were missing, the writes below would land under the working folder,
    // so the test stops first.
    ASSERT_FALSE(program_.path().empty());
    WriteFile(program_.path() / "organizer", "old program");
    // This file is in no archive. Tests use it to check that files outside the update are kept,
    // and as a file standing where an entry needs a folder.
    WriteFile(program_.path() / "Files" / "config.ini", "[外观]\r\n");
  }
  // Packs the files under source with `zip` (arguments as given) into the
  // archive the download left.
  void Zip(const std::string& arguments) {
    // The archive path is single-quoted for the shell. "-r ." packs everything in source_ under
    // names relative to it, and the caller's options come before the archive name.
    ASSERT_EQ(RunIn(source_.path(), "zip " + arguments + " '" + files_.archive.string() + "' " + "-r ."), 0);
  }
  ExtractResult Extract() {
    // Records every percent reported, in order, so that tests can check the exact sequence.
    return ExtractUpdate(files_, [this](int percent) { reports_.push_back(percent); });
  }
  // Both folders must be gone after success and after failure alike.
  void ExpectNothingLeftBehind() const {
    EXPECT_FALSE(fs::exists(files_.staging));
    EXPECT_FALSE(fs::exists(files_.backup));
  }

  TempFolder program_;
  TempFolder source_;
  // Declared after program_, because members are initialised in order of declaration and this one
  // reads program_.path().
  UpdateFiles files_{program_.path()};
  std::vector<int> reports_;
};

TEST_F(Extraction, ReportsAfterEachEntryAndOnceAtTheEnd) {
  WriteFile(source_.path() / "organizer", "new program");
  WriteFile(source_.path() / "update", "new updater");
  WriteFile(source_.path() / "Files" / "w.ico", "icon");
  WriteFile(source_.path() / "Files" / "新说明.txt", "说明");
  ::chmod((source_.path() / "organizer").c_str(), 0755);
  // With folder entries left out, the four files give reports of 0, 25, 50 and 75, then a single
  // 100 at the end.
  Zip("-D -q");  // four entries, no folder entries

  const ExtractResult result = Extract();
  ASSERT_TRUE(result.ok()) << result.entry << ": " << result.detail;
  EXPECT_THAT(reports_, ElementsAre(0, 25, 50, 75, 100));
  EXPECT_EQ(ReadFile(program_.path() / "organizer"), "new program");
  EXPECT_EQ(ReadFile(program_.path() / "update"), "new updater");
  EXPECT_EQ(ReadFile(program_.path() / "Files" / "w.ico"), "icon");
  EXPECT_EQ(ReadFile(program_.path() / "Files" / "新说明.txt"), "说明");
  EXPECT_EQ(ReadFile(program_.path() / "Files" / "config.ini"), "[外观]\r\n");  // not in the archive: kept
  EXPECT_EQ(fs::status(program_.path() / "organizer").permissions() & fs::perms::all,
            fs::perms(0755));  // the program stays executable
  ExpectNothingLeftBehind();
}

TEST_F(Extraction, FolderEntriesCountAndLinksInsideAreKept) {
  WriteFile(source_.path() / "lib" / "libx.so.1", "library");
  fs::create_symlink("libx.so.1", source_.path() / "lib" / "libx.so");
  // -y stores the link itself rather than the file it points to. The folder entries are counted
  // too, so only the final 100 is checked.
  Zip("-y -q");  // ".", "lib/", the file and the link

  const ExtractResult result = Extract();
  ASSERT_TRUE(result.ok()) << result.entry << ": " << result.detail;
  EXPECT_EQ(reports_.back(), 100);
  // read_symlink checks the stored target. Reading through the link then proves that the file it
  // names was extracted as well.
  EXPECT_EQ(fs::read_symlink(program_.path() / "lib" / "libx.so"), "libx.so.1");
  EXPECT_EQ(ReadFile(program_.path() / "lib" / "libx.so"), "library");
}

// The staging folder's name counts as unsafe, so no entry can write into the extractor's own work
// area.
TEST_F(Extraction, OneUnsafeNameRefusesTheWholeArchive) {
  const char* unsafe[] = {"/etc/cron.d/x", "C:/Windows/x.dll", "../outside.txt", "Files\\..\\..\\outside.txt",
                          "kvupdate.staging/x"};
  for (const char* name : unsafe) {
    const auto before = Tree(program_.path());
    ASSERT_TRUE(WriteZip(files_.archive, {{"organizer", "new program"}, {name, "payload"}}));
    // The archive lies in the program folder, so the check compares against the tree taken after
    // writing it. Removing the archive must then give back the first tree.
    const auto treeWithArchive = Tree(program_.path());
    const ExtractResult result = Extract();
    EXPECT_EQ(result.status, ExtractStatus::UnsafeName) << name;
    EXPECT_EQ(result.entry, name);
    EXPECT_EQ(Tree(program_.path()), treeWithArchive) << name;  // not even the safe entry was written
    EXPECT_FALSE(fs::exists(program_.path().parent_path() / "outside.txt"));
    fs::remove(files_.archive);
    EXPECT_EQ(Tree(program_.path()), before);
  }
  // A refusal happens before any progress is reported, for every name in the list.
  EXPECT_TRUE(reports_.empty());
}

TEST_F(Extraction, ParentComponentsAsZipStoresThem) {
  WriteFile(source_.path() / "in" / "a.txt", "a");
  WriteFile(source_.path() / "up.txt", "up");
  // Running zip from "in" stores "../up.txt" literally, so the refusal is checked on a name the
  // real tool writes.
  ASSERT_EQ(RunIn(source_.path() / "in", "zip -q '" + files_.archive.string() + "' a.txt ../up.txt"), 0);
  const auto before = Tree(program_.path());
  const ExtractResult result = Extract();
  EXPECT_EQ(result.status, ExtractStatus::UnsafeName);
  EXPECT_EQ(result.entry, "../up.txt");
  EXPECT_EQ(Tree(program_.path()), before);
}

TEST_F(Extraction, LinksLeavingTheFolderRefuseTheArchive) {
  struct Case {
    const char* link;
    const char* target;
  };
  const Case cases[] = {{"evil", "../../../../etc/passwd"}, {"Files/up", "../.."}, {"abs", "/etc"}};
  // Each case gets its own source folder so links from earlier cases are not packed. The old
  // archive is removed because zip adds to an existing archive.
  for (const Case& c : cases) {
    TempFolder source;
    WriteFile(source.path() / "organizer", "new program");
    fs::create_directories((source.path() / c.link).parent_path());
    fs::create_symlink(c.target, source.path() / c.link);
    fs::remove(files_.archive);
    ASSERT_EQ(RunIn(source.path(), "zip -y -q -r '" + files_.archive.string() + "' ."), 0);
    const auto before = Tree(program_.path());
    const ExtractResult result = Extract();
    EXPECT_EQ(result.status, ExtractStatus::UnsafeName) << c.link;
    // The result names the link entry itself, not its target.
    EXPECT_EQ(result.entry, c.link);
    EXPECT_EQ(Tree(program_.path()), before) << c.link;
  }
}

// Both archives hold the same link to "real". Only the entry named through the link is refused.
TEST_F(Extraction, AnEntryWrittenThroughALinkIsRefused) {
  TempFolder source;
  WriteFile(source.path() / "real" / "x", "x");
  fs::create_symlink("real", source.path() / "lib");
  // A link to a folder of the archive is fine ...
  ASSERT_EQ(RunIn(source.path(), "zip -y -q '" + files_.archive.string() + "' lib real/x"), 0);
  ASSERT_TRUE(Extract().ok());
  EXPECT_EQ(ReadFile(program_.path() / "lib" / "x"), "x");
  // ... an entry written through it is not: past a link, names no longer
  // tell where a file lands.
  fs::remove(files_.archive);
  ASSERT_EQ(RunIn(source.path(), "zip -y -q '" + files_.archive.string() + "' lib lib/x"), 0);
  const auto before = Tree(program_.path());
  const ExtractResult result = Extract();
  EXPECT_EQ(result.status, ExtractStatus::UnsafeName);
  EXPECT_EQ(result.entry, "lib/x");
  EXPECT_EQ(Tree(program_.path()), before);
}

TEST_F(Extraction, ADamagedEntryLeavesTheProgramAsItWas) {
  WriteFile(source_.path() / "a.txt", std::string(1000, 'a'));
  WriteFile(source_.path() / "b.txt", std::string(1000, 'b'));
  WriteFile(source_.path() / "organizer", std::string(1000, 'c'));
  WriteFile(source_.path() / "d.txt", std::string(1000, 'd'));
  // -0 stores without compression, so the 1000 'c' bytes appear as they are in the archive and can
  // be found and changed.
  ASSERT_EQ(RunIn(source_.path(), "zip -0 -q '" + files_.archive.string() + "' a.txt b.txt organizer d.txt"), 0);
  // One byte of the third entry's stored data changed: its CRC no longer fits.
  std::string bytes = ReadFile(files_.archive);
  const std::size_t data = bytes.find(std::string(1000, 'c'));
  ASSERT_NE(data, std::string::npos);
  bytes[data + 500] = 'X';
  WriteFile(files_.archive, bytes);

  const auto before = Tree(program_.path());
  const ExtractResult result = Extract();
  EXPECT_EQ(result.status, ExtractStatus::Damaged);
  EXPECT_EQ(result.entry, "organizer");
  // The third entry fails its check, so the reports stop at 0 and 25, and 100 never comes.
  EXPECT_THAT(reports_, ElementsAre(0, 25));  // never 100
  EXPECT_EQ(Tree(program_.path()), before);
  EXPECT_EQ(ReadFile(program_.path() / "organizer"), "old program");
  ExpectNothingLeftBehind();
}

TEST_F(Extraction, AnEntryThatCannotBeWrittenLeavesTheProgramAsItWas) {
  // A file where a later entry needs a folder (ENOTDIR in the staging folder).
  ASSERT_TRUE(WriteZip(files_.archive, {{"organizer", "new"}, {"x", "file"}, {"x/y", "below a file"}}));
  const auto before = Tree(program_.path());
  ExtractResult result = Extract();
  EXPECT_EQ(result.status, ExtractStatus::WriteFailed);
  EXPECT_EQ(result.entry, "x/y");
  EXPECT_EQ(Tree(program_.path()), before);
  ExpectNothingLeftBehind();

  // A folder of the program where the update has a file, and a file of the
  // program where the update needs a folder: found before anything moves.
  fs::create_directories(program_.path() / "Files" / "w.ico");
  WriteFile(program_.path() / "Files" / "w.ico" / "keep", "keep");
  ASSERT_TRUE(WriteZip(files_.archive, {{"organizer", "new"}, {"Files/w.ico", "icon"}}));
  const auto before2 = Tree(program_.path());
  result = Extract();
  EXPECT_EQ(result.status, ExtractStatus::InstallFailed);
  EXPECT_EQ(result.entry, "Files/w.ico");
  EXPECT_EQ(Tree(program_.path()), before2);

  // config.ini is a file where the entry needs a folder, and it is reported as InstallFailed with
  // the entry's name.
  ASSERT_TRUE(WriteZip(files_.archive, {{"organizer", "new"}, {"Files/config.ini/x", "x"}}));
  const auto before3 = Tree(program_.path());
  result = Extract();
  EXPECT_EQ(result.status, ExtractStatus::InstallFailed);
  EXPECT_EQ(result.entry, "Files/config.ini/x");
  EXPECT_EQ(Tree(program_.path()), before3);
  ExpectNothingLeftBehind();
}

TEST_F(Extraction, WhatIsNoArchiveIsUnreadable) {
  // A missing archive and a saved error page both count as unreadable, give no reports, and leave
  // the tree untouched.
  EXPECT_EQ(Extract().status, ExtractStatus::Unreadable);  // none at all
  WriteFile(files_.archive, "<html>404 Not Found</html>");
  const auto before = Tree(program_.path());
  EXPECT_EQ(Extract().status, ExtractStatus::Unreadable);
  EXPECT_EQ(Tree(program_.path()), before);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(Extraction, NamesWithoutTheUtf8FlagAreCodePage936) {
  // The name's bytes must be read as code page 936 and written under the UTF-8 name shown below.
  ASSERT_TRUE(WriteZip(files_.archive, {{"\xB8\xFC\xD0\xC2.txt", "gbk"}}));
  ASSERT_TRUE(Extract().ok());
  EXPECT_EQ(ReadFile(program_.path() / "更新.txt"), "gbk");
}

// The moves follow the list. a.txt replaces the old file, sub/b.txt is new, and gone.txt is not in
// staging, so its move fails. Rolling back must restore the old a.txt, remove sub/b.txt and its
// folder so the tree matches, and remove the backup folder.
TEST(StagedInstall, AFailedMovePutsEveryReplacedFileBack) {
  TempFolder root;
  const fs::path program = root.path() / "program";
  const fs::path staging = root.path() / "staging";
  WriteFile(program / "a.txt", "old a");
  WriteFile(program / "keep.txt", "keep");
  WriteFile(staging / "a.txt", "new a");
  WriteFile(staging / "sub" / "b.txt", "new b");
  const auto before = Tree(program);
  // "gone.txt" was never staged: its move fails after a.txt's has been made.
  const auto failure =
      InstallStaged(staging, program, root.path() / "backup",
                    {{"a.txt", EntryKind::File}, {"sub/b.txt", EntryKind::File}, {"gone.txt", EntryKind::File}});
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->path, "gone.txt");
  EXPECT_EQ(Tree(program), before);
  EXPECT_FALSE(fs::exists(root.path() / "backup"));
}

}  // namespace
}  // namespace marvolt::updater
