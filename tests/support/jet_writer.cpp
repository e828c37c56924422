#include "jet_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

namespace marvolt::testing {
namespace {

// Jet 4 geometry.
constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kRowCountOffset = 12;  // data page: row count, then one offset per row
constexpr std::size_t kDataHeaderSize = 14;
constexpr std::size_t kMaxRowSize = kPageSize - kDataHeaderSize - 2;  // one row alone on a page
constexpr std::size_t kMaxRowsPerPage = 255;                           // row numbers are one byte wide
constexpr std::size_t kInlineMemoLimit = 64;                          // longer memos go to long-value pages
constexpr std::size_t kMemoHeaderSize = 12;
constexpr std::size_t kLongValueRowSize = kPageSize - 20;  // a long-value row alone on its page
constexpr std::size_t kLongValueChunk = kLongValueRowSize - 4;  // chained rows start with the next row's place
constexpr std::size_t kCompressibleMemoChars = 1024;            // Jet compresses no longer memo
constexpr std::size_t kMaxMemoBytes = 0xFFFFFF;                  // the memo field's length is 24 bits
constexpr std::size_t kUsageMapRowSize = 64;
constexpr std::size_t kInlineMapPages = (kUsageMapRowSize - 5) * 8;
constexpr std::size_t kMapPageBits = (kPageSize - 4) * 8;  // pages one usage bitmap page covers
constexpr std::size_t kMaxPages = 0x7FFFFFFF / kPageSize;  // Jet's 2 GiB; a usage map reaches further
constexpr std::size_t kMaxNameUnits = 64;
constexpr std::size_t kMaxNameBytes = 200;  // libmdb copies object names into 256-byte buffers

// Page types and table definition constants.
constexpr std::uint8_t kPageData = 0x01;
constexpr std::uint8_t kPageTableDefinition = 0x02;
constexpr std::uint8_t kPageUsageBitmap = 0x05;
constexpr std::uint32_t kLongValueOwner = 0x4C41564C;  // "LVAL"
constexpr std::uint32_t kTableMagic = 1625;
constexpr std::uint8_t kUserTable = 0x4E;
constexpr std::uint8_t kSystemTable = 0x53;
constexpr std::uint8_t kColumnFixed = 0x01;
constexpr std::uint8_t kColumnNullable = 0x02;
constexpr std::uint8_t kColumnCompressed = 0x01;
constexpr std::uint16_t kGeneralSortOrder = 0x0409;
constexpr std::uint8_t kTypeOle = 0x0B;  // MSysObjects.LvProp, always NULL here

// Catalogue.
constexpr std::uint32_t kCatalogPage = 2;
constexpr std::int32_t kTablesContainerId = 0x0F000001;
constexpr std::int32_t kObjectTypeTable = 1;
constexpr std::uint32_t kSystemObjectFlags = 0x80000002;

// Header.
constexpr std::size_t kHeaderMaskStart = 0x18;
constexpr std::size_t kHeaderMaskLength = 128;
constexpr std::uint32_t kHeaderMaskKey = 0x6b39dac7;
constexpr std::size_t kVersionOffset = 0x14;
constexpr std::size_t kCodePageOffset = 0x3C;
constexpr std::size_t kDatabaseKeyOffset = 0x3E;
constexpr std::size_t kPasswordOffset = 0x42;
constexpr std::size_t kPasswordBytes = 40;
constexpr std::size_t kSortOrderOffset = 0x6E;
constexpr std::size_t kCreationDateOffset = 0x72;
constexpr std::uint8_t kJet4 = 0x01;

using Page = std::vector<std::uint8_t>;

void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
void Put32(std::uint8_t* at, std::uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}
void Append16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Append32(std::string& out, std::uint32_t value) {
  Append16(out, value & 0xFFFF);
  Append16(out, value >> 16);
}
std::uint32_t PageRow(std::uint32_t page, std::size_t row) { return (page << 8) | static_cast<std::uint32_t>(row); }

// ---- text ----

bool Utf8ToUtf16(std::string_view utf8, std::u16string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      length = 1, code = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(length) > utf8.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t code = units[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string Ucs2Bytes(std::u16string_view units) {
  std::string out;
  for (const char16_t unit : units) Append16(out, unit);
  return out;
}

// Jet 4 "Unicode compression": after FF FE, characters below U+0100 take one
// byte; a zero byte switches between one-byte and two-byte characters. A
// character whose low byte is zero would read as a switch, so a text with
// one stays plain UCS-2, as does a text that compression does not shorten.
std::string EncodeText(std::u16string_view units, bool compress) {
  std::string plain = Ucs2Bytes(units);
  if (!compress) return plain;
  std::string packed = "\xFF\xFE";
  bool oneByte = true;
  for (const char16_t unit : units) {
    if ((unit & 0xFF) == 0) return plain;
    const bool small = unit < 0x100;
    if (small != oneByte) {
      packed += '\0';
      oneByte = small;
    }
    packed += static_cast<char>(unit & 0xFF);
    if (!small) packed += static_cast<char>(unit >> 8);
  }
  return packed.size() < plain.size() ? packed : plain;
}

// ---- RC4, for the header's mask ----

void Rc4(std::uint32_t key, std::uint8_t* data, std::size_t length) {
  const std::uint8_t keyBytes[4] = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
                                    static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 24)};
  std::array<std::uint8_t, 256> state{};
  for (std::size_t i = 0; i < 256; ++i) state[i] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    j = static_cast<std::uint8_t>(j + state[i] + keyBytes[i % 4]);
    std::swap(state[i], state[j]);
  }
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  for (std::size_t n = 0; n < length; ++n) {
    x = static_cast<std::uint8_t>(x + 1);
    y = static_cast<std::uint8_t>(y + state[x]);
    std::swap(state[x], state[y]);
    data[n] ^= state[static_cast<std::uint8_t>(state[x] + state[y])];
  }
}

// The password's extra mask: the creation date's whole days as four bytes.
std::array<std::uint8_t, 4> PasswordMask(double creationDate) {
  const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(creationDate));
  return {static_cast<std::uint8_t>(days), static_cast<std::uint8_t>(days >> 8), static_cast<std::uint8_t>(days >> 16),
          static_cast<std::uint8_t>(days >> 24)};
}

