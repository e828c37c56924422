/*
 * Tests IniFile, which reads and writes INI text given UTF-8 names and values and stores them as
 * code page 936 bytes, or as UTF-8 when the file starts with a byte-order mark, and the
 * SettingsFile wrapper that keeps config.ini in the program's Files folder. Each test gets its own
 * mkdtemp folder, and every read goes to the file again. A write must replace the file whole and
 * keep every other byte as it was. It must refuse text the file can't hold, and fail without
 * touching folders, pipes, read-only files or another user's files. Symbolic links are followed to
 * the file they name and left in place.
 */
#include "settings/settings_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
// A file that begins with it is UTF-8.
const std::string kBom = "\xEF\xBB\xBF";

// mkdtemp fills in the XXXXXX of the template through pattern.data(), and the destructor removes
// the whole tree, ignoring errors so it can't throw; copying is deleted so two objects never
// remove the same folder.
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
  // Binary mode keeps CR LF and high bytes as given, and trunc drops any earlier content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::optional<std::string> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // nullopt for a file that can't be opened, so a missing file differs from an empty one.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted names of the folder's direct entries, used to prove that no temporary or extra file was
// left behind.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class IniFileTest : public testing::Test {
 protected:
  fs::path File() const { return dir_.path() / "config.ini"; }
  // A new IniFile for each call, so a passing test shows nothing depends on state kept in one
  // object.
  IniFile Ini() const { return IniFile(File().string()); }
  TempDir dir_;
};

// ---- Reading ---------------------------------------------------------------

struct ReadCase {
  const char* name;
  // nullopt means the test writes no file at all, which differs from an empty file.
  std::optional<std::string> file;  // nullopt: no file
  std::string section;              // UTF-8
  // Given in UTF-8 like section and converted to the file's encoding before matching.
  std::string key;
  // UTF-8; empty stands both for a missing key and for an empty value.
  std::string expected;
};

class IniRead : public IniFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, FindsTheValue) {
  const ReadCase& c = GetParam();
  if (c.file) PutBytes(File(), *c.file);
  EXPECT_EQ(Ini().Read(c.section, c.key), c.expected);
}

