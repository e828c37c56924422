/*
 * Converts an old Jet database file into a new SQLite store. ConvertJetFile rejects files that are
 * not Jet 4 or are not whole pages long, opens the file, checks the three tables and their
 * required columns, and adds up their declared rows. A StoreWriter then creates the file in one
 * transaction, CopyTable recreates and fills each table in Layouts order, the indexes follow when
 * both position columns exist, and Commit keeps the file. Any failure fills result.cause and
 * returns, and the writer's destructor deletes the partial file. PlanJetImport picks kv.dit or
 * kv.bak in a directory as the file to convert.
 */
#include "store/jet_import.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "store/schema.h"
#include "store/sqlite_handles.h"

namespace marvolt::store {

namespace {

namespace fs = std::filesystem;

// A Jet file whose length is not a whole number of these pages is rejected before it is opened.
constexpr std::uintmax_t kJetPageSize = 4096;
// Progress is reported every this many rows (and at the end of a table).
constexpr std::int64_t kProgressStep = 128;

struct TableLayout {
  const char* name;
  std::vector<std::string> required;
};

// The three tables and the columns without which the program cannot use them.
const std::vector<TableLayout>& Layouts() {
  // Tables are checked and copied in this order. ConvertJetFile reads the sections and items
  // tables as tables[1] and tables[2].
  static const std::vector<TableLayout> layouts = {
      {"分类表", {"分类名"}},
      {"栏目表", {"分类名", "栏目名"}},
      {"项目表", {"分类名", "栏目名", "项目名", "项目路径"}},
  };
  return layouts;
}

// The program's columns get the types of a new store (schema.cpp); any
// further column of the file comes along with a type for its values.
std::string ColumnType(const JetColumn& column) {
  static const std::map<std::string, std::string> known = {
      {"分类名", "TEXT"}, {"栏目名", "TEXT"},   {"项目名", "TEXT"},
      {"项目路径", "TEXT"}, {"项目备注", "TEXT"}, {"位置标识", "SMALLINT"},
  };
  // The program's own columns take the new store's types, whatever their kind in the Jet file. Any
  // other column maps by value kind, with text as the fallback.
  if (const auto it = known.find(column.name); it != known.end()) return it->second;
  switch (column.kind) {
    case JetValueKind::kInteger:
      return "INTEGER";
    case JetValueKind::kReal:
      return "REAL";
    case JetValueKind::kBytes:
      return "BLOB";
    case JetValueKind::kText:
      break;
  }
  return "TEXT";
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    // Doubles each double quote inside the name, so a quoted name stays one identifier: a"b
    // becomes "a""b".
    if (c == '"') out += '"';
  }
  return out + "\"";
}

bool HasColumn(const JetTable& table, const std::string& name) {
  for (const JetColumn& column : table.Columns()) {
    if (column.name == name) return true;
  }
  return false;
}

void RemoveStoreFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  // Also removes the rollback journal SQLite may leave beside the file. Errors are ignored, since
  // either file may be absent.
  fs::remove(path + "-journal", ec);
}

