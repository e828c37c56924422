#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace marvolt::store {

// A bound parameter: NULL, an integer or a text (UTF-8).
using Value = std::variant<std::monostate, std::int64_t, std::string>;

// One statement of the catalogue: SQL with "?" placeholders and their values,
// so no value can change what a statement does.
struct Statement {
  std::string sql;
  std::vector<Value> params;
};

}  // namespace marvolt::store
