// The reading rules of the update host's files, the book file's split and
// Files/n.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "online/book_entry.h"
#include "online/server_text.h"
#include "online/version_file.h"
#include "text/codepage.h"

namespace {

using namespace marvolt::online;
using namespace std::string_literals;

// Cases are written in UTF-8 here and turned into the code page 936 bytes the host serves.
std::string Gbk(const std::string& utf8) { return marvolt::text::Utf8ToGbk(utf8).value(); }

TEST(ServerText, EndsAtTheFirstZeroByte) {
  // Everything from the first zero byte on is dropped, so a zero at the start gives empty text.
  EXPECT_EQ(ServerText("12\0" "34"s), "12");
  EXPECT_EQ(ServerText("\0" "5"s), "");
  EXPECT_EQ(ServerText("abc"), "abc");
  EXPECT_EQ(ServerText(""), "");
}

// ServerNumber skips leading white space (ideographic space too), takes one optional sign, then
// ASCII or full-width digits up to the first other character; no digits gives 0, and 99999999999
// is clamped to 2147483647.
TEST(ServerText, NumbersByTheReadingRule) {
  struct Case {
    std::string text;  // code page 936 bytes
    int number;
  };
  const Case cases[] = {
      {"3", 3},
      {"4\r\n", 4},
      {"12\r\nnotes", 12},
      {"  \t7", 7},
      {"+8", 8},
      {"-2", -2},
      {"v4", 0},
      {"", 0},
      {"\r\n", 0},
      {"- 4", 0},
      {Gbk("４"), 4},           // full-width digit four
      {Gbk("１２x"), 12},
      {Gbk("－５"), -5},        // full-width minus
      {Gbk("＋６"), 6},
      {Gbk("　9"), 9},          // ideographic space is white space
      {Gbk("四"), 0},
      {"99999999999", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerNumber(c.text), c.number) << c.text;
}

// ServerText runs first, so a zero byte before the digits leaves nothing to read, and one after
// the 4 hides the 9.
TEST(ServerText, ZeroByteBeforeTheDigitsGivesNoNumber) {
  EXPECT_EQ(ServerNumber(ServerText("\0" "4"s)), 0);
  EXPECT_EQ(ServerNumber(ServerText("4\0" "9"s)), 4);
}

// SplitBook walks code page 936 characters, so a lead byte takes the next byte with it, and an '='
// taken that way cannot start a separator.
TEST(BookSplit, Pieces) {
  const std::string zhen = Gbk("真");
  // A lead byte whose second byte is '=': "\x81=" is one character, so the
  // "==" after it is no separator.
  const std::string leadThenEquals = "a\x81===b";
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // In "a====b" the first three '=' make the separator and the fourth begins the next piece,
  // giving "=b".
  const Case cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"a===b===c", {"a", "b", "c"}},
      {"a===b===c===", {"a", "b", "c"}},          // a last empty piece does not count
      {"a===b===c======", {"a", "b", "c", ""}},   // empty ones between separators do
      {"======", {"", ""}},
      {"===", {""}},
      {"a====b", {"a", "=b"}},
      {leadThenEquals, {leadThenEquals}},
      {"\x81====x", {"\x81=", "x"}},
      {zhen + "===" + Gbk("书签") + "===http://h/", {zhen, Gbk("书签"), "http://h/"}},
      {"a\x81", {"a\x81"}},                       // a lead byte at the very end
  };
  for (const Case& c : cases) EXPECT_EQ(SplitBook(c.text), c.pieces) << c.text;
}

// ParseBook needs exactly three pieces from SplitBook, so a trailing separator still passes but a
// fourth piece fails; the first piece must equal the mark's bytes exactly, with no blank or BOM.
TEST(BookSplit, ValidOnlyWithThreePiecesAndTheMark) {
  const std::string zhen = Gbk("真");
  const std::string caption = Gbk("读书");
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {zhen + "===" + caption + "===http://h/book", true},
      {zhen + "===" + caption + "===http://h/book===", true},
      {zhen + "===" + caption, false},
      {zhen + "===" + caption + "===a===b", false},
      {Gbk("假") + "===" + caption + "===http://h/", false},
      {zhen + " ===" + caption + "===http://h/", false},
      {"\xEF\xBB\xBF" + zhen + "===" + caption + "===http://h/", false},  // compared byte-wise
      {"", false},
      {"======", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBook(c.text).has_value(), c.valid) << c.text;
}

// The caption comes back as UTF-8, while the address keeps its raw bytes, space and line end
// included.
TEST(BookSplit, CaptionAndAddressUnchanged) {
  const auto entry = ParseBook(Gbk("真") + "===" + Gbk("好书 推荐") + "===http://h/a b\r\n");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->caption, "好书 推荐");
  EXPECT_EQ(entry->address, "http://h/a b\r\n");
}

TEST(BookSplit, SeparatorAfterATwoByteCharacterIsFound) {
  // "书" is D2 B6: the separator right after it is found.
  const auto entry = ParseBook(Gbk("真") + "===" + Gbk("书") + "===x");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->caption, "书");
  EXPECT_EQ(entry->address, "x");
}

class VersionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh temporary folder, which TearDown removes with all its content.
    std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-version-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Bytes() const {
    std::ifstream in(VersionFilePath(dir.string()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir;
};

TEST_F(VersionFile, OneDigitNoLineEndOverWhateverWasThere) {
  std::filesystem::create_directory(dir / "Files");
  // The old content is longer than the new version, to show that the write truncates the file
  // instead of overwriting in place.
  std::ofstream(dir / "Files" / "n.txt") << "1234567\r\n";
  ASSERT_TRUE(WriteInstalledVersion(dir.string(), kThisVersion));
  EXPECT_EQ(Bytes(), "3");
  EXPECT_EQ(ReadInstalledVersion(dir.string()), 3);
}

TEST_F(VersionFile, MissingFolderIsAFailureAndNothingIsMade) {
  // Without a Files folder the write fails rather than creating one, and reading gives 0.
  EXPECT_FALSE(WriteInstalledVersion(dir.string(), kThisVersion));
  EXPECT_FALSE(std::filesystem::exists(dir / "Files"));
  EXPECT_EQ(ReadInstalledVersion(dir.string()), 0);
}

}  // namespace
