/*
 * Checks IsUtf8 and ToValidUtf8 together. For each byte string the table gives what ToValidUtf8
 * must produce, and the input counts as well-formed exactly when that output equals it. Each
 * ill-formed byte becomes one U+FFFD: the four bytes past U+10FFFF give four replacements, and the
 * cut-off pair in "CutAtTheEnd" gives two.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace marvolt::text {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::string valid;  // what ToValidUtf8 makes of it
};

class Utf8Check : public testing::TestWithParam<Utf8Case> {};

// IsUtf8 is expected to hold exactly when repair changes nothing, so the table needs no separate
// flag. The last check requires the repaired text to be well-formed in every case.
TEST_P(Utf8Check, AcceptsOnlyWellFormedText) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(IsUtf8(c.bytes), c.bytes == c.valid);
  EXPECT_EQ(ToValidUtf8(c.bytes), c.valid);
  EXPECT_TRUE(IsUtf8(ToValidUtf8(c.bytes)));
}

// The tag character U+E0041 is well-formed UTF-8 here, even though the code page conversion
// refuses it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8Check,
    testing::Values(Utf8Case{"Empty", "", ""}, Utf8Case{"Ascii", "[s]\r\nk=v", "[s]\r\nk=v"},
                    Utf8Case{"Chinese", "外观", "外观"}, Utf8Case{"FourBytes", "\U00020000\U0010FFFF", "\U00020000\U0010FFFF"},
                    Utf8Case{"Tag", "\U000E0041", "\U000E0041"},
                    Utf8Case{"StrayContinuation", "a\x80z", "a\uFFFDz"},
                    Utf8Case{"CutAtTheEnd", "ab\xE5\xA4", "ab\uFFFD\uFFFD"},
                    Utf8Case{"Overlong", "\xC0\xAF", "\uFFFD\uFFFD"},
                    Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"Surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"PastTheLastCharacter", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"GbkBytes", "\xCD\xE2\xB9\xDB", "\uFFFD\uFFFD\uFFFD\uFFFD"},
                    // A broken lead byte must not swallow the "]" after it.
                    Utf8Case{"LeadBeforeBracket", "[\xE5]", "[\uFFFD]"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marvolt::text
