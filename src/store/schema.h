#pragma once
// The store's tables and indexes. Text columns are TEXT (unbounded); a
// declared type such as "Memo" would give NUMERIC affinity and turn a note
// like "1e5" into a number.
#include <string>
#include <vector>

namespace marvolt::store::schema {

// CREATE TABLE statements of a new store.
const std::vector<std::string>& TableStatements();
// CREATE INDEX IF NOT EXISTS statements; run for new and upgraded stores.
const std::vector<std::string>& IndexStatements();

}  // namespace marvolt::store::schema
