/*
 * Holds one query's result as a flat, row-major vector of cells plus the column names. Reset takes
 * a result and stands on row 0, and Clear frees it. The cursor methods, Current and Find all read
 * through ColumnIndex and At, with position_ equal to rows_ meaning past the end.
 */
#include "store/record_set.h"

#include <utility>

namespace marvolt::store::detail {

void RecordSet::Reset(std::vector<std::string> columns, std::vector<Cell> cells) {
  columns_ = std::move(columns);
  cells_ = std::move(cells);
  // The row count is cells divided by columns: 3 columns and 12 cells give 4 rows. With no columns
  // the count is 0 rather than a division by zero.
  rows_ = columns_.empty() ? 0 : static_cast<int>(cells_.size() / columns_.size());
  position_ = 0;
  open_ = true;
}

void RecordSet::Clear() {
  // Give the memory back: a closed result of a large section is megabytes.
  std::vector<std::string>().swap(columns_);
  std::vector<Cell>().swap(cells_);
  rows_ = 0;
  position_ = 0;
  open_ = false;
}

int RecordSet::RecordCount() const { return rows_; }

bool RecordSet::MoveFirst() {
  position_ = 0;
  return rows_ > 0;
}

bool RecordSet::MoveNext() {
  if (AtEnd()) return false;
  ++position_;
  return true;
}

bool RecordSet::AtEnd() const { return position_ >= rows_; }

int RecordSet::Position() const { return AtEnd() ? -1 : position_; }

int RecordSet::ColumnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i] == column) return static_cast<int>(i);
  }
  return -1;
}

const RecordSet::Cell& RecordSet::At(int row, int column) const {
  // Cells are stored row by row: with 3 columns, row 2 column 1 is cell 7.
  return cells_[static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column)];
}

const RecordSet::Cell* RecordSet::Current(std::string_view column) const {
  if (AtEnd()) return nullptr;
  const int index = ColumnIndex(column);
  if (index < 0) return nullptr;
  return &At(position_, index);
}

namespace {

// As the engine's "column = 'value'": NULL equals nothing, an integer is
// compared through its decimal digits, text byte for byte.
bool CellEquals(const RecordSet::Cell& cell, std::string_view value) {
  if (const auto* text = std::get_if<std::string>(&cell)) return *text == value;
  if (const auto* number = std::get_if<std::int64_t>(&cell)) return std::to_string(*number) == value;
  return false;
}

}  // namespace

bool RecordSet::Find(std::string_view column, std::string_view value) {
  const int index = ColumnIndex(column);
  if (index >= 0) {
    for (; position_ < rows_; ++position_) {
      if (CellEquals(At(position_, index), value)) return true;
    }
  }
  // An unknown column and a search that runs out both leave the cursor past the end, so AtEnd is
  // true after any false result.
  position_ = rows_;
  return false;
}

}  // namespace marvolt::store::detail
