/*
 * Checks TextToInt, which reads the integer at the start of UTF-8 text. Blanks are skipped first,
 * including U+3000. Then one ASCII or full-width sign may follow, then ASCII and full-width digits
 * in any mix, up to the first other character. Text with no digit where one is due gives 0, and
 * values outside the 32-bit range are clamped to the nearer limit.
 */
#include "text/number.h"

#include <gtest/gtest.h>

#include <limits>

namespace marvolt::text {
namespace {

// One input text and the value TextToInt must return for it.
struct NumberCase {
  const char* name;
  std::string text;
  std::int32_t value;
};

class TextToIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(TextToIntTest, Reads) { EXPECT_EQ(TextToInt(GetParam().text), GetParam().value); }

// The clamp targets. "2147483648" gives kMax rather than wrapping to a negative value, and so do
// 400 nines, so the count of digits cannot overflow the reader either.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The sign must touch the digits: "- 5" and "+-5" give 0. A leading byte that is not valid UTF-8
// is no blank, so "\xFF" "5" gives 0. A cut-off sequence after a digit only ends the number, so
// "7\xEF\xBC" keeps 7.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToIntTest,
    testing::Values(NumberCase{"DigitsThenLineEnd", "12\r\n", 12}, NumberCase{"Letters", "abc", 0},
                    NumberCase{"Empty", "", 0}, NumberCase{"OnlyBlanks", " \t\r\n", 0},
                    NumberCase{"FullWidthDigit", "４", 4}, NumberCase{"FullWidthNumber", "１２３", 123},
                    NumberCase{"MixedWidths", "1２3", 123}, NumberCase{"LeadingBlanksAndTail", "  -7x", -7},
                    NumberCase{"LeadingControlWhiteSpace", "\t\n\v\f\r 5", 5}, NumberCase{"PlusSign", "+3", 3},
                    NumberCase{"FullWidthMinus", "－８", -8}, NumberCase{"FullWidthPlus", "＋８", 8},
                    NumberCase{"IdeographicSpace", "\u3000\u300042", 42}, NumberCase{"SignAlone", "-", 0},
                    NumberCase{"SignThenBlank", "- 5", 0}, NumberCase{"TwoSigns", "+-5", 0},
                    NumberCase{"LetterFirst", "x12", 0}, NumberCase{"LeadingZeros", "007", 7},
                    NumberCase{"StopsAtFullWidthLetter", "3ａ4", 3}, NumberCase{"StopsAtOtherChinese", "3外4", 3},
                    // The ideographic space ends a number like any blank.
                    NumberCase{"StopsAtIdeographicSpace", "3\u30004", 3},
                    NumberCase{"StopsAtZeroByte", std::string("3\0" "4", 3), 3},
                    NumberCase{"Max", "2147483647", kMax}, NumberCase{"OnePastMax", "2147483648", kMax},
                    NumberCase{"Min", "-2147483648", kMin}, NumberCase{"OnePastMin", "-2147483649", kMin},
                    NumberCase{"FarBelow", "-99999999999", kMin},
                    NumberCase{"VeryLong", std::string(400, '9'), kMax},
                    NumberCase{"TruncatedUtf8", "7\xEF\xBC", 7}, NumberCase{"InvalidByte", "\xFF" "5", 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marvolt::text
