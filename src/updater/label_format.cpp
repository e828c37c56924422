/*
 * Turns byte counts and percentages into the window's status strings, with fixed Chinese labels
 * and MiB amounts shown to at most two decimals.
 */
#include "updater/label_format.h"

#include <cmath>
#include <cstdio>

namespace marvolt::updater {

namespace {
constexpr double kMiB = 1048576.0;
}  // namespace

int DownloadPercent(std::int64_t downloaded, std::int64_t total) {
  // A 0 total would divide by zero. 1 of 200 bytes gives 0.5, which lround makes 1.
  if (total == 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(downloaded) * 100.0 / static_cast<double>(total)));
}

std::string TwoDecimals(double value) {
  const double rounded = std::round(value * 100.0) / 100.0;
  char text[40];
  // %g drops trailing zeros; 13 significant digits never reach the
  // exponent form below 1e13.
  const int n = std::snprintf(text, sizeof text, "%.13g", rounded == 0.0 ? 0.0 : rounded);
  return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string("0");
}

std::string DownloadLabel(std::int64_t downloaded, std::int64_t total, int shownPercent) {
  return "正在下载:" + TwoDecimals(static_cast<double>(downloaded) / kMiB) + "MB/" +
         TwoDecimals(static_cast<double>(total) / kMiB) + "MB  进度:" + std::to_string(shownPercent) + "%";
}

std::string ExtractLabel(int percent) { return "正在解压..." + std::to_string(percent) + "%"; }

}  // namespace marvolt::updater
