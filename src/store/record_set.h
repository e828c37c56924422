#pragma once
// The fully read result of one query and a cursor over it. Holding every row
// in memory gives exact counts, free movement and no statement left open
// while a command writes through the connection.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/statement.h"

namespace marvolt::store::detail {

class RecordSet {
 public:
  // NULL, an integer, or text (REAL values as the engine prints them, BLOBs
  // as their bytes).
  using Cell = Value;

  // Takes a result: the column names and the cells row by row.
  void Reset(std::vector<std::string> columns, std::vector<Cell> cells);
  void Clear();
  bool IsOpen() const { return open_; }

  int RecordCount() const;
  bool MoveFirst();
  bool MoveNext();
  bool AtEnd() const;
  int Position() const;

  // The current row's cell of the named column; nullptr without a current
  // row or for an unknown column.
  const Cell* Current(std::string_view column) const;
  bool Find(std::string_view column, std::string_view value);

 private:
  int ColumnIndex(std::string_view column) const;
  const Cell& At(int row, int column) const;

  bool open_ = false;
  std::vector<std::string> columns_;
  std::vector<Cell> cells_;
  int rows_ = 0;
  int position_ = 0;  // rows_ means past the end
};

}  // namespace marvolt::store::detail
