#pragma once
// Numbering on load: rows of a section list or an item list that have no
// position get their place in the loaded order.
#include <cstdint>
#include <vector>

namespace marvolt::store {

class LinkStore;

enum class NumberedTable { kSections, kItems };

struct RowPosition {
  std::int64_t rowid;     // the row's sql::kRowId from the ordered query
  std::int64_t position;  // its 1-based place in that load
};

// Writes each row's position, addressed by its rowid, in one transaction:
// every row is numbered, or (on a failure) none is and the next load tries
// again. Nothing else of a row changes. True for an empty list, with no
// write at all.
[[nodiscard]] bool NumberRows(LinkStore& store, NumberedTable table, const std::vector<RowPosition>& rows);

}  // namespace marvolt::store
