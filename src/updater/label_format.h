#pragma once
// The DownloadWindow's status texts, built the same way on every tick.
#include <cstdint>
#include <string>

namespace marvolt::updater {

// Whole percent of downloaded in total, halves away from zero; 0 while the
// total is unknown (0).
int DownloadPercent(std::int64_t downloaded, std::int64_t total);

// A number rounded to two decimals (halves away from zero) and written with
// up to 13 significant digits, without trailing zeros: 2.50 gives "2.5",
// 3.00 gives "3".
std::string TwoDecimals(double value);

// "正在下载:1.5MB/1.5MB  进度:100%": both amounts in MiB; shownPercent is
// the position the progress bar shows.
std::string DownloadLabel(std::int64_t downloaded, std::int64_t total, int shownPercent);

// "正在解压...25%".
std::string ExtractLabel(int percent);

}  // namespace marvolt::updater