// ---- tables as laid out on disk ----

struct ColumnSpec {
  std::string name;
  std::uint8_t type = 0;
  std::size_t maxLength = 0;
  bool compressed = false;
};

struct ColumnLayout {
  ColumnSpec spec;
  std::u16string name;
  bool fixed = false;
  std::size_t size = 0;         // bytes of a fixed column, the most bytes of a text column
  std::size_t fixedOffset = 0;  // after the row's column count
  std::size_t varIndex = 0;
};

struct TableLayout {
  std::string name;
  std::u16string name16;
  bool system = false;
  std::vector<ColumnLayout> columns;
  std::size_t varCount = 0;
  const std::vector<JetRow>* rows = nullptr;
  std::uint32_t definitionPage = 0;
  std::uint32_t usageMapRow = 0;  // page and row of the two maps
  std::uint32_t freeMapRow = 0;
  std::vector<std::uint32_t> dataPages;
};

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

bool CheckName(const std::string& name, const std::string& what, std::u16string& name16, std::string* error) {
  if (name.empty()) return Fail(error, what + " without a name");
  if (!Utf8ToUtf16(name, name16)) return Fail(error, what + " name is not UTF-8: " + name);
  if (name16.size() > kMaxNameUnits || name.size() > kMaxNameBytes) return Fail(error, what + " name too long: " + name);
  return true;
}

