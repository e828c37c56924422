/*
 * Numbers loaded rows by turning each rowid and position into the catalogue's section or item
 * position update, then handing the whole list to ExecuteAll so all commit together or none does.
 */
#include "store/numbering.h"

#include "store/catalogue.h"
#include "store/link_store.h"

namespace marvolt::store {

bool NumberRows(LinkStore& store, NumberedTable table, const std::vector<RowPosition>& rows) {
  if (rows.empty()) return true;
  std::vector<Statement> statements;
  statements.reserve(rows.size());
  for (const RowPosition& row : rows) {
    statements.push_back(table == NumberedTable::kSections ? sql::SetSectionPositionOfRow(row.rowid, row.position)
                                                           : sql::SetItemPositionOfRow(row.rowid, row.position));
  }
  return store.ExecuteAll(statements);
}

}  // namespace marvolt::store
