/*
 * Creates a new, empty store file with the program's tables and indexes, keyed with the password
 * when one is given. If the schema cannot be written, the file is removed again.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "store/link_store.h"
#include "store/schema.h"
#include "store/sqlite_handles.h"

namespace marvolt::store {

namespace {

bool Run(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool WriteSchema(const std::string& path, const std::string& password) {
  sqlite3* raw = nullptr;
  // READWRITE without CREATE: the file must already exist, as made by CreateStore.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  detail::DatabaseHandle db(raw);
  if (rc != SQLITE_OK) return false;
  if (!password.empty() &&
      sqlite3_key(db.get(), password.data(), static_cast<int>(password.size())) != SQLITE_OK) {
    return false;
  }
  // All tables and indexes go into one transaction. An early return leaves it uncommitted, and
  // closing the handle drops it.
  if (!Run(db.get(), "BEGIN")) return false;
  for (const auto& sql : schema::TableStatements()) {
    if (!Run(db.get(), sql)) return false;
  }
  for (const auto& sql : schema::IndexStatements()) {
    if (!Run(db.get(), sql)) return false;
  }
  return Run(db.get(), "COMMIT");
}

}  // namespace

bool CreateStore(const std::string& path, const std::string& password) {
  // O_EXCL: never overwrite an existing file, whatever it holds.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  if (WriteSchema(path, password)) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace marvolt::store
