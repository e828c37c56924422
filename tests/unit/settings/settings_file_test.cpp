#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace marvolt {
namespace {

namespace fs = std::filesystem;

// Code page 936 bytes of the names the organizer uses.
const std::string kAppearance = "\xCD\xE2\xB9\xDB";  // 外观
const std::string kHeight = "\xB8\xDF\xB6\xC8";      // 高度
const std::string kTray = "\xCD\xD0\xC5\xCC\xCD\xBC\xB1\xEA";  // 托盘图标
const std::string kShow = "\xCF\xD4\xCA\xBE";        // 显示
// Two-byte characters whose trail byte is "[", "\" or "]".
const std::string kTrailOpen = "\xB0\x5B";   // 癧
const std::string kTrailClose = "\xB0\x5D";  // 癩
const std::string kTrailBackslash = "\xD5\x5C";  // 誠

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "marvolt-settings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void PutBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::optional<std::string> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class IniFileTest : public testing::Test {
 protected:
  fs::path File() const { return dir_.path() / "config.ini"; }
  IniFile Ini() const { return IniFile(File().string()); }
  TempDir dir_;
};

// ---- Reading ---------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file
  std::string section;              // UTF-8
  std::string key;
  std::string expected;
};

class IniRead : public IniFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, FindsTheValue) {
  const ReadCase& c = GetParam();
  if (c.file) PutBytes(File(), *c.file);
  EXPECT_EQ(Ini().Read(c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniRead,
    testing::Values(
        ReadCase{"ChineseNames", "[" + kAppearance + "]\r\n" + kHeight + "=300\r\n", "外观", "高度", "300"},
        ReadCase{"ChineseValue", "[" + kAppearance + "]\r\n" + kTray + "=" + kShow + "\r\n", "外观", "托盘图标", "显示"},
        ReadCase{"SectionAndKeyIgnoreCase", "[Hotkey]\nCtrl=1\n", "HOTKEY", "cTRL", "1"},
        ReadCase{"LeadingBlanksOfArguments", "[" + kAppearance + "]\r\n" + kHeight + "=300\r\n", " \t外观", "\x01\x1F 高度", "300"},
        ReadCase{"BlanksAroundNamesInFile", "  [ " + kAppearance + " ]  \r\n\t " + kHeight + " \t=  300  \r\n", "外观", "高度", "300"},
        ReadCase{"EmptyValue", "[s]\r\nk=\r\n", "s", "k", ""},
        ReadCase{"ValueWithEquals", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
        ReadCase{"InnerBlanksKept", "[s]\r\nk= a  b \r\n", "s", "k", "a  b"},
        ReadCase{"LastLineWithoutLineEnd", "[s]\r\nk=1", "s", "k", "1"},
        ReadCase{"MissingFile", std::nullopt, "s", "k", ""},
        ReadCase{"EmptyFile", "", "s", "k", ""},
        ReadCase{"MissingSection", "[s]\r\nk=1\r\n", "t", "k", ""},
        ReadCase{"MissingKey", "[s]\r\nk=1\r\n", "s", "j", ""},
        ReadCase{"KeyOfAnotherSection", "[a]\r\nk=1\r\n[b]\r\nx=2\r\n", "a", "x", ""},
        ReadCase{"KeyBeforeAnySection", "x=0\r\n[s]\r\nk=1\r\n", "s", "x", ""},
        ReadCase{"PrefixIsNoMatch", "[s]\r\nkey=1\r\n", "s", "ke", ""},
        ReadCase{"FirstDuplicateKeyWins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        ReadCase{"FirstDuplicateSectionWins", "[s]\nk=1\n[S]\nk=2\nj=3\n", "s", "k", "1"},
        ReadCase{"OnlyTheFirstDuplicateSectionIsSearched", "[s]\nk=1\n[S]\nk=2\nj=3\n", "s", "j", ""},
        ReadCase{"CommentIsNoKey", "[s]\r\n;k=1\r\nk=2\r\n", "s", "k", "2"},
        ReadCase{"TextAfterSectionBracket", "[s] ; note\r\nk=1\r\n", "s", "k", "1"},
        ReadCase{"LineWithoutEqualsIsNoKey", "[s]\r\nk\r\nk=2\r\n", "s", "k", "2"},
        // A byte-wise parser would end the section name inside the character.
        ReadCase{"TrailBytesInNames", "[" + kTrailClose + "]\r\n" + kTrailOpen + kTrailBackslash + "=ok\r\n", "癩", "癧誠", "ok"},
        // 0x81 0x41 and 0x81 0x61 are two characters, not one in two cases.
        ReadCase{"TrailBytesAreNotCaseFolded", "[s]\r\n\x81\x61=1\r\n", "s", "丄", ""},
        ReadCase{"InvalidBytesInValue", "[s]\r\nk=\xFFx\r\n", "s", "k", "\uFFFDx"},
        ReadCase{"UnrepresentableArgument", "[s]\r\nk=1\r\n", "s", "\U0001F600", ""}),
    [](const auto& info) { return info.param.name; });

// The reader's buffer holds 10239 bytes and a terminating zero.
struct CutCase {
  const char* name;
  std::string value;  // code page 936
  std::string expected;  // UTF-8
};

class IniReadCut : public IniFileTest, public testing::WithParamInterface<CutCase> {};

TEST_P(IniReadCut, CutsLongValues) {
  PutBytes(File(), "[s]\r\nk=" + GetParam().value + "\r\nnext=1\r\n");
  EXPECT_EQ(Ini().Read("s", "k"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, IniReadCut,
    testing::Values(CutCase{"Exactly10239Kept", std::string(10239, 'a'), std::string(10239, 'a')},
                    CutCase{"Of10240CutTo10239", std::string(10240, 'a'), std::string(10239, 'a')},
                    CutCase{"MuchLonger", std::string(50000, 'a'), std::string(10239, 'a')},
                    // 高 takes bytes 10238 and 10239, 度 would need 10240 and 10241.
                    CutCase{"CharacterEndingAtTheLimitKept", std::string(10237, 'a') + kHeight,
                            std::string(10237, 'a') + "高"},
                    // 高 would take bytes 10239 and 10240: no half of it is kept.
                    CutCase{"CharacterStraddlingTheLimitDropped", std::string(10238, 'a') + kHeight,
                            std::string(10238, 'a')},
                    CutCase{"OnlyTwoByteCharacters", [] {
                              std::string s;
                              for (int i = 0; i < 6000; ++i) s += kShow;
                              return s;
                            }(),
                            [] {
                              std::string s;
                              for (int i = 0; i < 2559; ++i) s += "显示";
                              return s + "显";  // 10238 bytes: the next character would pass the limit
                            }()}),
    [](const auto& info) { return info.param.name; });

// ---- Writing ---------------------------------------------------------------

struct WriteCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  std::string section;                // UTF-8
  std::string key;
  std::string value;
  std::string after;  // exact bytes on disk
};

class IniWrite : public IniFileTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheKey) {
  const WriteCase& c = GetParam();
  if (c.before) PutBytes(File(), *c.before);
  ASSERT_EQ(Ini().Write(c.section, c.key, c.value), WriteResult::Ok);
  EXPECT_EQ(Bytes(File()), c.after);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"}) << "a temporary file was left behind";
}

const std::string kTwoSections = "; settings\r\n[a]\r\nk=1\r\nj=2\r\n\r\n; next one\r\n[b]\r\nz=3\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, IniWrite,
    testing::Values(
        WriteCase{"CreatesTheFile", std::nullopt, "外观", "高度", "300", "[" + kAppearance + "]\r\n" + kHeight + "=300\r\n"},
        WriteCase{"FillsAnEmptyFile", "", "外观", "托盘图标", "显示", "[" + kAppearance + "]\r\n" + kTray + "=" + kShow + "\r\n"},
        WriteCase{"NamesLoseTheirBlanks", std::nullopt, " \t外观", "\x01高度 ", "300", "[" + kAppearance + "]\r\n" + kHeight + "=300\r\n"},
        WriteCase{"AppendsASection", kTwoSections, "c", "x", "9", kTwoSections + "[c]\r\nx=9\r\n"},
        WriteCase{"AppendsASectionLfOnly", "[a]\nk=1\n", "b", "x", "9", "[a]\nk=1\n[b]\nx=9\n"},
        WriteCase{"AppendsASectionAfterAnUnendedLine", "[a]\r\nk=1", "b", "x", "9", "[a]\r\nk=1\r\n[b]\r\nx=9\r\n"},
        WriteCase{"AppendsASectionAfterAnUnendedLfFile", "[a]\nk=1", "b", "x", "9", "[a]\nk=1\n[b]\nx=9\n"},
        WriteCase{"AddsAKeyAfterTheSectionsLastKey", kTwoSections, "A", "n", "4",
                  "; settings\r\n[a]\r\nk=1\r\nj=2\r\nn=4\r\n\r\n; next one\r\n[b]\r\nz=3\r\n"},
        WriteCase{"AddsAKeyToTheLastSection", kTwoSections, "b", "n", "4", kTwoSections + "n=4\r\n"},
        WriteCase{"AddsAKeyToASectionWithoutKeys", "[a]\n; empty\n[b]\nz=1\n", "a", "n", "4", "[a]\nn=4\n; empty\n[b]\nz=1\n"},
        WriteCase{"AddsAKeyAfterAnUnendedLastLine", "[a]\r\nk=1", "a", "n", "4", "[a]\r\nk=1\r\nn=4"},
        WriteCase{"AddsAKeyToTheFirstDuplicateSection", "[a]\nk=1\n[a]\nj=2\n", "a", "n", "4", "[a]\nk=1\nn=4\n[a]\nj=2\n"},
        WriteCase{"ReplacesAValue", kTwoSections, "a", "k", "100",
                  "; settings\r\n[a]\r\nk=100\r\nj=2\r\n\r\n; next one\r\n[b]\r\nz=3\r\n"},
        WriteCase{"ReplacesInPlaceKeepingTheFilesNameAndSpacing", "[Sec]\r\n  Key = old  \r\nx=1\r\n", "SEC", "key", "new",
                  "[Sec]\r\n  Key = new  \r\nx=1\r\n"},
        WriteCase{"ReplacesWithEmpty", "[a]\nk=old\nj=2\n", "a", "k", "", "[a]\nk=\nj=2\n"},
        WriteCase{"FillsAnEmptyValue", "[a]\nk=\nj=2\n", "a", "k", "5", "[a]\nk=5\nj=2\n"},
        WriteCase{"ReplacesTheFirstDuplicateKey", "[a]\nk=1\nk=2\n", "a", "k", "3", "[a]\nk=3\nk=2\n"},
        WriteCase{"ReplacesTheLastUnendedLine", "[a]\r\nk=1", "a", "k", "2", "[a]\r\nk=2"},
        WriteCase{"KeepsMixedLineEnds", "[a]\nk=1\r\n[b]\nz=1\n", "a", "n", "4", "[a]\nk=1\r\nn=4\r\n[b]\nz=1\n"},
        WriteCase{"ChineseNamesAndValue", "[" + kAppearance + "]\r\n" + kHeight + "=300\r\n", "外观", "托盘图标", "显示",
                  "[" + kAppearance + "]\r\n" + kHeight + "=300\r\n" + kTray + "=" + kShow + "\r\n"},
        WriteCase{"TrailBytesInNames", "[" + kTrailClose + "]\r\n" + kTrailOpen + "=1\r\n[z]\r\n", "癩", "癧", "2",
                  "[" + kTrailClose + "]\r\n" + kTrailOpen + "=2\r\n[z]\r\n"},
        // Bytes that are not valid GBK stay exactly as they were.
        WriteCase{"DamagedBytesElsewhereKept", "; caf\xE9\r\n[a]\r\nk=\xFF\xFE\x81\r\nj=1\r\n[\xA2\xA0]\r\nx=\x80\r\n", "a", "j", "2",
                  "; caf\xE9\r\n[a]\r\nk=\xFF\xFE\x81\r\nj=2\r\n[\xA2\xA0]\r\nx=\x80\r\n"},
        WriteCase{"ValueWithEquals", std::nullopt, "s", "url", "http://h/?a=b", "[s]\r\nurl=http://h/?a=b\r\n"}),
    [](const auto& info) { return info.param.name; });

// Texts the file cannot hold: the write is refused and nothing changes.
struct RefusedCase {
  const char* name;
  std::string section;
  std::string key;
  std::string value;
};

class IniWriteRefused : public IniFileTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(IniWriteRefused, LeavesTheFileAlone) {
  const RefusedCase& c = GetParam();
  const std::string before = "[s]\r\nk=1\r\n";
  PutBytes(File(), before);
  EXPECT_EQ(Ini().Write(c.section, c.key, c.value), WriteResult::NotRepresentable);
  EXPECT_EQ(Bytes(File()), before);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"});
}

TEST_P(IniWriteRefused, CreatesNoFile) {
  const RefusedCase& c = GetParam();
  EXPECT_EQ(Ini().Write(c.section, c.key, c.value), WriteResult::NotRepresentable);
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniWriteRefused,
    testing::Values(RefusedCase{"EmojiValue", "s", "k", "a\U0001F600"}, RefusedCase{"EmojiKey", "s", "\U0001F600", "1"},
                    RefusedCase{"EmojiSection", "\U0001F600", "k", "1"}, RefusedCase{"HangulValue", "s", "k", "한국"},
                    RefusedCase{"InvalidUtf8Value", "s", "k", "\xC3("}, RefusedCase{"InvalidUtf8Key", "s", "\xFF", "1"},
                    // A path with a line break would add lines of its own.
                    RefusedCase{"LineFeedInValue", "s", "k", "/a\n[s]\nk=2"}, RefusedCase{"CarriageReturnInValue", "s", "k", "a\rb"},
                    RefusedCase{"LineBreakInKey", "s", "k\nj", "1"}, RefusedCase{"LineBreakInSection", "s\nt", "k", "1"},
                    RefusedCase{"BracketInSection", "s]x", "k", "1"}, RefusedCase{"EqualsInKey", "s", "k=j", "1"},
                    RefusedCase{"KeyLikeAComment", "s", ";k", "1"}, RefusedCase{"KeyLikeASection", "s", "[k]", "1"},
                    // Characters the converter drops silently: "ab" and "[ x]" would be written.
                    RefusedCase{"TagCharacterInValue", "s", "k", "a\U000E0041b"},
                    RefusedCase{"TagCharacterMakesTheSection", "\U000E0041 x", "k", "1"},
                    RefusedCase{"TagCharacterAsKey", "s", "\U000E007F", "1"}),
    [](const auto& info) { return info.param.name; });

// ---- Files and folders -----------------------------------------------------

TEST_F(IniFileTest, WriteIntoAMissingFolderFails) {
  const fs::path missing = dir_.path() / "Files" / "config.ini";
  EXPECT_EQ(IniFile(missing.string()).Write("s", "k", "1"), WriteResult::IoError);
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

TEST_F(IniFileTest, WriteWhereAFolderStandsFails) {
  fs::create_directory(File());
  EXPECT_EQ(Ini().Write("s", "k", "1"), WriteResult::IoError);
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"});
}

TEST_F(IniFileTest, WriteKeepsThePermissions) {
  PutBytes(File(), "[s]\r\nk=1\r\n");
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Ini().Write("s", "k", "2"), WriteResult::Ok);
  EXPECT_EQ(fs::status(File()).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, NewFileGetsTheUsualPermissions) {
  const mode_t old = ::umask(022);
  const WriteResult result = Ini().Write("s", "k", "1");
  ::umask(old);
  ASSERT_EQ(result, WriteResult::Ok);
  EXPECT_EQ(fs::status(File()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Each write must replace the file whole, so a reader never sees half of it.
TEST_F(IniFileTest, WriteReplacesTheFileWhole) {
  PutBytes(File(), "[s]\r\nk=1\r\n");
  struct stat before {};
  ASSERT_EQ(::stat(File().c_str(), &before), 0);
  ASSERT_EQ(Ini().Write("s", "k", "2"), WriteResult::Ok);
  struct stat after {};
  ASSERT_EQ(::stat(File().c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(IniFileTest, WritesReadBackAndNothingIsCached) {
  const IniFile ini = Ini();
  ASSERT_EQ(ini.Write("外观", "高度", "480"), WriteResult::Ok);
  ASSERT_EQ(ini.Write("外观", "宽度", "200"), WriteResult::Ok);
  ASSERT_EQ(ini.Write("热键", "功能键文本", "Ctrl+Alt+K"), WriteResult::Ok);
  ASSERT_EQ(ini.Write("外观", "高度", "500"), WriteResult::Ok);
  EXPECT_EQ(ini.Read("外观", "高度"), "500");
  EXPECT_EQ(ini.Read("外观", "宽度"), "200");
  EXPECT_EQ(ini.Read("热键", "功能键文本"), "Ctrl+Alt+K");

  // Another program changes the file between two reads.
  PutBytes(File(), "[" + kAppearance + "]\r\n" + kHeight + "=7\r\n");
  EXPECT_EQ(ini.Read("外观", "高度"), "7");
  EXPECT_EQ(ini.Read("外观", "宽度"), "");
}

TEST_F(IniFileTest, RepeatedWritesOfANameWithBlanksKeepOneLine) {
  ASSERT_EQ(Ini().Write("s ", "k ", "1"), WriteResult::Ok);
  ASSERT_EQ(Ini().Write("s ", "k ", "2"), WriteResult::Ok);
  EXPECT_EQ(Bytes(File()), "[s]\r\nk=2\r\n");
  EXPECT_EQ(Ini().Read("s ", "k "), "2");
}

TEST_F(IniFileTest, LongestValueRoundTrips) {
  std::string value;
  // Exactly 10239 bytes of code page 936, but a third longer in UTF-8.
  for (int i = 0; i < 3413; ++i) value += "显";
  value += std::string(10239 - 2 * 3413, 'x');
  ASSERT_EQ(Ini().Write("s", "k", value), WriteResult::Ok);
  EXPECT_EQ(Ini().Read("s", "k"), value);
}

TEST(SettingsFileTest, LivesInTheFilesFolderOfTheProgramDirectory) {
  TempDir programDir;
  const SettingsFile settings(programDir.path().string());
  EXPECT_EQ(settings.path(), (programDir.path() / "Files" / "config.ini").string());
  EXPECT_EQ(settings.Write(settings::key::kWindowHeight, "480"), WriteResult::IoError);
  EXPECT_FALSE(fs::exists(programDir.path() / "Files"));

  fs::create_directory(programDir.path() / "Files");
  EXPECT_EQ(settings.ReadText(settings::key::kWindowHeight), "");
  ASSERT_EQ(settings.Write(settings::key::kWindowHeight, "480"), WriteResult::Ok);
  EXPECT_EQ(Bytes(programDir.path() / "Files" / "config.ini"), "[" + kAppearance + "]\r\n" + kHeight + "=480\r\n");
  EXPECT_EQ(settings.ReadText(settings::key::kWindowHeight), "480");
  EXPECT_EQ(settings.ReadInt(settings::key::kWindowHeight), 480);
}

TEST(SettingsFileTest, AMissingOrEmptyKeyReadsAsItsFallback) {
  TempDir programDir;
  fs::create_directory(programDir.path() / "Files");
  const SettingsFile settings(programDir.path().string());
  EXPECT_EQ(settings.ReadText(settings::key::kStorePassword), "640372958");
  EXPECT_EQ(settings.ReadInt(settings::key::kWindowWidth), 0);
  ASSERT_EQ(settings.Write(settings::key::kStorePassword, ""), WriteResult::Ok);
  EXPECT_EQ(settings.ReadText(settings::key::kStorePassword), "640372958");
  ASSERT_EQ(settings.Write(settings::key::kStorePassword, "另一个"), WriteResult::Ok);
  EXPECT_EQ(settings.ReadText(settings::key::kStorePassword), "另一个");
}

}  // namespace
}  // namespace marvolt