// Names match ignoring case and blanks or control characters around them; only the first of
// duplicate sections or keys counts; lines starting with ; or without = are no keys; one enclosing
// pair of the same quote is dropped; bytes the encoding can't decode become U+FFFD; an argument
// code page 936 can't hold finds nothing; the mark must stand at the very start to make the file
// UTF-8.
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
        ReadCase{"UnrepresentableArgument", "[s]\r\nk=1\r\n", "s", "\U0001F600", ""},
        // One enclosing pair of the same quote is dropped, as the profile reader does.
        ReadCase{"DoubleQuotedPath", "[s]\r\nk=\"/home/a b/skin.png\"\r\n", "s", "k", "/home/a b/skin.png"},
        ReadCase{"SingleQuoted", "[s]\r\nk='x'\r\n", "s", "k", "x"},
        ReadCase{"QuotedAfterBlanks", "[s]\r\nk=  \"x\"  \r\n", "s", "k", "x"},
        ReadCase{"BlanksInsideQuotesKept", "[s]\r\nk=\" a \"\r\n", "s", "k", " a "},
        ReadCase{"EmptyQuotes", "[s]\r\nk=\"\"\r\n", "s", "k", ""},
        ReadCase{"OnlyOnePairDropped", "[s]\r\nk=\"\"x\"\"\r\n", "s", "k", "\"x\""},
        ReadCase{"MismatchedQuotesKept", "[s]\r\nk=\"x'\r\n", "s", "k", "\"x'"},
        ReadCase{"LoneQuoteKept", "[s]\r\nk=\"\r\n", "s", "k", "\""},
        ReadCase{"OpeningQuoteOnlyKept", "[s]\r\nk=\"x\r\n", "s", "k", "\"x"},
        ReadCase{"QuotesInsideKept", "[s]\r\nk=a \"b\" c\r\n", "s", "k", "a \"b\" c"},
        ReadCase{"QuotedChinese", "[s]\r\nk=\"" + kShow + "\"\r\n", "s", "k", "显示"},
        // The byte-order mark makes the file UTF-8; its first section counts.
        ReadCase{"Utf8FirstSection", kBom + "[外观]\r\n高度=300\r\n", "外观", "高度", "300"},
        ReadCase{"Utf8LaterSection", kBom + "[外观]\r\n高度=300\r\n[热键]\n功能键文本=Ctrl+Alt+K\n", "热键", "功能键文本", "Ctrl+Alt+K"},
        ReadCase{"Utf8IgnoresCase", kBom + "[Hotkey]\nCtrl=1\n", "HOTKEY", "cTRL", "1"},
        // Read as code page 936 pairs, 高 (E9 AB 98) would swallow the "]".
        ReadCase{"Utf8NameNotParsedAsCodePage936", kBom + "[高]\nk=1\n", "高", "k", "1"},
        ReadCase{"Utf8ValueOutsideCodePage936", kBom + "[s]\nk=한국\U00020000\U0001F600\n", "s", "k", "한국\U00020000\U0001F600"},
        ReadCase{"Utf8NamesOutsideCodePage936", kBom + "[한]\n\U0001F600=1\n", "한", "\U0001F600", "1"},
        ReadCase{"Utf8QuotedValue", kBom + "[皮肤]\n皮肤=\"/home/a b/皮肤.png\"\n", "皮肤", "皮肤", "/home/a b/皮肤.png"},
        ReadCase{"Utf8InvalidBytesInValue", kBom + "[s]\nk=a\xFF\xE5\xA4z\n", "s", "k", "a\uFFFD\uFFFD\uFFFDz"},
        ReadCase{"Utf8CodePage936BytesDoNotMatch", kBom + "[" + kAppearance + "]\n" + kHeight + "=1\n", "外观", "高度", ""},
        ReadCase{"MarkOnly", kBom, "s", "k", ""},
        // Without the mark, UTF-8 bytes are code page 936 text.
        ReadCase{"NoMarkMeansCodePage936", "[外观]\r\n高度=300\r\n", "外观", "高度", ""},
        ReadCase{"MarkNotAtTheStart", "[s]\n" + kBom + "k=1\n", "s", "k", ""}),
    [](const auto& info) { return info.param.name; });

// The reader's buffer holds 10239 bytes and a terminating zero.
struct CutCase {
  // Read back under the same 10239-byte limit as the comment above states.
  const char* name;
  // Counted in the file's own encoding, so a two-byte code page 936 character uses two bytes of
  // the limit and a UTF-8 one up to four.
  std::string value;  // code page 936, or UTF-8 after the mark
  std::string expected;  // UTF-8
  // Set together with a value that starts with kBom; the test moves that mark to the file's start.
  bool marked = false;   // value starts with the byte-order mark
};

class IniReadCut : public IniFileTest, public testing::WithParamInterface<CutCase> {};

TEST_P(IniReadCut, CutsLongValues) {
  const CutCase& c = GetParam();
  // The mark is stripped from the value and written once at the file's start, so the value line
  // holds only the payload.
  const std::string value = c.marked ? c.value.substr(kBom.size()) : c.value;
  // The next=1 line after the value makes sure the cut comes from the limit, not from the end of
  // the file.
  PutBytes(File(), (c.marked ? kBom : "") + "[s]\r\nk=" + value + "\r\nnext=1\r\n");
  EXPECT_EQ(Ini().Read("s", "k"), GetParam().expected);
}

// 10239 bytes are kept and more are cut; a character ending exactly at byte 10239 survives and one
// straddling it goes whole. In OnlyTwoByteCharacters 6000 copies of kShow give 24000 bytes; 10239
// bytes hold 5119 whole two-byte characters, which is 2559 pairs plus one more character, 10238
// bytes.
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
                    // Cut inside 高 (E9 AB 98) of a UTF-8 file: the whole character goes.
                    CutCase{"Utf8CharacterStraddlingTheLimitDropped", kBom + std::string(10237, 'a') + "高",
                            std::string(10237, 'a'), true},
                    CutCase{"Utf8CharacterEndingAtTheLimitKept", kBom + std::string(10236, 'a') + "高",
                            std::string(10236, 'a') + "高", true},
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

