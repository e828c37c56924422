// make_jet_fixture: writes a Jet 4 store as the Windows program left it
// (Files/kv.dit), for trying the import by hand, screenshots and benchmarks.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "jet_store_samples.h"
#include "jet_writer.h"

namespace {

// Printed by Usage for --help, for a missing path, and for any unknown or malformed argument.
const char kUsage[] =
    "Usage: make_jet_fixture OUT_PATH [--old-schema] [--password TEXT | --no-password]\n"
    "                        [--damage header|definition|catalog|truncated] [--bench-items N]\n"
    "\n"
    "Writes a Jet 4 (Access 2000) database with the tables 分类表, 栏目表 and 项目表\n"
    "and sample rows to OUT_PATH (replaced if present).\n"
    "  --old-schema      the tables before the upgrade: Text 项目名 and 项目路径,\n"
    "                    no 项目备注, no 位置标识\n"
    "  --password TEXT   the database password in the header (default: the Windows\n"
    "                    program's own); --no-password writes none\n"
    "  --damage KIND     a damaged file: header (no known Jet version), definition\n"
    "                    (项目表's definition page broken), catalog (MSysObjects\n"
    "                    broken), truncated (the file ends inside 项目表's data)\n"
    "  --bench-items N   instead of the samples: N generated items over 30 sections\n"
    "  e.g. make_jet_fixture kv.dit --bench-items 10000\n"
    "\n"
    "Exit status 0 on success, 1 on failure, 2 on a usage error.\n";

// Accepts only a whole non-negative decimal: "12x", "", "-1" and out-of-range numbers all fail.
bool ParseCount(std::string_view text, int& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0;
}

// Any other word returns false and leaves out unchanged.
bool ParseDamage(std::string_view text, marvolt::testing::JetDamage& out) {
  using marvolt::testing::JetDamage;
  if (text == "header") out = JetDamage::kBrokenHeader;
  else if (text == "definition") out = JetDamage::kBrokenTableDefinition;
  else if (text == "catalog") out = JetDamage::kBrokenCatalog;
  else if (text == "truncated") out = JetDamage::kTruncated;
  else return false;
  return true;
}

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

// OUT_PATH must come first. The options after it are read in order, so a later --password or
// --no-password overrides an earlier one.
int main(int argc, char** argv) {
  using namespace marvolt::testing;
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) return Usage();
  const std::string out = argv[1];
  JetWriteOptions options;
  options.password = kJetStorePassword;
  JetStoreSchema schema = JetStoreSchema::kCurrent;
  // -1 means --bench-items was not given; 0 is a valid count and gives no items.
  int benchItems = -1;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that needs a value but comes last falls through to the final else and is a usage
    // error.
    const bool hasValue = i + 1 < argc;
    if (arg == "--old-schema") {
      schema = JetStoreSchema::kOld;
    } else if (arg == "--no-password") {
      options.password.clear();
    } else if (arg == "--password" && hasValue) {
      options.password = argv[++i];
    } else if (arg == "--damage" && hasValue) {
      if (!ParseDamage(argv[++i], options.damage)) return Usage();
    } else if (arg == "--bench-items" && hasValue) {
      if (!ParseCount(argv[++i], benchItems)) return Usage();
    } else {
      return Usage();
    }
  }
  // Benchmark tables are only generated in the current schema, so combining them with --old-schema
  // is rejected.
  if (benchItems >= 0 && schema == JetStoreSchema::kOld) return Usage();
  // Any damage is aimed at 项目表, replacing the writer's default of the last table.
  if (options.damage != JetDamage::kNone) options.damagedTable = "项目表";

  // --bench-items replaces the sample tables entirely.
  const auto tables = benchItems >= 0 ? JetBenchStoreTables(benchItems) : JetStoreTables(schema);
  std::string error;
  if (!WriteJetFile(out, tables, options, &error)) {
    std::fprintf(stderr, "make_jet_fixture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
