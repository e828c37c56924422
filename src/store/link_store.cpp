#include "store/link_store.h"

#include <openssl/crypto.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "store/key_derivation.h"
#include "store/record_set.h"
#include "store/sqlite_handles.h"
#include "store/transaction.h"

namespace marvolt::store {

using detail::DatabaseHandle;
using detail::RecordSet;
using detail::StatementHandle;

struct LinkStore::Impl {
  DatabaseHandle db;
  bool attached = false;
  RecordSet records;
  ErrorReporter reporter;
  std::string lastError;
  ConnectFailure connectFailure = ConnectFailure::kNone;

  std::string EngineMessage() const { return db ? sqlite3_errmsg(db.get()) : std::string(); }
  // A failed query: its message kept and handed to the reporter.
  bool QueryFailed(std::string message) {
    lastError = std::move(message);
    if (reporter) reporter(lastError);
    return false;
  }
};

namespace {

// Compiles exactly one statement. Anything after the first statement is
// refused rather than silently dropped.
bool Compile(sqlite3* db, const std::string& sql, StatementHandle& out, std::string& error) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  StatementHandle stmt(raw);
  if (!stmt) {
    error = "empty statement";
    return false;
  }
  if (tail != nullptr && *tail != '\0') {
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(db, tail, -1, &next, nullptr);
    StatementHandle rest(next);
    if (rc != SQLITE_OK || rest) {
      error = "more than one statement";
      return false;
    }
  }
  out = std::move(stmt);
  return true;
}

// Binds the statement's values to a compiled statement (reset beforehand
// when it ran already). The values must outlive the next step.
bool Bind(sqlite3* db, sqlite3_stmt* stmt, const Statement& statement, std::string& error) {
  if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(statement.params.size())) {
    error = "wrong number of bound values";
    return false;
  }
  int index = 1;
  for (const Value& value : statement.params) {
    int rc = SQLITE_OK;
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(stmt, index, *number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      // The statement outlives the step, so the engine need not copy.
      rc = sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    } else {
      rc = sqlite3_bind_null(stmt, index);
    }
    if (rc != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    ++index;
  }
  return true;
}

bool Prepare(sqlite3* db, const Statement& statement, StatementHandle& out, std::string& error) {
  StatementHandle stmt;
  if (!Compile(db, statement.sql, stmt, error) || !Bind(db, stmt.get(), statement, error)) return false;
  out = std::move(stmt);
  return true;
}

// Steps a write to its end; rows a statement returns are passed over.
bool RunToEnd(sqlite3* db, sqlite3_stmt* stmt, std::string& error) {
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

RecordSet::Cell ReadCell(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
      return std::monostate{};
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      const int size = sqlite3_column_bytes(stmt, column);
      return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
    }
    default: {  // TEXT, and REAL as the engine prints it
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      const int size = sqlite3_column_bytes(stmt, column);
      return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
    }
  }
}

// A wrong key shows only when a page is read; a truncated file may still
// hold a readable first page, so its size must match the engine's page
// count. An empty file (no pages) is no store.
bool VerifyStore(sqlite3* db, const std::string& path, std::string& error) {
  auto readInteger = [&](const char* sql, std::int64_t& out) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    StatementHandle stmt(raw);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) {
      error = sqlite3_errmsg(db);
      return false;
    }
    out = sqlite3_column_int64(stmt.get(), 0);
    return true;
  };
  std::int64_t entries = 0;
  std::int64_t pageCount = 0;
  std::int64_t pageSize = 0;
  if (!readInteger("SELECT count(*) FROM sqlite_master", entries) ||
      !readInteger("PRAGMA page_count", pageCount) || !readInteger("PRAGMA page_size", pageSize)) {
    return false;
  }
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(path, ec);
  if (ec || pageCount <= 0 ||
      static_cast<std::uintmax_t>(pageCount * pageSize) != fileSize) {
    error = "file is not a store or is damaged";
    return false;
  }
  return true;
}

