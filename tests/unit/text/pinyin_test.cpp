/*
 * Checks matching of a keyword of Latin letters against the pinyin reading of a name.
 * PinyinKeyword is built once from the keyword, and Usable tells whether the keyword is all Latin
 * letters and no longer than kMaxLetters. FoundIn looks for an unbroken run of name characters
 * that spells the keyword exactly, with each character given either as a whole reading or as its
 * initial. The initial may be the first letter or, as the zh and sh cases show, the two-letter
 * initial. A character with several readings may use any of them, Latin letters of the name match
 * themselves, case is ignored on both sides, and any other character breaks a run.
 */
#include "text/pinyin.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace marvolt::text {
namespace {

// what is free text with spaces, so it cannot serve as a gtest name. The suite therefore keeps its
// numeric names and relies on PrintTo.
struct MatchCase {
  const char* what;
  std::string keyword;
  std::string name;
  bool found;
};

// Found by argument-dependent lookup in this namespace. gtest calls it to show a failing case as
// readable text instead of raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.what << ": " << c.keyword << " in " << c.name; }

class PinyinMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(PinyinMatch, FindsTheKeywordInTheNamesReading) {
  const MatchCase& c = GetParam();
  // Builds the keyword anew for each case, so nothing carries over between names.
  EXPECT_EQ(PinyinKeyword(c.keyword).FoundIn(c.name), c.found);
}

// The run must end at the end of the keyword and must not go past the name: "baid" matches in
// "百度", where d is the initial of the second character, but not in "百" alone, and "baiduyi" goes
// past "百度". An ill-formed byte ends a run like any other non-letter character. A broken sequence
// just before a character does not swallow that character.
INSTANTIATE_TEST_SUITE_P(
    Table, PinyinMatch,
    testing::Values(
        // Whole syllables, initials and the two mixed, per character.
        MatchCase{"whole syllables", "baidu", "百度", true}, MatchCase{"initials", "bd", "百度", true},
        MatchCase{"whole then initial", "baid", "百度", true}, MatchCase{"initial then whole", "bdu", "百度", true},
        MatchCase{"one character", "du", "百度", true}, MatchCase{"one initial", "d", "百度", true},
        MatchCase{"zh as initial", "zhg", "中国", true}, MatchCase{"z as initial", "zg", "中国", true},
        MatchCase{"sh as initial", "shj", "世界", true},
        // A run anywhere in the name, but a run.
        MatchCase{"in the middle", "duyi", "百度一下", true}, MatchCase{"at the end", "yixia", "百度一下", true},
        MatchCase{"order counts", "dubai", "百度", false}, MatchCase{"gap in the name", "bx", "百度一下", false},
        MatchCase{"past the name", "baiduyi", "百度", false},
        // Part of a syllable is neither whole nor initial.
        MatchCase{"part of a syllable", "ba", "百度", false}, MatchCase{"part of the last syllable", "baid", "百", false},
        MatchCase{"one letter too many", "baiduu", "百度", false},
        // Polyphones: every reading counts.
        MatchCase{"重 as chong", "chongqing", "重庆", true}, MatchCase{"重 as zhong", "zhongqing", "重庆", true},
        MatchCase{"重庆 by initials", "cq", "重庆", true}, MatchCase{"行 as hang", "yinhang", "中国银行", true},
        MatchCase{"行 as xing", "yinxing", "中国银行", true}, MatchCase{"中国银行 by initials", "zgyh", "中国银行", true},
        MatchCase{"乐 as le", "yinle", "音乐", true}, MatchCase{"乐 as yue", "yinyue", "音乐", true},
        MatchCase{"ü as v", "lvse", "绿色", true}, MatchCase{"ü as u", "luse", "绿色", true},
        // Latin letters of the name stand for themselves.
        MatchCase{"mixed script, initials", "qqyy", "QQ音乐", true},
        MatchCase{"mixed script, syllables", "qqyinyue", "QQ音乐", true},
        MatchCase{"mixed script, Chinese part", "yinyue", "QQ音乐", true},
        MatchCase{"run from the second letter", "qyy", "QQ音乐", true},
        MatchCase{"letters of a Latin word", "music", "QQ音乐Music", true},
        MatchCase{"Latin word in the middle", "wpszh", "WPS账号", true},
        // Case is ignored on both sides.
        MatchCase{"upper-case keyword", "BaiDu", "百度", true}, MatchCase{"upper-case initials", "BD", "百度", true},
        MatchCase{"lower-case keyword, upper-case name", "qqyy", "Qq音乐", true},
        // Other characters end a run.
        MatchCase{"blank between", "bdyx", "百度 一下", false}, MatchCase{"blank before", "yx", "百度 一下", true},
        MatchCase{"digit between", "bdyx", "百度2一下", false},
        MatchCase{"full-width sign between", "baiduyixia", "百度，一下", false},
        MatchCase{"no Chinese, no match", "bd", "Bad Data", false},
        // Only keywords of Latin letters are read as pinyin.
        MatchCase{"digit in the keyword", "bd2", "百度2", false}, MatchCase{"blank in the keyword", "bai du", "百度", false},
        MatchCase{"sign in the keyword", "bai-du", "百度", false}, MatchCase{"empty keyword", "", "百度", false},
        MatchCase{"Chinese keyword", "百度", "百度", false},
        MatchCase{"full-width letters", "\xEF\xBD\x82\xEF\xBD\x84", "百度", false},
        // Names from outside the everyday characters and broken bytes.
        MatchCase{"extension B character", "he", "\U00020000", true},
        MatchCase{"ill-formed bytes before", "bd", "\xE7\x99百度", true},
        MatchCase{"ill-formed bytes between", "bd", "百\xE7度", false}, MatchCase{"empty name", "bd", "", false}));

// Usable accepts anything from one letter up to exactly kMaxLetters letters. One letter more, an
// empty keyword, or any character that is not a letter makes the keyword unusable.
TEST(PinyinKeyword, TakesKeywordsOfLettersUpToItsLimit) {
  EXPECT_TRUE(PinyinKeyword("a").Usable());
  EXPECT_TRUE(PinyinKeyword(std::string(PinyinKeyword::kMaxLetters, 'a')).Usable());
  EXPECT_FALSE(PinyinKeyword(std::string(PinyinKeyword::kMaxLetters + 1, 'a')).Usable());
  EXPECT_FALSE(PinyinKeyword("").Usable());
  EXPECT_FALSE(PinyinKeyword("a_b").Usable());
  EXPECT_FALSE(PinyinKeyword("%").Usable());
}

// Each "中国人" adds three initials, so 21 copies make a keyword of 63 letters, which the assert
// checks against kMaxLetters.
TEST(PinyinKeyword, MatchesTheLongestKeywordWholly) {
  // 63 letters: 21 times "zhongguo" would be 168, so use initials and syllables.
  std::string name;
  std::string keyword;
  for (int i = 0; i < 21; ++i) {
    name += "中国人";
    keyword += "zgr";
  }
  ASSERT_EQ(keyword.size(), static_cast<size_t>(PinyinKeyword::kMaxLetters));
  EXPECT_TRUE(PinyinKeyword(keyword).FoundIn(name));
  // substr(3) drops the first character's three UTF-8 bytes, which leaves 62 characters. A
  // 63-letter keyword can then only match by reading some character as more than one letter in a
  // row of initials, and here that must fail.
  EXPECT_FALSE(PinyinKeyword(keyword).FoundIn(name.substr(3)));
}

// The readings are compared as ordered vectors, so the expected lists fix the order. In every case
// here that order is alphabetical. ü shows up in both of its spellings, "lu" and "lv". Characters
// that are not Chinese, including full-width punctuation and U+10FFFF, have no readings.
TEST(PinyinReadings, GivesEveryReadingOfACharacter) {
  using Readings = std::vector<std::string_view>;
  EXPECT_EQ(PinyinReadings(U'重'), (Readings{"chong", "zhong"}));
  EXPECT_EQ(PinyinReadings(U'行'), (Readings{"hang", "xing"}));
  EXPECT_EQ(PinyinReadings(U'中'), (Readings{"zhong"}));
  EXPECT_EQ(PinyinReadings(U'绿'), (Readings{"lu", "lv"}));
  EXPECT_EQ(PinyinReadings(U'\U00020000'), (Readings{"he"}));
  EXPECT_TRUE(PinyinReadings(U'a').empty());
  EXPECT_TRUE(PinyinReadings(U'，').empty());
  EXPECT_TRUE(PinyinReadings(U'\U0010FFFF').empty());
}

}  // namespace
}  // namespace marvolt::text