bool LayOut(const std::string& name, bool system, const std::vector<ColumnSpec>& specs, const std::vector<JetRow>& rows,
            TableLayout& table, std::string* error) {
  table.name = name;
  table.system = system;
  table.rows = &rows;
  if (!CheckName(name, "table", table.name16, error)) return false;
  if (specs.empty() || specs.size() > 255) return Fail(error, "table " + name + ": 1 to 255 columns");
  std::size_t fixedOffset = 0;
  for (const ColumnSpec& spec : specs) {
    ColumnLayout column;
    column.spec = spec;
    if (!CheckName(spec.name, "column of " + name, column.name, error)) return false;
    for (const ColumnLayout& other : table.columns) {
      if (other.name == column.name) return Fail(error, "table " + name + ": column " + spec.name + " twice");
    }
    switch (spec.type) {
      case static_cast<std::uint8_t>(JetType::kInteger):
        column.fixed = true, column.size = 2;
        break;
      case static_cast<std::uint8_t>(JetType::kLongInteger):
        column.fixed = true, column.size = 4;
        break;
      case static_cast<std::uint8_t>(JetType::kText):
        if (spec.maxLength < 1 || spec.maxLength > 255) return Fail(error, "text column " + spec.name + ": 1 to 255 characters");
        column.size = spec.maxLength * 2;
        break;
      case static_cast<std::uint8_t>(JetType::kMemo):
      case kTypeOle:
        break;
      default:
        return Fail(error, "column " + spec.name + ": unsupported type");
    }
    if (column.fixed) {
      column.fixedOffset = fixedOffset;
      fixedOffset += column.size;
    } else {
      column.varIndex = table.varCount++;
    }
    table.columns.push_back(std::move(column));
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() > specs.size()) {
      return Fail(error, "table " + name + ", row " + std::to_string(r + 1) + ": more values than columns");
    }
  }
  return true;
}

// ---- pages holding rows: data, long-value and usage map pages ----

class RowPage {
 public:
  explicit RowPage(std::uint32_t owner) : page_(kPageSize, 0) {
    page_[0] = kPageData;
    page_[1] = 0x01;
    Put32(&page_[4], owner);
  }
  bool Fits(std::size_t rowSize) const {
    return rows_ < kMaxRowsPerPage && end_ >= rowSize && end_ - rowSize >= kDataHeaderSize + 2 * (rows_ + 1);
  }
  std::size_t Add(std::string_view row) {
    end_ -= row.size();
    std::memcpy(&page_[end_], row.data(), row.size());
    Put16(&page_[kDataHeaderSize + 2 * rows_], static_cast<std::uint32_t>(end_));
    return rows_++;
  }
  Page Finish() {
    Put16(&page_[kRowCountOffset], static_cast<std::uint32_t>(rows_));
    Put16(&page_[2], static_cast<std::uint32_t>(end_ - kDataHeaderSize - 2 * rows_));
    return std::move(page_);
  }

 private:
  Page page_;
  std::size_t end_ = kPageSize;
  std::size_t rows_ = 0;
};

class PageFile {
 public:
  std::uint32_t Reserve() {
    pages_.emplace_back(kPageSize, 0);
    return static_cast<std::uint32_t>(pages_.size() - 1);
  }
  void Set(std::uint32_t number, Page page) { pages_[number] = std::move(page); }
  Page& At(std::uint32_t number) { return pages_[number]; }
  std::uint32_t Count() const { return static_cast<std::uint32_t>(pages_.size()); }

 private:
  std::vector<Page> pages_;
};

// Fills pages with rows, reserving each page's number when it is begun.
class RowPageWriter {
 public:
  RowPageWriter(PageFile& file, std::uint32_t owner) : file_(file), owner_(owner) {}
  // The row's place as page << 8 | row.
  std::uint32_t Add(std::string_view row) {
    if (!open_ || !open_->Fits(row.size())) {
      Close();
      open_.emplace(owner_);
      openNumber_ = file_.Reserve();
      pages_.push_back(openNumber_);
    }
    return PageRow(openNumber_, open_->Add(row));
  }
  void Close() {
    if (open_) file_.Set(openNumber_, open_->Finish());
    open_.reset();
  }
  const std::vector<std::uint32_t>& Pages() const { return pages_; }

 private:
  PageFile& file_;
  std::uint32_t owner_;
  std::optional<RowPage> open_;
  std::uint32_t openNumber_ = 0;
  std::vector<std::uint32_t> pages_;
};

// ---- values and rows ----

bool EncodeInteger(const std::string& text, std::size_t size, std::string& out) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return false;
  const std::int64_t low = size == 2 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int32_t>::min();
  const std::int64_t high = size == 2 ? std::numeric_limits<std::int16_t>::max() : std::numeric_limits<std::int32_t>::max();
  if (value < low || value > high) return false;
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  out.clear();
  if (size == 2) {
    Append16(out, bits & 0xFFFF);
  } else {
    Append32(out, bits);
  }
  return true;
}