// A store the engine opened read-only (the file's mode) or cannot journal
// (its folder's mode) would take no change at all, each refused write
// silent. So a write that must be journalled is tried here, inside a
// transaction that is rolled back: nothing reaches the file, and the
// journal is removed again.
ConnectFailure ProbeWrite(sqlite3* db, std::string& error) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "the engine opened the file read-only";
    return ConnectFailure::kReadOnlyFile;
  }
  auto run = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  int rc = run("BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    rc = run("CREATE TABLE 写入检查 (x)");
    // Undoes the table; fails only when the engine undid it already.
    const int undone = run("ROLLBACK");
    if (rc == SQLITE_OK && undone != SQLITE_OK) rc = undone;
  }
  if (rc == SQLITE_OK) return ConnectFailure::kNone;
  error = sqlite3_errmsg(db);
  switch (rc & 0xff) {
    case SQLITE_READONLY:
      return ConnectFailure::kReadOnlyFile;
    case SQLITE_CANTOPEN:  // the journal cannot be made beside the file
      return ConnectFailure::kReadOnlyFolder;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ConnectFailure::kInUse;
    default:
      return ConnectFailure::kNotWritable;
  }
}

}  // namespace

LinkStore::LinkStore() : impl_(std::make_unique<Impl>()) {}
LinkStore::~LinkStore() = default;

void LinkStore::SetErrorReporter(ErrorReporter reporter) { impl_->reporter = std::move(reporter); }

bool LinkStore::Connect(const std::string& path, const std::string& password) {
  impl_->records.Clear();
  impl_->attached = false;
  impl_->db.reset();
  auto fail = [this](ConnectFailure failure, std::string message) {
    impl_->connectFailure = failure;
    impl_->lastError = std::move(message);
    return false;
  };

  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return fail(ConnectFailure::kMissing, "no such file");
  if (!std::filesystem::is_regular_file(status)) return fail(ConnectFailure::kNotAFile, "not a file");

  sqlite3* raw = nullptr;
  // Read-write but never create: a missing store must fail, not appear empty.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  DatabaseHandle db(raw);
  if (rc != SQLITE_OK) {
    return fail(ConnectFailure::kUnreadable, db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
  }
  // An empty password means a plain file, as the engine treats an empty key.
  // Otherwise the key is derived here from the file's salt and handed over
  // raw, which the engine takes as the same key.
  if (!password.empty()) {
    std::optional<std::string> key = RawKeyFor(path, password);
    const std::string& given = key ? *key : password;
    const int keyed = sqlite3_key(db.get(), given.data(), static_cast<int>(given.size()));
    if (key) OPENSSL_cleanse(key->data(), key->size());
    if (keyed != SQLITE_OK) return fail(ConnectFailure::kWrongPasswordOrDamaged, sqlite3_errmsg(db.get()));
  }
  std::string error;
  if (!VerifyStore(db.get(), path, error)) {
    // A file that cannot be read at all fails here with "unable to open".
    const bool unreadable = (sqlite3_errcode(db.get()) & 0xff) == SQLITE_CANTOPEN;
    return fail(unreadable ? ConnectFailure::kUnreadable : ConnectFailure::kWrongPasswordOrDamaged, error);
  }
  if (const ConnectFailure failure = ProbeWrite(db.get(), error); failure != ConnectFailure::kNone) {
    return fail(failure, error);
  }
  // A large page cache keeps decrypted pages, which makes repeated full
  // scans (the search) about as fast as on a plain file.
  sqlite3_exec(db.get(), "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
  impl_->db = std::move(db);
  impl_->lastError.clear();
  impl_->connectFailure = ConnectFailure::kNone;
  return true;
}

ConnectFailure LinkStore::LastConnectFailure() const { return impl_->connectFailure; }

std::string LinkStore::LastFailureReason() const { return FailureReason(impl_->connectFailure); }

std::string FailureReason(ConnectFailure failure) {
  switch (failure) {
    case ConnectFailure::kNone:
      return {};
    case ConnectFailure::kMissing:
      return "文件不存在";
    case ConnectFailure::kNotAFile:
      return "数据库路径不是文件";
    case ConnectFailure::kUnreadable:
      return "数据库文件无法读取";
    case ConnectFailure::kWrongPasswordOrDamaged:
      return "密码错误或文件已损坏";
    case ConnectFailure::kReadOnlyFile:
      return "数据库文件是只读的";
    case ConnectFailure::kReadOnlyFolder:
      return "数据库所在的文件夹不可写";
    case ConnectFailure::kInUse:
      return "数据库文件正被其他程序使用";
    case ConnectFailure::kNotWritable:
      return "数据库文件无法写入";
  }
  return {};
}

bool LinkStore::AttachRecordSet() {
  impl_->attached = impl_->db != nullptr;
  return impl_->attached;
}

bool LinkStore::IsConnected() const { return impl_->db != nullptr; }

bool LinkStore::Execute(const Statement& statement) {
  if (!impl_->db) {
    impl_->lastError = "not connected";
    return false;
  }
  StatementHandle stmt;
  return Prepare(impl_->db.get(), statement, stmt, impl_->lastError) &&
         RunToEnd(impl_->db.get(), stmt.get(), impl_->lastError);
}

bool LinkStore::ExecuteAll(const std::vector<Statement>& statements) {
  if (!impl_->db) {
    impl_->lastError = "not connected";
    return false;
  }
  Transaction transaction(*this);
  if (!transaction.Active()) return false;
  sqlite3* db = impl_->db.get();
  // A run of statements with the same text (a batch of numbering updates)
  // is compiled once.
  StatementHandle stmt;
  const std::string* compiled = nullptr;
  for (const Statement& statement : statements) {
    if (compiled == nullptr || *compiled != statement.sql) {
      compiled = nullptr;
      if (!Compile(db, statement.sql, stmt, impl_->lastError)) return false;
      compiled = &statement.sql;
    } else {
      sqlite3_reset(stmt.get());
      sqlite3_clear_bindings(stmt.get());
    }
    if (!Bind(db, stmt.get(), statement, impl_->lastError) || !RunToEnd(db, stmt.get(), impl_->lastError)) {
      return false;
    }
  }
  stmt.reset();
  return transaction.Commit();
}

bool LinkStore::Open(const Statement& query) {
  Close();
  if (!impl_->db || !impl_->attached) return impl_->QueryFailed("the record set has no connection");

  StatementHandle stmt;
  std::string error;
  if (!Prepare(impl_->db.get(), query, stmt, error)) return impl_->QueryFailed(std::move(error));

  const int columnCount = sqlite3_column_count(stmt.get());
  std::vector<std::string> columns;
  columns.reserve(static_cast<std::size_t>(columnCount));
  for (int i = 0; i < columnCount; ++i) {
    const char* name = sqlite3_column_name(stmt.get(), i);
    columns.emplace_back(name ? name : "");
  }
  std::vector<RecordSet::Cell> cells;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    for (int i = 0; i < columnCount; ++i) cells.push_back(ReadCell(stmt.get(), i));
  }
  if (rc != SQLITE_DONE) return impl_->QueryFailed(impl_->EngineMessage());
  impl_->records.Reset(std::move(columns), std::move(cells));
  return true;
}

bool LinkStore::Scan(const Statement& query, const std::function<void(const ScanRow&)>& visit) {
  if (!impl_->db || !impl_->attached) return impl_->QueryFailed("the record set has no connection");
  StatementHandle stmt;
  std::string error;
  if (!Prepare(impl_->db.get(), query, stmt, error)) return impl_->QueryFailed(std::move(error));
  const ScanRow row(stmt.get());
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) visit(row);
  if (rc != SQLITE_DONE) return impl_->QueryFailed(impl_->EngineMessage());
  return true;
}

