// make_template_store: writes the template link store (and benchmark stores).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "settings/setting_keys.h"
#include "template_store.h"

namespace {

// Printed alone for --help or -h, and after the reason on every usage error.
const char kUsage[] =
    "Usage: make_template_store OUT_PATH [PASSWORD] [--bench-items N [--bench-total M]]\n"
    "\n"
    "Writes an encrypted link store to OUT_PATH with the starter rows: the\n"
    "categories 常用 and 工作, their sections and a few web and file items.\n"
    "OUT_PATH is replaced if present (the store is written beside it and\n"
    "renamed). Without PASSWORD the store takes the organizer's own password;\n"
    "an empty PASSWORD writes a plain, unencrypted store.\n"
    "\n"
    "Benchmark stores:\n"
    "  --bench-items N   also put N generated items into the section 基准 of\n"
    "                    the category 常用 (the section query's benchmark)\n"
    "  --bench-total M   generate M items in all (default 10 x N); the rest go\n"
    "                    into sections 填充 001, 填充 002, ... of 工作, 1,000 each\n"
    "                    (the search's benchmark)\n"
    "  e.g. make_template_store bench.dit --bench-items 10000\n"
    "       gives 10,000 items in one section and 100,000 generated items.\n"
    "\n"
    "Exit status 0 on success, 1 on failure, 2 on a usage error.\n";

// Accepts only a whole non-negative decimal number. from_chars must consume all the text, so "",
// "12x" and an out-of-range value fail. "-3" parses but fails the sign check, though it has
// already been written to `out`.
bool ParseCount(std::string_view text, std::int64_t& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0;
}

int UsageError(const char* what) {
  std::fprintf(stderr, "make_template_store: %s\n\n%s", what, kUsage);
  return 2;
}

}  // namespace

// --help is looked for in every argument first, so it wins even where OUT_PATH or a count would
// go.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (argc < 2) return UsageError("OUT_PATH is required");

  const std::string outPath = argv[1];
  // The organizer's password unless one is given (options begin with "--").
  int next = 2;
  // Starts from the fallback value of the settings key, the password the organizer uses by
  // default.
  std::string password{marvolt::settings::key::kStorePassword.fallback};
  // An argument not starting with "--" is the password. An empty argument "" is taken, giving a
  // plain store, but a password that itself begins with "--" cannot be passed.
  if (argc > next && std::string_view(argv[next]).rfind("--", 0) != 0) password = argv[next++];
  marvolt::tools::BenchFill fill;
  bool totalGiven = false;
  for (int i = next; i < argc; ++i) {
    const std::string_view option = argv[i];
    std::int64_t* target = option == "--bench-items"   ? &fill.sectionItems
                           : option == "--bench-total" ? &fill.totalItems
                                                       : nullptr;
    if (target == nullptr) return UsageError("unknown option");
    // Each option needs a following count; a missing or malformed one exits with status 2.
    if (i + 1 >= argc || !ParseCount(argv[i + 1], *target)) return UsageError("bad count");
    // Options may repeat, and the last value wins; this only records whether a total was given at
    // all.
    totalGiven = totalGiven || option == "--bench-total";
    ++i;
  }
  // Default total is ten times the section items, e.g. --bench-items 10000 gives 100,000; a given
  // total smaller than the section items is raised later in Fill.
  if (!totalGiven) fill.totalItems = fill.sectionItems * 10;

  std::string error;
  if (!marvolt::tools::WriteTemplateStore(outPath, password, fill, &error)) {
    // Never echo the password.
    std::fprintf(stderr, "make_template_store: %s: %s\n", outPath.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