// A memo's stored bytes and where they go.
struct Memo {
  std::size_t column = 0;
  std::string bytes;
  bool inlined = true;
};

// A memo's 12-byte field; inline memos carry their bytes after it.
std::string MemoField(const Memo& memo, std::uint32_t longValueRow, bool chained) {
  std::string field;
  const auto length = static_cast<std::uint32_t>(memo.bytes.size());
  Append32(field, length | (memo.inlined ? 0x80000000u : chained ? 0u : 0x40000000u));
  Append32(field, memo.inlined ? 0 : longValueRow);
  Append32(field, 0);
  if (memo.inlined) field += memo.bytes;
  return field;
}

// A Jet 4 row: column count, fixed columns, variable columns, end offset,
// variable column offsets (last first), their count, the null mask (a set
// bit is a value). Columns beyond `present` are not in the row at all.
std::string PackRow(const TableLayout& table, std::size_t present, const std::vector<std::optional<std::string>>& values) {
  std::string row;
  Append16(row, static_cast<std::uint32_t>(present));
  std::size_t fixedBytes = 0;
  for (std::size_t c = 0; c < present; ++c) {
    if (table.columns[c].fixed) fixedBytes = table.columns[c].fixedOffset + table.columns[c].size;
  }
  row.append(fixedBytes, '\0');
  std::vector<std::uint32_t> varOffsets;
  for (std::size_t c = 0; c < present; ++c) {
    const ColumnLayout& column = table.columns[c];
    if (column.fixed) {
      if (values[c]) row.replace(2 + column.fixedOffset, values[c]->size(), *values[c]);
    } else {
      varOffsets.push_back(static_cast<std::uint32_t>(row.size()));
      if (values[c]) row += *values[c];
    }
  }
  if (table.varCount > 0) {
    Append16(row, static_cast<std::uint32_t>(row.size()));
    for (auto it = varOffsets.rbegin(); it != varOffsets.rend(); ++it) Append16(row, *it);
    Append16(row, static_cast<std::uint32_t>(varOffsets.size()));
  }
  std::string mask((present + 7) / 8, '\0');
  for (std::size_t c = 0; c < present; ++c) {
    if (values[c]) mask[c / 8] = static_cast<char>(mask[c / 8] | (1 << (c % 8)));
  }
  return row + mask;
}

class TableWriter {
 public:
  TableWriter(PageFile& file, TableLayout& table) : file_(file), table_(table) {}

