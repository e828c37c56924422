/*
 * Checks the conversions between UTF-8 and code page 936 (GBK) with four parameterised tables and
 * one plain test. Utf8ToGbk returns an optional, which is empty when the UTF-8 is ill-formed or
 * when any character has no GBK form. GbkToUtf8 returns text in every case and puts U+FFFD where
 * it cannot read the bytes. The round-trip table checks both directions against one pair of
 * strings, and the refusal table checks only for the empty result. The boundary table checks that
 * whatever encodes also decodes back unchanged, and the damage table checks how decoding picks up
 * again after bad bytes.
 */
#include "text/codepage.h"

#include <gtest/gtest.h>

namespace marvolt::text {
namespace {

// One case that must convert exactly in both directions. The name generator passes name on as the
// test's suffix, so it must be unique and made only of letters, digits and underscores.
struct RoundTrip {
  const char* name;
  std::string utf8;
  std::string gbk;
};

class CodepageRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The assert comes before the dereference so that *gbk is never read from an empty optional.
// Decoding starts from the table's own gbk bytes, not from the encoder's output, so a faulty
// encoder cannot be hidden by a decoder with the matching fault.
TEST_P(CodepageRoundTrip, EncodesAndDecodes) {
  const RoundTrip& c = GetParam();
  const auto gbk = Utf8ToGbk(c.utf8);
  ASSERT_TRUE(gbk.has_value());
  EXPECT_EQ(*gbk, c.gbk);
  EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
}

// Trail bytes "[", "\" and "]" are why nothing may parse GBK byte by byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodepageRoundTrip,
    testing::Values(RoundTrip{"Empty", "", ""},
                    RoundTrip{"Ascii", "[Hotkey]\r\nkey=value;\\x", "[Hotkey]\r\nkey=value;\\x"},
                    RoundTrip{"Appearance", "外观", "\xCD\xE2\xB9\xDB"},
                    RoundTrip{"Height", "高度", "\xB8\xDF\xB6\xC8"},
                    RoundTrip{"Mixed", "[外观]\r\n高度=300", "[\xCD\xE2\xB9\xDB]\r\n\xB8\xDF\xB6\xC8=300"},
                    RoundTrip{"IdeographicSpace", "\u3000", "\xA1\xA1"},
                    RoundTrip{"TrailBackslash", "誠", "\xD5\x5C"},
                    RoundTrip{"TrailBrackets", "癧癩", "\xB0\x5B\xB0\x5D"},
                    RoundTrip{"EuroIsCodePage936", "€", "\x80"},
                    RoundTrip{"EmbeddedZero", std::string("a\0b", 3), std::string("a\0b", 3)},
                    RoundTrip{"Long", std::string(10000, 'x') + "显示", std::string(10000, 'x') + "\xCF\xD4\xCA\xBE"}),
    [](const auto& info) { return info.param.name; });

// A text that has no GBK form, or is not well-formed UTF-8.
struct Refused {
  const char* name;
  std::string utf8;
};

class CodepageRefused : public testing::TestWithParam<Refused> {};

// A refusal gives no bytes at all, never a partial text. "EmojiInsideText" shows that one
// character without a GBK form rejects the whole string, even when its neighbours encode.
// Ill-formed UTF-8 (truncated, stray, overlong, surrogate) is refused, not replaced, and so is
// U+FFFD itself.
TEST_P(CodepageRefused, GivesNoBytes) { EXPECT_FALSE(Utf8ToGbk(GetParam().utf8).has_value()); }

INSTANTIATE_TEST_SUITE_P(Texts, CodepageRefused,
                         testing::Values(Refused{"Emoji", "\U0001F600"}, Refused{"EmojiInsideText", "高\U0001F600度"},
                                         Refused{"Hangul", "한"}, Refused{"TruncatedUtf8", "ab\xE5\xA4"},
                                         Refused{"StrayContinuation", "a\x80z"}, Refused{"Overlong", "\xC0\xAF"},
                                         Refused{"Surrogate", "\xED\xA0\x80"}, Refused{"ByteFF", "\xFF"},
                                         Refused{"ReplacementChar", "\uFFFD"}),
                         [](const auto& info) { return info.param.name; });

// Around the tag characters U+E0000..U+E007F, which glibc's converter drops
// while reporting success: every character either has a form that decodes
// back to it, or is refused.
struct Boundary {
  // Written as UTF-8 and placed between "a" and "b" by the test.
  const char* name;
  std::string utf8;
  // Whether Utf8ToGbk must give bytes for this character.
  bool representable;
};

class CodepageBoundary : public testing::TestWithParam<Boundary> {};

// Each character sits between "a" and "b". If a converter drops it but reports success, the text
// decodes back as "ab", which differs from text, so the check at the end catches the loss.
TEST_P(CodepageBoundary, RoundTripsOrIsRefused) {
  const Boundary& c = GetParam();
  const std::string text = "a" + c.utf8 + "b";
  const auto gbk = Utf8ToGbk(text);
  ASSERT_EQ(gbk.has_value(), c.representable);
  if (gbk) {
    EXPECT_EQ(GbkToUtf8(*gbk), text);
  }
}

// Most of these characters are expected to be refused. Only the DEL control, the currency sign and
// the em dash must encode and come back whole.
INSTANTIATE_TEST_SUITE_P(
    Characters, CodepageBoundary,
    testing::Values(Boundary{"Del", "\x7F", true}, Boundary{"C1Control", "\u0080", false},
                    Boundary{"Currency", "\u00A4", true}, Boundary{"EmDash", "\u2014", true},
                    Boundary{"PrivateUse", "\uE000", false}, Boundary{"Plane2", "\U00020000", false},
                    Boundary{"BeforeTags", "\U000DFFFF", false}, Boundary{"FirstTag", "\U000E0000", false},
                    Boundary{"LanguageTag", "\U000E0001", false}, Boundary{"TagLetterA", "\U000E0041", false},
                    Boundary{"CancelTag", "\U000E007F", false}, Boundary{"AfterTags", "\U000E0080", false},
                    Boundary{"VariationSelectorSupplement", "\U000E0100", false},
                    Boundary{"Last", "\U0010FFFF", false}),
    [](const auto& info) { return info.param.name; });

// The same two characters without the tag still encode, so the refusal in the first check comes
// from the tag alone and not from its Chinese neighbours.
TEST(Codepage, TagCharactersInsideChineseTextAreRefused) {
  EXPECT_FALSE(Utf8ToGbk("外\U000E0041观").has_value());
  EXPECT_FALSE(Utf8ToGbk("\U000E0041").has_value());
  EXPECT_EQ(Utf8ToGbk("外观"), std::optional<std::string>("\xCD\xE2\xB9\xDB"));
}

// Bytes read from a damaged GBK file, and the exact UTF-8 that decoding must give.
struct Damaged {
  const char* name;
  std::string gbk;
  std::string utf8;
};

class CodepageDamaged : public testing::TestWithParam<Damaged> {};

// Decoding never fails as a whole. Only the bad part turns into U+FFFD, and the text around it
// comes through unchanged.
TEST_P(CodepageDamaged, DecodesWithReplacementAndKeepsTheRest) { EXPECT_EQ(GbkToUtf8(GetParam().gbk), GetParam().utf8); }

// In "SeveralFaults" each of the three bad bytes becomes one U+FFFD in its own place, and the two
// valid pairs between them still decode.
INSTANTIATE_TEST_SUITE_P(
    Bytes, CodepageDamaged,
    testing::Values(Damaged{"InvalidByteFirst", "\xFF" "abc", "\uFFFD" "abc"},
                    Damaged{"InvalidByteBetween", "\xCD\xE2\xFF\xB9\xDB", "外\uFFFD观"},
                    Damaged{"LeadByteAtEnd", "a\xCD", "a\uFFFD"},
                    // A lead byte before a byte that cannot trail must not eat it.
                    Damaged{"LeadBeforeAscii", "\xCD=1", "\uFFFD=1"},
                    Damaged{"LeadBeforeLineEnd", "\xCD\r\nk", "\uFFFD\r\nk"},
                    // An unassigned pair is one character.
                    Damaged{"UnassignedPair", "\xA2\xA0\xCD\xE2", "\uFFFD外"},
                    Damaged{"SeveralFaults", "\xFF\xB8\xDF\xFF\xB6\xC8\xFF", "\uFFFD高\uFFFD度\uFFFD"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marvolt::text