// The new store, open in one transaction until Commit; removed again unless
// committed.
class StoreWriter {
 public:
  explicit StoreWriter(std::string path) : path_(std::move(path)) {}
  ~StoreWriter() {
    // The connection is closed before the file is removed, and an uncommitted file is removed
    // along with any partial contents.
    db_.reset();
    if (!committed_) RemoveStoreFile(path_);
  }
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  bool Begin(const std::string& password) {
    // O_EXCL: never write over a file that is there.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(std::string("cannot create the file: ") + std::strerror(errno));
    ::close(fd);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(raw);
    // sqlite3_open_v2 may return a connection even when it fails. Its message is used when there
    // is one, otherwise the text for the code.
    if (rc != SQLITE_OK) return Fail(db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc));
    if (!password.empty() && sqlite3_key(db_.get(), password.data(), static_cast<int>(password.size())) != SQLITE_OK) {
      return Fail(sqlite3_errmsg(db_.get()));
    }
    return Run("BEGIN");
  }

  bool Run(const std::string& sql) {
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    return Fail(sqlite3_errmsg(db_.get()));
  }

  bool Prepare(const std::string& sql, detail::StatementHandle& out) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
      return Fail(sqlite3_errmsg(db_.get()));
    }
    out.reset(raw);
    return true;
  }

  // Binds one row's values (which must live until the step) and inserts it.
  bool Insert(sqlite3_stmt* stmt, const std::vector<JetValue>& row) {
    sqlite3_reset(stmt);
    // Placeholders are numbered from 1 in the row's value order, which matches the column order of
    // the INSERT built by CopyTable.
    int index = 1;
    for (const JetValue& value : row) {
      int rc = SQLITE_OK;
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt, index, *number);
      } else if (const auto* real = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt, index, *real);
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_STATIC tells SQLite to use the bytes in place, which is why the row must outlive
        // sqlite3_step.
        rc = sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
      } else if (const auto* bytes = std::get_if<JetBytes>(&value)) {
        rc = sqlite3_bind_blob(stmt, index, bytes->bytes.data(), static_cast<int>(bytes->bytes.size()),
                               SQLITE_STATIC);
      } else {
        rc = sqlite3_bind_null(stmt, index);
      }
      if (rc != SQLITE_OK) return Fail(sqlite3_errmsg(db_.get()));
      ++index;
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) return Fail(sqlite3_errmsg(db_.get()));
    return true;
  }

  // Commits and closes the file; it stays only when both worked.
  bool Commit() {
    if (!Run("COMMIT")) return false;
    // The connection is released before closing. If close fails, it is put back, so the destructor
    // closes it again and, with committed_ still false, deletes the file.
    sqlite3* db = db_.release();
    if (sqlite3_close(db) != SQLITE_OK) {
      db_.reset(db);
      return Fail("cannot close the file");
    }
    committed_ = true;
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string message) {
    // Only the first failure is kept, so the message names the step that failed first, not a later
    // one it caused.
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  std::string path_;
  detail::DatabaseHandle db_;
  std::string error_;
  bool committed_ = false;
};

std::string WriteFailure(const StoreWriter& writer) { return "无法写入转换后的数据库文件（" + writer.Error() + "）"; }

// Copies one table: its columns, then every row in the file's order.
bool CopyTable(JetTable& table, StoreWriter& writer, std::int64_t& done, std::int64_t total,
               const JetProgress& progress, std::string& cause) {
  // Builds the CREATE TABLE and the INSERT with one ? per column, in the same order; for columns a
  // and b the INSERT ends ("a", "b") VALUES (?, ?).
  std::string create = "CREATE TABLE " + Quoted(table.Name()) + " (";
  std::string insert = "INSERT INTO " + Quoted(table.Name()) + " (";
  std::string values;
  for (std::size_t i = 0; i < table.Columns().size(); ++i) {
    const JetColumn& column = table.Columns()[i];
    const std::string separator = i == 0 ? "" : ", ";
    create += separator + Quoted(column.name) + " " + ColumnType(column);
    insert += separator + Quoted(column.name);
    values += separator + "?";
  }
  create += ")";
  insert += ") VALUES (" + values + ")";
  detail::StatementHandle stmt;
  if (!writer.Run(create) || !writer.Prepare(insert, stmt)) {
    cause = WriteFailure(writer);
    return false;
  }
  std::vector<JetValue> row;
  std::int64_t rows = 0;
  while (table.Next(row)) {
    if (!writer.Insert(stmt.get(), row)) {
      cause = WriteFailure(writer);
      return false;
    }
    ++rows;
    // done counts across all tables. With total 300, reports come at 128 and 256, plus one at the
    // end of each table.
    if (++done % kProgressStep == 0 && progress) progress(done, total);
  }
  // libmdb passes over rows it cannot read (and pages it cannot find) without
  // a word; the count the table keeps tells.
  if (table.Failed() || rows != table.DeclaredRows()) {
    cause = "旧数据文件已损坏（数据表“" + table.Name() + "”应有 " + std::to_string(table.DeclaredRows()) +
            " 行，只读出 " + std::to_string(rows) + " 行）";
    return false;
  }
  if (progress) progress(done, total);
  return true;
}

