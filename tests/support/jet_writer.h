#pragma once
// Jet 4 (Access 2000) database files for tests: the store a user brings from
// the Windows program is such a file, and none exists here, so tests write
// their own. The files carry what mdbtools' libmdb needs to read them: the
// page 0 header, the MSysObjects catalogue at page 2, one definition page per
// table, data pages with row offset tables, usage maps, long-value pages for
// memos. No indexes, no properties, no relationships.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marvolt::testing {

enum class JetType : std::uint8_t {
  kInteger = 0x03,      // 16-bit signed ("Short")
  kLongInteger = 0x04,  // 32-bit signed
  kText = 0x0A,         // up to 255 characters
  kMemo = 0x0C,         // long text: inline, on one long-value page, or a chain of them
};

struct JetColumn {
  std::string name;     // UTF-8
  JetType type = JetType::kText;
  int maxLength = 255;  // Text only: characters
  bool compressed = true;  // Text and Memo: "Unicode compression", used where it makes a value shorter
};

// One value: UTF-8 text, integers as decimal digits; nullopt is NULL.
using JetValue = std::optional<std::string>;
// A row shorter than the table's columns was written before the missing
// trailing columns were added (as Jet leaves rows after ALTER TABLE ADD
// COLUMN): a reader sees NULL there.
using JetRow = std::vector<JetValue>;

struct JetTable {
  std::string name;  // UTF-8
  std::vector<JetColumn> columns;
  std::vector<JetRow> rows;
};

enum class JetDamage {
  kNone,
  kBrokenHeader,           // page 0 names no known Jet version: the file does not open
  kBrokenTableDefinition,  // the damaged table's definition page is no definition page
  kBrokenCatalog,          // page 2 (MSysObjects) is no definition page: no table is found
  kTruncated,              // the file ends inside the damaged table's data pages
};

struct JetWriteOptions {
  std::string password;  // the database password in the header (at most 20 characters); empty: none
  JetDamage damage = JetDamage::kNone;
  std::string damagedTable;  // for kBrokenTableDefinition and kTruncated; empty: the last table
};

// Writes the tables to path (replacing it). False with *error set when a
// table or value cannot be written (unknown integer text, text too long,
// too many columns, ...) or the file cannot be written.
[[nodiscard]] bool WriteJetFile(const std::filesystem::path& path, const std::vector<JetTable>& tables,
                                const JetWriteOptions& options, std::string* error);

// The header's creation date (days since 1899-12-30), which also masks the
// password bytes.
inline constexpr double kJetCreationDate = 37000.25;

// The password as the header holds it, decoded from page 0 after the RC4 mask
// at 0x18 is removed (libmdb leaves page 0 decoded in its page buffer after
// mdb_open). Empty when no password is set.
std::string JetPasswordFromHeader(const unsigned char* decodedPage0);

}  // namespace marvolt::testing
