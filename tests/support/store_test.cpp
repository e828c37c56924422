/*
 * Talks to the SQLCipher engine directly, below the store library; each failed engine call becomes
 * a failed expectation rather than stopping the test. Query writes each value with its storage
 * type so tests can compare exact types.
 */
#include "store_test.h"

// Defined before the header so that the header declares sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace marvolt::testing {

RawDatabase::RawDatabase(const std::string& path, const std::string& password) {
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  if (!password.empty()) {
    EXPECT_EQ(sqlite3_key(db_, password.data(), static_cast<int>(password.size())), SQLITE_OK);
  }
}

RawDatabase::~RawDatabase() { sqlite3_close_v2(db_); }

void RawDatabase::Exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
  sqlite3_free(message);
}

Rows RawDatabase::Query(const std::string& sql) {
  Rows rows;
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
  // stmt stays null when prepare fails, so the loop is skipped and no rows are returned.
  while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL:
          row.emplace_back("NULL");
          break;
        case SQLITE_INTEGER:
          row.push_back("i:" + std::to_string(sqlite3_column_int64(stmt, i)));
          break;
        // Every type other than NULL and integer, real and blob included, is read as text with a
        // "t:" prefix.
        default:
          row.push_back("t:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rows;
}

}  // namespace marvolt::testing