std::string FormatCause(JetFormat format) {
  switch (format) {
    case JetFormat::kJet3:
      return "旧数据文件是 Jet 3 格式，不受支持";
    case JetFormat::kOther:
      return "旧数据文件的格式版本无法识别";
    case JetFormat::kNone:
      return "文件不是 Jet 数据库";
    case JetFormat::kJet4:
      break;
  }
  return {};
}

}  // namespace

JetConversion ConvertJetFile(const std::string& jetPath, const std::string& storePath, const std::string& password,
                             const JetProgress& progress) {
  JetConversion result;
  // Only Jet 4 files go further. Any other format returns with its reason, and ok is not set.
  if (const JetFormat format = DetectJetFormat(jetPath); format != JetFormat::kJet4) {
    result.cause = FormatCause(format);
    return result;
  }
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(jetPath, ec);
  // A file of 8192 bytes passes. A file of 8000 bytes leaves 3904 over and is rejected without
  // being opened.
  if (ec || size % kJetPageSize != 0) {
    result.cause = "旧数据文件已损坏（长度不是整页）";
    return result;
  }
  std::optional<JetDatabase> jet = JetDatabase::Open(jetPath, result.cause);
  if (!jet) return result;

  std::vector<JetTable> tables;
  std::int64_t total = 0;
  for (const TableLayout& layout : Layouts()) {
    // Every table and required column is checked before the store file is created, so a file
    // missing one leaves nothing behind.
    std::optional<JetTable> table = jet->Table(layout.name, result.cause);
    if (!table) return result;
    for (const std::string& column : layout.required) {
      if (!HasColumn(*table, column)) {
        result.cause = std::string("旧数据文件中数据表“") + layout.name + "”缺少列“" + column + "”";
        return result;
      }
    }
    // The declared row counts are added up first, so progress has a total from its first report.
    total += table->DeclaredRows();
    tables.push_back(std::move(*table));
  }

  StoreWriter writer(storePath);
  if (!writer.Begin(password)) {
    result.cause = WriteFailure(writer);
    return result;
  }
  if (progress) progress(0, total);
  std::int64_t done = 0;
  for (JetTable& table : tables) {
    if (!CopyTable(table, writer, done, total, progress, result.cause)) return result;
  }
  // The section and item lists' indexes need the position columns; an old
  // layout gets them with those columns from the schema upgrade.
  if (HasColumn(tables[1], "位置标识") && HasColumn(tables[2], "位置标识")) {
    for (const std::string& sql : schema::IndexStatements()) {
      if (!writer.Run(sql)) {
        result.cause = WriteFailure(writer);
        return result;
      }
    }
  }
  // Any return before a successful Commit lets the writer's destructor remove the new file.
  if (!writer.Commit()) {
    result.cause = WriteFailure(writer);
    return result;
  }
  result.ok = true;
  result.rows = done;
  return result;
}

JetImportPlan PlanJetImport(const std::string& filesDir) {
  JetImportPlan plan;
  plan.storePath = (fs::path(filesDir) / "kv.dit").string();
  std::error_code ec;
  // An existing kv.dit settles the plan on its own. A Jet file becomes its own source, anything
  // else leaves source and jetPath as they were, and kv.bak is not looked at.
  if (fs::exists(plan.storePath, ec)) {
    plan.format = DetectJetFormat(plan.storePath);
    if (plan.format != JetFormat::kNone) {
      plan.source = JetImportPlan::Source::kStore;
      plan.jetPath = plan.storePath;
    }
    return plan;
  }
  // kv.bak is tried as a template source only when kv.dit is absent.
  const std::string templatePath = (fs::path(filesDir) / "kv.bak").string();
  plan.format = DetectJetFormat(templatePath);
  if (plan.format != JetFormat::kNone) {
    plan.source = JetImportPlan::Source::kTemplate;
    plan.jetPath = templatePath;
  }
  return plan;
}

}  // namespace marvolt::store
