/*
 * Tests the text of the updater's progress labels. DownloadLabel builds the download line from
 * byte counts and a percent, which the tests compute with DownloadPercent. DownloadPercent rounds
 * halves away from zero and gives 0 when the total is 0. TwoDecimals writes megabyte amounts with
 * at most two decimals and thirteen significant digits, and ExtractLabel puts a percent after the
 * extraction text.
 */
#include "updater/label_format.h"

#include <gtest/gtest.h>

namespace marvolt::updater {
namespace {

// The amounts in the labels are byte counts divided by this, so kMiB * 3 / 2 shows as 1.5MB and 10
// bytes rounds to 0MB.
constexpr std::int64_t kMiB = 1048576;

TEST(DownloadLabel, ShowsAmountsAndTheBarsPercent) {
  struct Case {
    std::int64_t downloaded, total;
    const char* label;
  };
  const Case cases[] = {
      {0, 0, "正在下载:0MB/0MB  进度:0%"},
      {kMiB * 3 / 2, kMiB * 3 / 2, "正在下载:1.5MB/1.5MB  进度:100%"},
      {2 * kMiB, 4 * kMiB, "正在下载:2MB/4MB  进度:50%"},
      // The size is not known yet: the amount so far, a total of 0, 0 %.
      {kMiB / 8, 0, "正在下载:0.13MB/0MB  进度:0%"},
      {5 * kMiB / 2, 3 * kMiB, "正在下载:2.5MB/3MB  进度:83%"},
      {10, 3 * kMiB, "正在下载:0MB/3MB  进度:0%"},
      {kMiB / 3, kMiB, "正在下载:0.33MB/1MB  进度:33%"},
  };
  for (const Case& c : cases) {
    // The percent comes from DownloadPercent rather than a literal, so each expected label also
    // pins its rounding: 5/2 MiB of 3 MiB is 83.33 %, shown as 83, and 1/3 MiB of 1 MiB shows as
    // 33.
    EXPECT_EQ(DownloadLabel(c.downloaded, c.total, DownloadPercent(c.downloaded, c.total)), c.label)
        << c.downloaded << " of " << c.total;
  }
}

TEST(DownloadLabel, PercentRoundsHalvesAwayFromZero) {
  EXPECT_EQ(DownloadPercent(1, 200), 1);      // 0.5
  EXPECT_EQ(DownloadPercent(199, 200), 100);  // 99.5
  EXPECT_EQ(DownloadPercent(3, 1000), 0);     // 0.3
  EXPECT_EQ(DownloadPercent(2, 3), 67);
  EXPECT_EQ(DownloadPercent(7, 0), 0);
  // Sizes beyond 32 bits.
  EXPECT_EQ(DownloadPercent(3 * (std::int64_t{1} << 32), 4 * (std::int64_t{1} << 32)), 75);
}

TEST(DownloadLabel, NumbersHaveTwoDecimalsAtMostAndThirteenDigits) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {2.5, "2.5"},
      {3.0, "3"},
      {0.125, "0.13"},
      {0.004, "0"},
      {1.999, "2"},
      {12.3456, "12.35"},
      {1023.999, "1024"},
      {12345678901.23, "12345678901.23"},   // 13 significant digits
      {123456789012.34, "123456789012.3"},  // 14 cut to 13
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(TwoDecimals(value), text) << value;
}

TEST(ExtractLabel, IsThePercentAfterTheDots) {
  EXPECT_EQ(ExtractLabel(0), "正在解压...0%");
  EXPECT_EQ(ExtractLabel(75), "正在解压...75%");
  EXPECT_EQ(ExtractLabel(100), "正在解压...100%");
}

}  // namespace
}  // namespace marvolt::updater