// Write must return Ok, leave exactly the expected bytes on disk, and leave config.ini as the
// folder's only entry.
TEST_P(IniWrite, ChangesOnlyTheKey) {
  const WriteCase& c = GetParam();
  if (c.before) PutBytes(File(), *c.before);
  ASSERT_EQ(Ini().Write(c.section, c.key, c.value), WriteResult::Ok);
  EXPECT_EQ(Bytes(File()), c.after);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"}) << "a temporary file was left behind";
}

// Comments, a blank line and CR LF endings that every insertion and append must keep.
const std::string kTwoSections = "; settings\r\n[a]\r\nk=1\r\nj=2\r\n\r\n; next one\r\n[b]\r\nz=3\r\n";

// New files and sections use CR LF unless the file's line ends are LF; a new key goes right after
// its section's last key; a replaced value keeps the line's spacing and the file's spelling of the
// name; a new key takes the line end of the line before it, and after an unended last line it
// becomes the unended line; values the reader would change, like "x" in quotes or blanks at the
// ends, get enclosing quotes.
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
        WriteCase{"ValueWithEquals", std::nullopt, "s", "url", "http://h/?a=b", "[s]\r\nurl=http://h/?a=b\r\n"},
        // Values the reader would change are quoted so they read back as written.
        WriteCase{"QuotedValueKeepsItsQuotes", std::nullopt, "s", "k", "\"x\"", "[s]\r\nk=\"\"x\"\"\r\n"},
        WriteCase{"BlanksAtTheEndsAreQuoted", "[s]\nk=1\n", "s", "k", " a ", "[s]\nk=\" a \"\n"},
        WriteCase{"QuotesInsideNotQuoted", std::nullopt, "s", "k", "a \"b\" c", "[s]\r\nk=a \"b\" c\r\n"},
        WriteCase{"LoneQuoteNotQuoted", std::nullopt, "s", "k", "\"", "[s]\r\nk=\"\r\n"},
        // A file with the byte-order mark stays UTF-8 and keeps the mark.
        WriteCase{"Utf8ReplacesInTheFirstSection", kBom + "[外观]\r\n高度=300\r\n宽度=200\r\n", "外观", "高度", "480",
                  kBom + "[外观]\r\n高度=480\r\n宽度=200\r\n"},
        WriteCase{"Utf8AddsAKeyToTheFirstSection", kBom + "[外观]\n高度=300\n[热键]\n字符键=75\n", "外观", "托盘图标", "显示",
                  kBom + "[外观]\n高度=300\n托盘图标=显示\n[热键]\n字符键=75\n"},
        WriteCase{"Utf8AppendsASection", kBom + "[外观]\r\n高度=300\r\n", "皮肤", "皮肤", "/home/a b/皮肤.png",
                  kBom + "[外观]\r\n高度=300\r\n[皮肤]\r\n皮肤=/home/a b/皮肤.png\r\n"},
        WriteCase{"Utf8HoldsWhatCodePage936Cannot", kBom + "[s]\nk=1\n", "s", "k", "한국\U0001F600\U000E0041",
                  kBom + "[s]\nk=한국\U0001F600\U000E0041\n"},
        WriteCase{"Utf8NameNotParsedAsCodePage936", kBom + "[高]\nk=1\n", "高", "k", "2", kBom + "[高]\nk=2\n"},
        WriteCase{"Utf8MarkOnly", kBom, "外观", "高度", "1", kBom + "[外观]\r\n高度=1\r\n"},
        WriteCase{"Utf8DamagedBytesElsewhereKept", kBom + "; \xFF\n[s]\nk=\xE5\xA4\nj=1\n", "s", "j", "2",
                  kBom + "; \xFF\n[s]\nk=\xE5\xA4\nj=2\n"}),
    [](const auto& info) { return info.param.name; });

// Texts the file cannot hold: the write is refused and nothing changes.
struct RefusedCase {
  // A name or value the writer must refuse with NotRepresentable.
  const char* name;
  std::string section;
  std::string key;
  std::string value;
};

class IniWriteRefused : public IniFileTest, public testing::WithParamInterface<RefusedCase> {};