  // Long values first, then the data pages, so a table's data pages follow
  // each other and its usage map stays small.
  bool Write(std::string* error) {
    const auto& rows = *table_.rows;
    std::vector<std::vector<std::optional<std::string>>> encoded(rows.size());
    RowPageWriter longValues(file_, kLongValueOwner);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (!EncodeRow(rows[r], r, longValues, encoded[r], error)) return false;
    }
    longValues.Close();
    RowPageWriter data(file_, table_.definitionPage);
    for (std::size_t r = 0; r < rows.size(); ++r) data.Add(PackRow(table_, rows[r].size(), encoded[r]));
    data.Close();
    table_.dataPages = data.Pages();
    return true;
  }

 private:
  bool EncodeRow(const JetRow& row, std::size_t index, RowPageWriter& longValues,
                 std::vector<std::optional<std::string>>& out, std::string* error) {
    const std::string where = "table " + table_.name + ", row " + std::to_string(index + 1) + ", column ";
    out.assign(row.size(), std::nullopt);
    std::vector<Memo> memos;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (!row[c]) continue;
      const ColumnLayout& column = table_.columns[c];
      const std::string& value = *row[c];
      const auto type = column.spec.type;
      if (type == static_cast<std::uint8_t>(JetType::kInteger) || type == static_cast<std::uint8_t>(JetType::kLongInteger)) {
        std::string bytes;
        if (!EncodeInteger(value, column.size, bytes)) return Fail(error, where + column.spec.name + ": no integer: " + value);
        out[c] = std::move(bytes);
        continue;
      }
      if (type == kTypeOle) return Fail(error, where + column.spec.name + ": only NULL is written here");
      std::u16string units;
      if (!Utf8ToUtf16(value, units)) return Fail(error, where + column.spec.name + ": not UTF-8");
      if (type == static_cast<std::uint8_t>(JetType::kText)) {
        if (units.size() > column.spec.maxLength) return Fail(error, where + column.spec.name + ": text too long");
        out[c] = EncodeText(units, column.spec.compressed);
      } else {
        const bool compress = column.spec.compressed && units.size() <= kCompressibleMemoChars;
        Memo memo{c, EncodeText(units, compress), true};
        if (memo.bytes.size() > kMaxMemoBytes) return Fail(error, where + column.spec.name + ": memo too long");
        memo.inlined = memo.bytes.size() <= kInlineMemoLimit;
        memos.push_back(std::move(memo));
      }
    }
    // Memos leave the row, longest first, until the row fits a page.
    auto rowSize = [&] {
      std::size_t size = 2 + 2 + 2 * (table_.varCount + 1) + (row.size() + 7) / 8;
      for (const ColumnLayout& column : table_.columns) size += column.fixed ? column.size : 0;
      for (std::size_t c = 0; c < row.size(); ++c) size += out[c] ? out[c]->size() : 0;
      for (const Memo& memo : memos) size += kMemoHeaderSize + (memo.inlined ? memo.bytes.size() : 0);
      return size;
    };
    std::vector<Memo*> byLength;
    for (Memo& memo : memos) byLength.push_back(&memo);
    std::sort(byLength.begin(), byLength.end(), [](const Memo* a, const Memo* b) { return a->bytes.size() > b->bytes.size(); });
    for (Memo* memo : byLength) {
      if (rowSize() <= kMaxRowSize) break;
      memo->inlined = false;
    }
    if (rowSize() > kMaxRowSize) return Fail(error, "table " + table_.name + ", row " + std::to_string(index + 1) + ": too long");
    for (const Memo& memo : memos) {
      if (memo.inlined) {
        out[memo.column] = MemoField(memo, 0, false);
      } else if (memo.bytes.size() <= kLongValueRowSize) {
        out[memo.column] = MemoField(memo, longValues.Add(memo.bytes), false);
      } else {
        out[memo.column] = MemoField(memo, WriteChain(memo.bytes), true);
      }
    }
    return true;
  }

  // A long value across pages: each row names the next row's place.
  std::uint32_t WriteChain(const std::string& bytes) {
    const std::size_t count = (bytes.size() + kLongValueChunk - 1) / kLongValueChunk;
    std::vector<std::uint32_t> pages;
    for (std::size_t k = 0; k < count; ++k) pages.push_back(file_.Reserve());
    for (std::size_t k = 0; k < count; ++k) {
      std::string row;
      Append32(row, k + 1 < count ? PageRow(pages[k + 1], 0) : 0);
      row += bytes.substr(k * kLongValueChunk, kLongValueChunk);
      RowPage page(kLongValueOwner);
      page.Add(row);
      file_.Set(pages[k], page.Finish());
    }
    return PageRow(pages[0], 0);
  }

  PageFile& file_;
  TableLayout& table_;
};

// ---- usage maps ----

// An inline map (type 0: first page, then one bit per page) when the pages
// lie close together, else a map of bitmap pages (type 1: one page number per
// 32,736 pages).
std::string UsageMap(PageFile& file, const std::vector<std::uint32_t>& pages) {
  std::string map(kUsageMapRowSize, '\0');
  if (pages.empty()) return map;
  const auto [first, last] = std::minmax_element(pages.begin(), pages.end());
  if (*last - *first < kInlineMapPages) {
    Put32(reinterpret_cast<std::uint8_t*>(&map[1]), *first);
    for (const std::uint32_t page : pages) {
      const std::size_t bit = page - *first;
      map[5 + bit / 8] = static_cast<char>(map[5 + bit / 8] | (1 << (bit % 8)));
    }
    return map;
  }
  map[0] = 1;
  const std::size_t slots = (kUsageMapRowSize - 1) / 4;
  std::vector<std::uint32_t> bitmapPages(slots, 0);
  for (const std::uint32_t page : pages) {
    const std::size_t slot = page / kMapPageBits;
    if (bitmapPages[slot] == 0) {
      bitmapPages[slot] = file.Reserve();
      Page bitmap(kPageSize, 0);
      bitmap[0] = kPageUsageBitmap;
      bitmap[1] = 0x01;
      file.Set(bitmapPages[slot], std::move(bitmap));
      Put32(reinterpret_cast<std::uint8_t*>(&map[1 + 4 * slot]), bitmapPages[slot]);
    }
    const std::size_t bit = page % kMapPageBits;
    file.At(bitmapPages[slot])[4 + bit / 8] |= static_cast<std::uint8_t>(1 << (bit % 8));
  }
  return map;
}

