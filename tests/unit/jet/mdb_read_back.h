#pragma once
// Reads a table back with mdbtools' libmdb, the reader the importer uses:
// every value as libmdb binds it, and NULL told apart from an empty text by
// the row's own null mask (libmdb binds both as "").
// In C++, mdbtools.h needs glib.h before it.
#include <glib.h>
#include <mdbtools.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet_writer.h"

namespace marvolt::testing {

struct MdbClose {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct MdbFreeTable {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbClose>;
using MdbTablePtr = std::unique_ptr<MdbTableDef, MdbFreeTable>;

inline MdbPtr OpenMdb(const std::filesystem::path& path) { return MdbPtr(mdb_open(path.c_str(), MDB_NOFLAGS)); }

// Names of the user tables in catalogue order.
inline std::vector<std::string> UserTables(MdbHandle* mdb) {
  std::vector<std::string> names;
  GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
  if (!catalog) return names;
  for (guint i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (mdb_is_user_table(entry)) names.emplace_back(entry->object_name);
  }
  return names;
}

inline MdbTablePtr OpenTable(MdbHandle* mdb, const std::string& name) {
  std::string copy = name;  // libmdb takes a non-const name
  MdbTablePtr table(mdb_read_table_by_name(mdb, copy.data(), MDB_TABLE));
  if (table && !mdb_read_columns(table.get())) table.reset();
  return table;
}

struct ReadBack {
  std::vector<std::string> columns;
  std::vector<int> types;
  std::vector<JetRow> rows;
  unsigned declaredRows = 0;  // the definition's row count
  std::vector<std::uint32_t> memoFlags;  // each non-NULL memo's flag byte: 0x80 inline, 0x40 one page, 0 chained
  std::vector<bool> textPacked;          // each non-NULL text's form: compressed (FF FE) or UCS-2
};

// The whole table, or nullopt when libmdb cannot find or read its definition.
inline std::optional<ReadBack> ReadTable(MdbHandle* mdb, const std::string& name) {
  MdbTablePtr table = OpenTable(mdb, name);
  if (!table) return std::nullopt;
  ReadBack out;
  out.declaredRows = table->num_rows;
  const guint count = table->num_cols;
  std::vector<std::string> buffers(count, std::string(mdb->bind_size + 1, '\0'));
  std::vector<int> lengths(count, 0);
  for (guint c = 0; c < count; ++c) {
    auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
    out.columns.emplace_back(column->name);
    out.types.push_back(column->col_type);
    mdb_bind_column(table.get(), static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
  }
  mdb_rewind_table(table.get());
  while (mdb_fetch_row(table.get())) {
    // The fetched row is still in the page buffer: crack it again for its null mask.
    int start = 0;
    size_t size = 0;
    std::vector<MdbField> fields(256);
    if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &size) != 0 ||
        mdb_crack_row(table.get(), start & 0x1FFF, size, fields.data()) < 0) {
      return std::nullopt;
    }
    JetRow row;
    for (guint c = 0; c < count; ++c) {
      auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
      if (fields[c].is_null) {
        row.emplace_back(std::nullopt);
        continue;
      }
      row.emplace_back(std::string(buffers[c].c_str()));
      const unsigned char* value = mdb->pg_buf + column->cur_value_start;
      if (column->col_type == MDB_MEMO) out.memoFlags.push_back(value[3]);
      if (column->col_type == MDB_TEXT && column->cur_value_len >= 2) {
        out.textPacked.push_back(value[0] == 0xFF && value[1] == 0xFE);
      }
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

// A row as a reader sees it: missing trailing values are NULL.
inline JetRow Widened(JetRow row, std::size_t columns) {
  row.resize(columns, std::nullopt);
  return row;
}

}  // namespace marvolt::testing
