#pragma once
// The link store: one SQLCipher connection and one shared record set.
// A record set is the fully read result of a query, so counts are exact and
// the cursor can move freely (what the program's commands rely on).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/statement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace marvolt::store {

// Why Connect failed; each has a plain text for the user (FailureReason).
enum class ConnectFailure {
  kNone,
  kMissing,                 // no file at the path
  kNotAFile,                // a folder or another kind of entry
  kUnreadable,              // the file cannot be opened for reading
  kWrongPasswordOrDamaged,  // the key does not open it, or it is no intact store
  kReadOnlyFile,            // the file itself cannot be written
  kReadOnlyFolder,          // its folder takes no journal, so no write can be made safely
  kInUse,                   // another program holds it locked for writing
  kNotWritable,             // any other refusal of a write
};

// The failure in plain Chinese, for the line under "数据库连接失败!"; empty
// for kNone.
std::string FailureReason(ConnectFailure failure);

// The row a Scan stands on: its columns in the query's order.
class ScanRow {
 public:
  explicit ScanRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
  // The column's value as text (NULL gives "", numbers their digits);
  // valid until the visitor returns.
  std::string_view Text(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

class LinkStore {
 public:
  // Shows the engine's own error text of a failed Open (a plain message box
  // in the program). Without one, the text is dropped.
  using ErrorReporter = std::function<void(const std::string& engineMessage)>;

  LinkStore();
  ~LinkStore();
  LinkStore(const LinkStore&) = delete;
  LinkStore& operator=(const LinkStore&) = delete;

  void SetErrorReporter(ErrorReporter reporter);

  // Opens an existing store file with its password; never creates one.
  // False for a missing file, a wrong password, a damaged, truncated or
  // empty file, and a store that cannot be written (a read-only file, or a
  // folder where the engine cannot make its journal), which would otherwise
  // open read-only and lose every change without a word. A refused file is
  // left byte for byte as it was. An empty password opens a plain
  // (unencrypted) file. Drops any earlier connection.
  [[nodiscard]] bool Connect(const std::string& path, const std::string& password);
  // Why the last Connect failed; kNone after a successful one.
  ConnectFailure LastConnectFailure() const;
  // FailureReason(LastConnectFailure()).
  std::string LastFailureReason() const;
  // Makes the record set use the connection; false without a connection.
  bool AttachRecordSet();
  bool IsConnected() const;

  // Runs one statement; false on any engine error (nothing changed then),
  // with no report. Text after the first statement is refused.
  [[nodiscard]] bool Execute(const Statement& statement);
  // Runs the statements in order in one transaction: all of them, or none
  // when one fails (or the commit does). Nests inside a Transaction.
  [[nodiscard]] bool ExecuteAll(const std::vector<Statement>& statements);

  // Closes the open result, then reads the whole result of the query and
  // stands on its first row. On an engine error the reporter gets the
  // engine's message (without an attached record set, a message saying so)
  // and the result is false, with nothing open.
  bool Open(const Statement& query);
  void Close();
  bool IsOpen() const;

  // Runs a query and hands each row to visit as the engine reads it,
  // holding no result: for queries over the whole store that keep few of
  // their rows. The record set stays as it was; the visitor must not use
  // the store. On an engine error the reporter gets the engine's message, as
  // for Open, and the result is false (rows visited before it stay visited).
  bool Scan(const Statement& query, const std::function<void(const ScanRow&)>& visit);

  int RecordCount() const;
  bool MoveFirst();
  // Past the last row succeeds and leaves no current row; false when there
  // was already no current row.
  bool MoveNext();
  // True when there is no current row (past the end, empty or nothing open).
  bool AtEnd() const;
  // 0-based index of the current row; -1 when there is none.
  int Position() const;

  // The current row's value as text: NULL gives "", integers their decimal
  // digits; "" without a current row or for an unknown column.
  std::string ReadText(std::string_view column) const;
  // The current row's integer value; NULL gives 0. A value of another type,
  // an unknown column or no current row give `otherwise`.
  std::int64_t ReadInteger(std::string_view column, std::int64_t otherwise = 0) const;

  // Searches forward from the current row, the current row included, for the
  // first row whose column equals value (byte for byte, as the engine's = on
  // text; an integer through its decimal digits; NULL equals nothing). True
  // and positioned there, or false and positioned past the end.
  bool Find(std::string_view column, std::string_view value);

  // The engine's message of the last failure, for tests and tools.
  std::string LastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Creates a new encrypted store file with the three tables (and nothing in
// them). False when the file exists already or cannot be written.
[[nodiscard]] bool CreateStore(const std::string& path, const std::string& password);

}  // namespace marvolt::store