// ---- definition pages ----

std::uint8_t ColumnFlags(const ColumnLayout& column) {
  return static_cast<std::uint8_t>(kColumnNullable | (column.fixed ? kColumnFixed : 0));
}

bool IsTextual(std::uint8_t type) {
  return type == static_cast<std::uint8_t>(JetType::kText) || type == static_cast<std::uint8_t>(JetType::kMemo);
}

bool TableDefinition(const TableLayout& table, Page& page, std::string* error) {
  std::string body;
  Append32(body, 0);  // length, set below
  Append32(body, kTableMagic);
  Append32(body, static_cast<std::uint32_t>(table.rows->size()));
  Append32(body, 0);  // next autonumber
  body += '\x01';     // autonumbers work
  body.append(15, '\0');
  body += static_cast<char>(table.system ? kSystemTable : kUserTable);
  Append16(body, static_cast<std::uint32_t>(table.columns.size()));  // most columns a row has
  Append16(body, static_cast<std::uint32_t>(table.varCount));
  Append16(body, static_cast<std::uint32_t>(table.columns.size()));
  Append32(body, 0);  // logical indexes
  Append32(body, 0);  // index entries
  Append32(body, table.usageMapRow);
  Append32(body, table.freeMapRow);
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    const ColumnLayout& column = table.columns[c];
    std::string entry;
    entry += static_cast<char>(column.spec.type);
    Append32(entry, kTableMagic);
    Append16(entry, static_cast<std::uint32_t>(c));
    Append16(entry, static_cast<std::uint32_t>(column.varIndex));
    Append16(entry, static_cast<std::uint32_t>(c));
    Append16(entry, IsTextual(column.spec.type) ? kGeneralSortOrder : 0);
    Append16(entry, 0);
    entry += static_cast<char>(ColumnFlags(column));
    entry += static_cast<char>(IsTextual(column.spec.type) && column.spec.compressed ? kColumnCompressed : 0);
    Append32(entry, 0);
    Append16(entry, static_cast<std::uint32_t>(column.fixedOffset));
    Append16(entry, static_cast<std::uint32_t>(column.fixed || column.spec.type == static_cast<std::uint8_t>(JetType::kText)
                                                   ? column.size
                                                   : 0));
    body += entry;
  }
  for (const ColumnLayout& column : table.columns) {
    const std::string name = Ucs2Bytes(column.name);
    Append16(body, static_cast<std::uint32_t>(name.size()));
    body += name;
  }
  Append16(body, 0xFFFF);  // end of the definition
  if (8 + body.size() > kPageSize) return Fail(error, "table " + table.name + ": definition longer than a page");
  page.assign(kPageSize, 0);
  page[0] = kPageTableDefinition;
  page[1] = 0x01;
  Put16(&page[2], static_cast<std::uint32_t>(kPageSize - 8 - body.size()));
  std::memcpy(&page[8], body.data(), body.size());
  Put32(&page[8], static_cast<std::uint32_t>(8 + body.size()));
  return true;
}

// ---- page 0 ----

Page Header(const std::u16string& password) {
  Page page(kPageSize, 0);
  page[1] = 0x01;
  std::memcpy(&page[4], "Standard Jet DB", 16);
  page[kVersionOffset] = kJet4;
  Put16(&page[kCodePageOffset], 0);
  Put32(&page[kDatabaseKeyOffset], 0);  // no page encryption
  const auto mask = PasswordMask(kJetCreationDate);
  const std::string bytes = Ucs2Bytes(password);
  for (std::size_t i = 0; i < kPasswordBytes; ++i) {
    const auto plain = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : std::uint8_t{0};
    page[kPasswordOffset + i] = plain ^ mask[i % 4];
  }
  Put16(&page[kSortOrderOffset], kGeneralSortOrder);
  std::uint64_t dateBits = 0;
  std::memcpy(&dateBits, &kJetCreationDate, sizeof dateBits);
  Put32(&page[kCreationDateOffset], static_cast<std::uint32_t>(dateBits));
  Put32(&page[kCreationDateOffset + 4], static_cast<std::uint32_t>(dateBits >> 32));
  Rc4(kHeaderMaskKey, &page[kHeaderMaskStart], kHeaderMaskLength);
  return page;
}