// The refusal comes before the file is touched: its bytes stay and no temporary file remains.
TEST_P(IniWriteRefused, LeavesTheFileAlone) {
  const RefusedCase& c = GetParam();
  const std::string before = "[s]\r\nk=1\r\n";
  PutBytes(File(), before);
  EXPECT_EQ(Ini().Write(c.section, c.key, c.value), WriteResult::NotRepresentable);
  EXPECT_EQ(Bytes(File()), before);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"});
}

// Without a file, a refused write must not create one either.
TEST_P(IniWriteRefused, CreatesNoFile) {
  const RefusedCase& c = GetParam();
  EXPECT_EQ(Ini().Write(c.section, c.key, c.value), WriteResult::NotRepresentable);
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

// Refused are characters outside code page 936, invalid UTF-8, line breaks anywhere, ] in a
// section, = in a key, keys that would read as a comment or a section line, and tag characters the
// converter would drop without notice.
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

// Under the mark, text outside code page 936 is allowed, but invalid UTF-8 and line breaks are
// still refused and the file stays as it was.
TEST_F(IniFileTest, Utf8FileRefusesWhatItCannotHold) {
  const std::string before = kBom + "[s]\nk=1\n";
  PutBytes(File(), before);
  EXPECT_EQ(Ini().Write("s", "k", "a\xC3("), WriteResult::NotRepresentable);
  EXPECT_EQ(Ini().Write("s", "\xFF", "1"), WriteResult::NotRepresentable);
  EXPECT_EQ(Ini().Write("s", "k", "a\nk=2"), WriteResult::NotRepresentable);
  EXPECT_EQ(Bytes(File()), before);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"});
}

// Whatever is written reads back the same, in either encoding.
class IniRoundTrip : public IniFileTest, public testing::WithParamInterface<const char*> {};

TEST_P(IniRoundTrip, ReadsBackAsWritten) {
  // Each value is written once into an empty file and once into a file holding only the mark;
  // PutBytes truncates, so the second pass starts afresh.
  for (const std::string& start : {std::string(), kBom}) {
    PutBytes(File(), start);
    ASSERT_EQ(Ini().Write("s", "k", GetParam()), WriteResult::Ok);
    EXPECT_EQ(Ini().Read("s", "k"), GetParam()) << (start.empty() ? "code page 936" : "UTF-8");
  }
}

// Quote and blank edge cases check that the quoting added by the writer exactly undoes the quote
// stripping of the reader.
INSTANTIATE_TEST_SUITE_P(Values, IniRoundTrip,
                         testing::Values("", "plain", "\"x\"", "'x'", "\"\"", "\"x'", "\"", "'", "\"x", " a", "a ", "\t", " \"x\" ",
                                         "a \"b\" c", "\"/home/a b/皮肤.png\""));

// ---- Files and folders -----------------------------------------------------

TEST_F(IniFileTest, WriteIntoAMissingFolderFails) {
  const fs::path missing = dir_.path() / "Files" / "config.ini";
  // Write doesn't create the missing Files folder; it returns IoError and the test folder stays
  // empty.
  EXPECT_EQ(IniFile(missing.string()).Write("s", "k", "1"), WriteResult::IoError);
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

TEST_F(IniFileTest, WriteWhereAFolderStandsFails) {
  fs::create_directory(File());
  // A folder at the file's path gives IoError and is left in place.
  EXPECT_EQ(Ini().Write("s", "k", "1"), WriteResult::IoError);
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"});
}

TEST_F(IniFileTest, WriteKeepsThePermissions) {
  PutBytes(File(), "[s]\r\nk=1\r\n");
  // Mode 0640 before the write must still be 0640 after the file is replaced.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Ini().Write("s", "k", "2"), WriteResult::Ok);
  EXPECT_EQ(fs::status(File()).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, NewFileGetsTheUsualPermissions) {
  // With umask 022 a new file is expected at 0644, which is 0666 with the group and other write
  // bits masked off; the old umask comes back before the assertions so a failure can't leak it
  // into later tests.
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
  // A new inode shows the path now names a different file, not the old one rewritten in place.
  EXPECT_NE(before.st_ino, after.st_ino);
}

// One IniFile object writes and reads; after the file is replaced behind its back, reads see only
// the new content, so nothing is kept between calls.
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

// Blanks around names are trimmed on write and on read, so the second write finds the line the
// first one made instead of adding another.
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
  // 3413 characters of 显 take 6826 bytes in code page 936, and 10239 − 6826 = 3413 x fill the
  // rest; in UTF-8 the same value is 3413 × 3 + 3413 = 13652 bytes, so the limit counts the file's
  // bytes, not the argument's.
  value += std::string(10239 - 2 * 3413, 'x');
  ASSERT_EQ(Ini().Write("s", "k", value), WriteResult::Ok);
  EXPECT_EQ(Ini().Read("s", "k"), value);
}

// The Windows profile writer fails on a read-only file; root may write any
// file, so the permission bits decide.
TEST_F(IniFileTest, ReadOnlyFileIsNotWritten) {
  const std::string before = "[s]\r\nk=1\r\n";
  PutBytes(File(), before);
  // Mode 0444: no write bit for anyone, so even as root both a replaced and an added key must fail
  // while the file keeps its bytes, inode and mode.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  struct stat old {};
  ASSERT_EQ(::stat(File().c_str(), &old), 0);
  EXPECT_EQ(Ini().Write("s", "k", "2"), WriteResult::IoError);
  EXPECT_EQ(Ini().Write("s", "new", "2"), WriteResult::IoError);
  EXPECT_EQ(Bytes(File()), before);
  struct stat now {};
  ASSERT_EQ(::stat(File().c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, old.st_ino);
  EXPECT_EQ(now.st_mode, old.st_mode);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"});
  EXPECT_EQ(Ini().Read("s", "k"), "1");
}

// What stands at config.ini and cannot be read as a file, even by root: the
// write fails and leaves it there.
enum class Unreadable { Folder, Pipe, ReadError };

class IniUnreadable : public IniFileTest, public testing::WithParamInterface<Unreadable> {
 protected:
  // ASSERT in this void helper returns from Make only; the test goes on with the failure recorded.
  void Make() {
    switch (GetParam()) {
      case Unreadable::Folder:
        fs::create_directory(File());
        break;
      case Unreadable::Pipe:  // no writer: opening it to read would wait forever
        ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
        break;
      case Unreadable::ReadError:  // opens, then every read fails with EIO
        fs::create_symlink("/proc/self/mem", File());
        break;
    }
  }
  void ExpectUnchanged() {
    // symlink_status checks what stands at config.ini itself, so the ReadError case sees the link
    // and not what it points to.
    const fs::file_status st = fs::symlink_status(File());
    switch (GetParam()) {
      case Unreadable::Folder:
        EXPECT_TRUE(fs::is_directory(st));
        EXPECT_TRUE(fs::is_empty(File()));
        break;
      case Unreadable::Pipe:
        EXPECT_TRUE(fs::is_fifo(st));
        break;
      case Unreadable::ReadError:
        EXPECT_TRUE(fs::is_symlink(st));
        EXPECT_EQ(fs::read_symlink(File()), "/proc/self/mem");
        break;
    }
    EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.ini"});
  }
};

// A failed read of what stands there must give IoError, never a replacement file.
TEST_P(IniUnreadable, IsNeverReplaced) {
  Make();
  EXPECT_EQ(Ini().Write("外观", "高度", "300"), WriteResult::IoError);
  ExpectUnchanged();
}

// Reading the same things gives an empty value without blocking or failing.
TEST_P(IniUnreadable, ReadsAsEmpty) {
  Make();
  EXPECT_EQ(Ini().Read("外观", "高度"), "");
  ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Kinds, IniUnreadable,
                         testing::Values(Unreadable::Folder, Unreadable::Pipe, Unreadable::ReadError),
                         [](const auto& info) {
                           switch (info.param) {
                             case Unreadable::Folder: return "Folder";
                             case Unreadable::Pipe: return "Pipe";
                             case Unreadable::ReadError: return "ReadError";
                           }
                           // Reached only for a value outside the enum.
                           return "";
                         });

// Runs body in a child process as the user "nobody" and gives its exit code:
// permissions only bind a user other than root.
int AsNobody(const std::function<int()>& body) {
  // In the child, supplementary groups are cleared and the group id is set before the user id,
  // since after setuid the process could no longer change them; any failure exits with 100.
  const pid_t pid = ::fork();
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  // -1 means fork failed, waiting failed, or the child didn't exit normally.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A user who may not write the file, in a folder anyone may write, must not
// have it replaced; one who may not read it must not lose what it holds.
TEST_F(IniFileTest, AnotherUsersFileIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // The folder becomes writable by anyone, so only the file's own permission bits can stop the
  // write.
  fs::permissions(dir_.path(), fs::perms::all);
  const fs::path unreadable = dir_.path() / "unreadable.ini";
  PutBytes(File(), "[s]\r\nk=1\r\n");
  PutBytes(unreadable, "[s]\r\nk=1\r\n");
  // config.ini at 0644 can be read by nobody but not written; unreadable.ini at 0602 can be
  // written by nobody but not read, so replacing it would lose its contents.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(unreadable, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);

  // The WriteResult travels back as the child's exit code.
  EXPECT_EQ(AsNobody([&] { return static_cast<int>(Ini().Write("s", "k", "2")); }), static_cast<int>(WriteResult::IoError));
  EXPECT_EQ(AsNobody([&] { return Ini().Read("s", "k") == "1" ? 0 : 1; }), 0);
  EXPECT_EQ(AsNobody([&] { return static_cast<int>(IniFile(unreadable.string()).Write("s", "j", "2")); }),
            static_cast<int>(WriteResult::IoError));
  EXPECT_EQ(Bytes(File()), "[s]\r\nk=1\r\n");
  EXPECT_EQ(Bytes(unreadable), "[s]\r\nk=1\r\n");
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"config.ini", "unreadable.ini"}));
}

// ---- Symbolic links ----------------------------------------------------------

struct LinkCase {
  const char* name;
  // A relative target is taken relative to the folder the link lies in.
  std::vector<std::pair<std::string, std::string>> links;  // link name → what it points to
  // Relative to the test folder.
  std::string file;  // where the settings land, relative to the folder
};

class IniThroughLink : public IniFileTest, public testing::WithParamInterface<LinkCase> {
 protected:
  // real is made before the links so links into it resolve; a target starting with $DIR/ becomes
  // an absolute path under the test folder once its five leading characters are dropped.
  void SetUp() override {
    fs::create_directory(dir_.path() / "real");
    // "$DIR/" stands for the test's folder, to make an absolute link.
    for (const auto& [link, target] : GetParam().links) {
      const bool absolute = target.rfind("$DIR/", 0) == 0;
      fs::create_symlink(absolute ? (dir_.path() / target.substr(5)).string() : target, dir_.path() / link);
    }
  }
  // Relative names of everything under the folder; the iterator doesn't follow directory links by
  // default, so real-too is listed once and not walked.
  std::vector<std::string> Tree() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
      names.push_back(fs::relative(entry.path(), dir_.path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_P(IniThroughLink, WritesTheLinkedFileAndKeepsTheLinks) {
  const LinkCase& c = GetParam();
  // The file at the end of the links gets mode 0600 before any write.
  const fs::path target = dir_.path() / c.file;
  PutBytes(target, "[s]\r\nk=1\r\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  // The tree before any write, compared after both writes.
  std::vector<std::string> tree = Tree();

  ASSERT_EQ(Ini().Write("s", "k", "2"), WriteResult::Ok);
  ASSERT_EQ(Ini().Write("t", "j", "3"), WriteResult::Ok);
  // Both writes land in the target through every link, and its mode stays 0600.
  EXPECT_EQ(Bytes(target), "[s]\r\nk=2\r\n[t]\r\nj=3\r\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_.path() / link))) << link;
  EXPECT_EQ(Tree(), tree) << "a file was added or a link replaced";
  EXPECT_EQ(Ini().Read("s", "k"), "2");
}

// With the linked file missing, the write creates it where the last link points and leaves the
// links as links.
TEST_P(IniThroughLink, CreatesAMissingLinkedFile) {
  const LinkCase& c = GetParam();
  ASSERT_EQ(Ini().Write("s", "k", "1"), WriteResult::Ok);
  EXPECT_EQ(Bytes(dir_.path() / c.file), "[s]\r\nk=1\r\n");
  for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_.path() / link))) << link;
  EXPECT_EQ(Ini().Read("s", "k"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Links, IniThroughLink,
    testing::Values(LinkCase{"Relative", {{"config.ini", "real/settings.ini"}}, "real/settings.ini"},
                    LinkCase{"Absolute", {{"config.ini", "$DIR/real/settings.ini"}}, "real/settings.ini"},
                    LinkCase{"SameFolder", {{"config.ini", "settings.ini"}}, "settings.ini"},
                    // The second link is relative to the folder it lies in.
                    LinkCase{"Chain", {{"config.ini", "real/link.ini"}, {"real/link.ini", "settings.ini"}}, "real/settings.ini"},
                    LinkCase{"ThroughALinkedFolder", {{"real-too", "real"}, {"config.ini", "real-too/settings.ini"}},
                             "real/settings.ini"}),
    [](const auto& info) { return info.param.name; });

TEST_F(IniFileTest, LinkLoopFails) {
  // config.ini and a.ini point at each other, so no file can be reached; the write gives IoError
  // and both links stay.
  fs::create_symlink("a.ini", File());
  fs::create_symlink("config.ini", dir_.path() / "a.ini");
  EXPECT_EQ(Ini().Write("s", "k", "1"), WriteResult::IoError);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"a.ini", "config.ini"}));
}

TEST_F(IniFileTest, ReadOnlyLinkedFileIsNotWritten) {
  PutBytes(dir_.path() / "settings.ini", "[s]\r\nk=1\r\n");
  // Mode 0400 on the target: writing through the link fails and the link is not replaced.
  fs::permissions(dir_.path() / "settings.ini", fs::perms::owner_read);
  fs::create_symlink("settings.ini", File());
  EXPECT_EQ(Ini().Write("s", "k", "2"), WriteResult::IoError);
  EXPECT_EQ(Bytes(dir_.path() / "settings.ini"), "[s]\r\nk=1\r\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
}

TEST(SettingsFileTest, LivesInTheFilesFolderOfTheProgramDirectory) {
  TempDir programDir;
  // The path is the program directory, then Files, then config.ini.
  const SettingsFile settings(programDir.path().string());
  EXPECT_EQ(settings.path(), (programDir.path() / "Files" / "config.ini").string());
  // A write before Files exists fails and doesn't create the folder.
  EXPECT_EQ(settings.Write(settings::key::kWindowHeight, "480"), WriteResult::IoError);
  EXPECT_FALSE(fs::exists(programDir.path() / "Files"));

  fs::create_directory(programDir.path() / "Files");
  EXPECT_EQ(settings.ReadText(settings::key::kWindowHeight), "");
  ASSERT_EQ(settings.Write(settings::key::kWindowHeight, "480"), WriteResult::Ok);
  // kWindowHeight lands in section kAppearance under key kHeight, both as code page 936 bytes,
  // with CR LF endings.
  EXPECT_EQ(Bytes(programDir.path() / "Files" / "config.ini"), "[" + kAppearance + "]\r\n" + kHeight + "=480\r\n");
  EXPECT_EQ(settings.ReadText(settings::key::kWindowHeight), "480");
  EXPECT_EQ(settings.ReadInt(settings::key::kWindowHeight), 480);
}

TEST(SettingsFileTest, AMissingOrEmptyKeyReadsAsItsFallback) {
  TempDir programDir;
  fs::create_directory(programDir.path() / "Files");
  const SettingsFile settings(programDir.path().string());
  // A missing key reads as its fallback: the store password key's fallback text for ReadText, and
  // 0 for ReadInt on the missing width.
  EXPECT_EQ(settings.ReadText(settings::key::kStorePassword), "640372958");
  EXPECT_EQ(settings.ReadInt(settings::key::kWindowWidth), 0);
  // An empty stored value also reads as the fallback, and only a non-empty one replaces it.
  ASSERT_EQ(settings.Write(settings::key::kStorePassword, ""), WriteResult::Ok);
  EXPECT_EQ(settings.ReadText(settings::key::kStorePassword), "640372958");
  ASSERT_EQ(settings.Write(settings::key::kStorePassword, "另一个"), WriteResult::Ok);
  EXPECT_EQ(settings.ReadText(settings::key::kStorePassword), "另一个");
}

}  // namespace
}  // namespace marvolt