std::string_view ScanRow::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (text == nullptr) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

void LinkStore::Close() { impl_->records.Clear(); }
bool LinkStore::IsOpen() const { return impl_->records.IsOpen(); }

int LinkStore::RecordCount() const { return impl_->records.RecordCount(); }
bool LinkStore::MoveFirst() { return impl_->records.MoveFirst(); }
bool LinkStore::MoveNext() { return impl_->records.MoveNext(); }
bool LinkStore::AtEnd() const { return impl_->records.AtEnd(); }
int LinkStore::Position() const { return impl_->records.Position(); }

std::string LinkStore::ReadText(std::string_view column) const {
  const auto* cell = impl_->records.Current(column);
  if (cell == nullptr) return {};
  if (const auto* text = std::get_if<std::string>(cell)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(cell)) return std::to_string(*number);
  return {};
}

std::int64_t LinkStore::ReadInteger(std::string_view column, std::int64_t otherwise) const {
  const auto* cell = impl_->records.Current(column);
  if (cell == nullptr) return otherwise;
  if (std::holds_alternative<std::monostate>(*cell)) return 0;
  if (const auto* number = std::get_if<std::int64_t>(cell)) return *number;
  return otherwise;
}

bool LinkStore::Find(std::string_view column, std::string_view value) {
  return impl_->records.Find(column, value);
}

std::string LinkStore::LastError() const { return impl_->lastError; }

}  // namespace marvolt::store
