#pragma once
// Writes the template store the organizer copies when its store is missing,
// optionally with many generated items for benchmarks.
#include <cstdint>
#include <string>

namespace marvolt::tools {

// Generated items on top of the starter rows: `sectionItems` items in one
// section ("基准", the last section of the first category), and filler items
// in sections of 1,000 of the second category until `totalItems` generated
// items exist. All zero: the plain template.
struct BenchFill {
  std::int64_t sectionItems = 0;
  std::int64_t totalItems = 0;
};

// The category and section that hold the `sectionItems` items.
inline constexpr const char* kBenchCategory = "常用";
inline constexpr const char* kBenchSection = "基准";

// Creates the store at a temporary name beside `path`, fills it and renames
// it over `path` (replacing any file there). False on any failure, with
// `path` untouched and nothing left behind. An empty password writes a
// plain, unencrypted file.
[[nodiscard]] bool WriteTemplateStore(const std::string& path, const std::string& password,
                                      const BenchFill& fill = {}, std::string* error = nullptr);

}  // namespace marvolt::tools