// ---- the catalogue ----

std::vector<ColumnSpec> CatalogColumns() {
  const auto longInteger = static_cast<std::uint8_t>(JetType::kLongInteger);
  return {
      {"Id", longInteger, 0, false},
      {"ParentId", longInteger, 0, false},
      {"Name", static_cast<std::uint8_t>(JetType::kText), 255, true},
      {"Type", static_cast<std::uint8_t>(JetType::kInteger), 0, false},
      {"Flags", longInteger, 0, false},
      {"LvProp", kTypeOle, 0, false},
  };
}

JetRow CatalogRow(std::uint32_t id, const std::string& name, std::uint32_t flags) {
  return {std::to_string(id), std::to_string(kTablesContainerId), name, std::to_string(kObjectTypeTable),
          std::to_string(static_cast<std::int32_t>(flags)), std::nullopt};
}

std::vector<ColumnSpec> UserColumns(const JetTable& table) {
  std::vector<ColumnSpec> specs;
  for (const JetColumn& column : table.columns) {
    specs.push_back({column.name, static_cast<std::uint8_t>(column.type),
                     column.maxLength > 0 ? static_cast<std::size_t>(column.maxLength) : 0, column.compressed});
  }
  return specs;
}

std::uint32_t Scramble(std::uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return state >> 16;
}

}  // namespace

