#pragma once
// Reading a store left by the Windows program: a Jet database file, read
// through mdbtools' libmdb (which does not ask for the database password).
// Values come out exactly: text as UTF-8, NULL as NULL (libmdb's own
// binding gives "" for both), numbers as numbers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace marvolt::store {

// What a file's header page says it is.
enum class JetFormat {
  kNone,   // not a Jet file (a store, anything else, or no file)
  kJet3,   // Jet 3 (Access 97 and older)
  kJet4,   // Jet 4 (Access 2000 to 2003)
  kOther,  // the signature with a version byte of no Jet release
};

// Reads the first page only: "Standard Jet DB" at offset 4 and the version
// byte at 0x14.
JetFormat DetectJetFormat(const std::string& path);

// One value of a row. Bytes holds a binary column's raw bytes.
struct JetBytes {
  std::string bytes;
  bool operator==(const JetBytes&) const = default;
};
using JetValue = std::variant<std::monostate, std::int64_t, double, std::string, JetBytes>;

// How a column's values come out (and are stored).
enum class JetValueKind { kInteger, kReal, kText, kBytes };

struct JetColumn {
  std::string name;
  JetValueKind kind = JetValueKind::kText;
};

class JetDatabase;

// One table, read row by row in the file's order.
class JetTable {
 public:
  ~JetTable();
  JetTable(JetTable&&) noexcept;
  JetTable& operator=(JetTable&&) noexcept;

  const std::string& Name() const;
  const std::vector<JetColumn>& Columns() const;
  // The row count the table's definition holds.
  std::int64_t DeclaredRows() const;
  // The next row's values in column order. False at the end of the table;
  // Failed() tells an end cut short by a damaged row.
  bool Next(std::vector<JetValue>& row);
  bool Failed() const;

 private:
  friend class JetDatabase;
  struct Impl;
  explicit JetTable(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class JetDatabase {
 public:
  // Opens a Jet file read-only; empty with the reason in `cause` (a text for
  // the user) when libmdb cannot read it.
  static std::optional<JetDatabase> Open(const std::string& path, std::string& cause);

  ~JetDatabase();
  JetDatabase(JetDatabase&&) noexcept;
  JetDatabase& operator=(JetDatabase&&) noexcept;

  // The user table of that name; empty with the reason in `cause` when there
  // is none, or a column of a kind that cannot be read.
  std::optional<JetTable> Table(const std::string& name, std::string& cause);

 private:
  struct Impl;
  explicit JetDatabase(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace marvolt::store