bool WriteJetFile(const std::filesystem::path& path, const std::vector<JetTable>& tables, const JetWriteOptions& options,
                  std::string* error) {
  std::u16string password;
  if (!Utf8ToUtf16(options.password, password)) return Fail(error, "password is not UTF-8");
  if (password.size() * 2 > kPasswordBytes) return Fail(error, "password longer than 20 characters");

  PageFile file;
  file.Reserve();  // 0: header
  file.Reserve();  // 1: the database's free page map
  file.Reserve();  // 2: MSysObjects

  // Definitions of the user tables follow the catalogue's.
  std::vector<std::vector<ColumnSpec>> specs;
  for (const JetTable& table : tables) specs.push_back(UserColumns(table));
  std::vector<TableLayout> layouts(tables.size() + 1);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    TableLayout& layout = layouts[t + 1];
    if (!LayOut(tables[t].name, false, specs[t], tables[t].rows, layout, error)) return false;
    for (std::size_t u = 1; u <= t; ++u) {
      if (layouts[u].name16 == layout.name16) return Fail(error, "table " + tables[t].name + " twice");
    }
    layout.definitionPage = file.Reserve();
  }
  std::vector<JetRow> catalogRows{CatalogRow(kCatalogPage, "MSysObjects", kSystemObjectFlags)};
  for (std::size_t t = 1; t < layouts.size(); ++t) {
    catalogRows.push_back(CatalogRow(layouts[t].definitionPage, layouts[t].name, 0));
  }
  const std::vector<ColumnSpec> catalogColumns = CatalogColumns();
  if (!LayOut("MSysObjects", true, catalogColumns, catalogRows, layouts[0], error)) return false;
  layouts[0].definitionPage = kCatalogPage;

  // Two map rows per table, on pages before the data so that a cut file
  // still finds them.
  const std::size_t mapsPerPage = (kPageSize - kDataHeaderSize) / (kUsageMapRowSize + 2);
  std::vector<std::uint32_t> mapPages;
  for (std::size_t n = 0; n < (2 * layouts.size() + mapsPerPage - 1) / mapsPerPage; ++n) mapPages.push_back(file.Reserve());

  for (TableLayout& layout : layouts) {
    TableWriter writer(file, layout);
    if (!writer.Write(error)) return false;
  }

  if (file.Count() + layouts.size() >= kMaxPages) return Fail(error, "more than 2 GiB of pages");
  std::vector<RowPage> maps;
  for (std::size_t t = 0; t < layouts.size(); ++t) {
    for (int which = 0; which < 2; ++which) {
      const std::size_t slot = 2 * t + static_cast<std::size_t>(which);
      if (slot % mapsPerPage == 0) maps.emplace_back(0);
      // The free-space map lists no page: nothing will be inserted.
      const std::string map = which == 0 ? UsageMap(file, layouts[t].dataPages) : UsageMap(file, {});
      const std::size_t row = maps.back().Add(map);
      (which == 0 ? layouts[t].usageMapRow : layouts[t].freeMapRow) = PageRow(mapPages[slot / mapsPerPage], row);
    }
  }
  for (std::size_t n = 0; n < maps.size(); ++n) file.Set(mapPages[n], maps[n].Finish());

  for (const TableLayout& layout : layouts) {
    Page page;
    if (!TableDefinition(layout, page, error)) return false;
    file.Set(layout.definitionPage, std::move(page));
  }

  RowPage freePages(0);
  freePages.Add(std::string(kUsageMapRowSize, '\0'));
  file.Set(1, freePages.Finish());
  file.Set(0, Header(password));

  // Damage, as a failing disk or an interrupted copy leaves it.
  std::size_t length = static_cast<std::size_t>(file.Count()) * kPageSize;
  const TableLayout* damaged = &layouts.back();
  if (!options.damagedTable.empty()) {
    damaged = nullptr;
    for (const TableLayout& layout : layouts) {
      if (layout.name == options.damagedTable) damaged = &layout;
    }
    if (!damaged) return Fail(error, "no table " + options.damagedTable + " to damage");
  }
  std::uint32_t noise = 0x5EED;
  auto scrambleFrom = [&](Page& page, std::size_t from) {
    for (std::size_t i = from; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(Scramble(noise));
  };
  switch (options.damage) {
    case JetDamage::kNone:
      break;
    case JetDamage::kBrokenHeader:
      scrambleFrom(file.At(0), 0);
      file.At(0)[0] = 0xFF;
      file.At(0)[kVersionOffset] = 0x7F;
      break;
    case JetDamage::kBrokenTableDefinition:
      scrambleFrom(file.At(damaged->definitionPage), 0);
      file.At(damaged->definitionPage)[0] = 0x07;
      break;
    case JetDamage::kBrokenCatalog:
      scrambleFrom(file.At(kCatalogPage), 0);
      file.At(kCatalogPage)[0] = 0x07;
      break;
    case JetDamage::kTruncated: {
      if (damaged->dataPages.empty()) return Fail(error, "table " + damaged->name + " has no data to cut");
      const std::uint32_t page = damaged->dataPages[damaged->dataPages.size() / 2];
      length = static_cast<std::size_t>(page) * kPageSize + kPageSize / 2 + 7;
      break;
    }
  }

  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Fail(error, "cannot create " + path.string());
  std::size_t written = 0;
  for (std::uint32_t n = 0; n < file.Count() && written < length; ++n) {
    const std::size_t count = std::min(kPageSize, length - written);
    out.write(reinterpret_cast<const char*>(file.At(n).data()), static_cast<std::streamsize>(count));
    written += count;
  }
  out.close();
  if (!out) return Fail(error, "cannot write " + path.string());
  return true;
}

std::string JetPasswordFromHeader(const unsigned char* decodedPage0) {
  double date = 0;
  std::memcpy(&date, decodedPage0 + kCreationDateOffset, sizeof date);
  const auto mask = PasswordMask(date);
  std::u16string units;
  for (std::size_t i = 0; i + 1 < kPasswordBytes; i += 2) {
    const auto low = static_cast<std::uint8_t>(decodedPage0[kPasswordOffset + i] ^ mask[i % 4]);
    const auto high = static_cast<std::uint8_t>(decodedPage0[kPasswordOffset + i + 1] ^ mask[(i + 1) % 4]);
    const auto unit = static_cast<char16_t>(low | (high << 8));
    if (unit == 0) break;
    units += unit;
  }
  return Utf16ToUtf8(units);
}

}  // namespace marvolt::testing
