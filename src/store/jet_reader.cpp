#include "store/jet_reader.h"

// libmdb's header needs glib's first in C++.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <utility>

namespace marvolt::store {

namespace {

constexpr std::size_t kHeaderBytes = 0x15;
constexpr char kJetSignature[] = "Standard Jet DB";  // at offset 4, with its NUL
constexpr std::size_t kVersionOffset = 0x14;
// Where libmdb's row offsets keep their flags.
constexpr int kRowOffsetMask = 0x1fff;
// A memo's length word: flags in the top byte, the length in bytes below.
constexpr std::uint32_t kMemoLengthMask = 0x00ffffff;

struct HandleCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
struct GFreer {
  void operator()(char* text) const { g_free(text); }
};
using HandlePtr = std::unique_ptr<MdbHandle, HandleCloser>;
using TablePtr = std::unique_ptr<MdbTableDef, TableFreer>;
using GText = std::unique_ptr<char, GFreer>;

std::int64_t LittleEndian(const unsigned char* bytes, int size, bool isSigned) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  if (isSigned && size < 8 && (value & (std::uint64_t{1} << (size * 8 - 1))) != 0) {
    value |= ~std::uint64_t{0} << (size * 8);
  }
  return static_cast<std::int64_t>(value);
}

std::optional<JetValueKind> KindOf(int type) {
  switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
      return JetValueKind::kInteger;
    case MDB_FLOAT:
    case MDB_DOUBLE:
      return JetValueKind::kReal;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_DATETIME:
    case MDB_MONEY:
    case MDB_NUMERIC:
    case MDB_REPID:
      return JetValueKind::kText;
    case MDB_BINARY:
      return JetValueKind::kBytes;
    default:  // OLE objects and the rest: nothing of the program's
      return std::nullopt;
  }
}

}  // namespace

JetFormat DetectJetFormat(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, kHeaderBytes> header{};
  if (!in.read(header.data(), header.size())) return JetFormat::kNone;
  if (std::memcmp(header.data() + 4, kJetSignature, sizeof(kJetSignature)) != 0) return JetFormat::kNone;
  switch (static_cast<unsigned char>(header[kVersionOffset])) {
    case MDB_VER_JET3:
      return JetFormat::kJet3;
    case MDB_VER_JET4:
      return JetFormat::kJet4;
    default:
      return JetFormat::kOther;
  }
}

// ---------------------------------------------------------------------------

struct JetTable::Impl {
  MdbHandle* mdb = nullptr;  // owned by the database, which outlives the reading
  TablePtr table;
  std::string name;
  std::vector<JetColumn> columns;
  std::vector<int> types;  // libmdb's type of each column
  std::vector<MdbField> fields;
  bool failed = false;

  JetValue Read(std::size_t column, const MdbField& field);
  std::string Text(const MdbField& field, int type);
};

// libmdb decodes the file's UTF-16 as UCS-2: a character beyond the BMP
// would come out as "??". The Windows program wrote code page 936 text only,
// which has none.
std::string JetTable::Impl::Text(const MdbField& field, int type) {
  // libmdb writes a text into a buffer of its bind size and cuts what does
  // not fit; size it for the value (UTF-8 takes at most 3 bytes for each
  // UTF-16 unit, and a compressed unit is one byte).
  std::size_t units = static_cast<std::size_t>(field.siz);
  if (type == MDB_MEMO && field.siz >= MDB_MEMO_OVERHEAD && field.start >= 0 &&
      field.start + MDB_MEMO_OVERHEAD <= MDB_PGSIZE) {
    std::uint32_t memoLength = 0;
    std::memcpy(&memoLength, mdb->pg_buf + field.start, sizeof(memoLength));
    units = std::max<std::size_t>({units, memoLength & kMemoLengthMask, MDB_PGSIZE});
  }
  mdb_set_bind_size(mdb, units * 3 + 16);
  GText text(mdb_col_to_string(mdb, mdb->pg_buf, field.start, type, field.siz));
  return text ? std::string(text.get()) : std::string();
}

JetValue JetTable::Impl::Read(std::size_t column, const MdbField& field) {
  const int type = types[column];
  // A Yes/No value is the row's null bit itself; it is never NULL.
  if (type == MDB_BOOL) return std::int64_t{field.is_null ? 0 : 1};
  if (field.is_null) return std::monostate{};
  const auto* bytes = static_cast<const unsigned char*>(field.value);
  switch (type) {
    case MDB_BYTE:
      return LittleEndian(bytes, 1, false);
    case MDB_INT:
      return LittleEndian(bytes, 2, true);
    case MDB_LONGINT:
      return LittleEndian(bytes, 4, true);
    case MDB_FLOAT: {
      float value = 0;
      std::memcpy(&value, bytes, sizeof(value));
      return double{value};
    }
    case MDB_DOUBLE: {
      double value = 0;
      std::memcpy(&value, bytes, sizeof(value));
      return value;
    }
    case MDB_BINARY:
      return JetBytes{std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(field.siz))};
    case MDB_NUMERIC: {
      MdbColumn* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, column));
      GText text(mdb_numeric_to_string(mdb, field.start, col->col_scale, col->col_prec));
      return text ? std::string(text.get()) : std::string();
    }
    default:
      return Text(field, type);
  }
}

JetTable::JetTable(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JetTable::~JetTable() = default;
JetTable::JetTable(JetTable&&) noexcept = default;
JetTable& JetTable::operator=(JetTable&&) noexcept = default;

const std::string& JetTable::Name() const { return impl_->name; }
const std::vector<JetColumn>& JetTable::Columns() const { return impl_->columns; }
std::int64_t JetTable::DeclaredRows() const { return impl_->table->num_rows; }
bool JetTable::Failed() const { return impl_->failed; }

bool JetTable::Next(std::vector<JetValue>& row) {
  Impl& d = *impl_;
  if (d.failed || !mdb_fetch_row(d.table.get())) return false;
  // libmdb gives NULL and "" alike, so the row it stands on (still in its
  // page buffer) is taken apart once more for its null bits and raw values.
  int start = 0;
  std::size_t size = 0;
  const int rowOnPage = static_cast<int>(d.table->cur_row) - 1;
  if (rowOnPage < 0 || mdb_find_row(d.mdb, rowOnPage, &start, &size) != 0 ||
      mdb_crack_row(d.table.get(), start & kRowOffsetMask, size, d.fields.data()) < 0) {
    d.failed = true;
    return false;
  }
  row.clear();
  for (std::size_t i = 0; i < d.columns.size(); ++i) {
    const MdbField& field = d.fields[i];
    // A value must lie inside its page; a damaged row points anywhere.
    if (!field.is_null && (field.start < 0 || field.siz < 0 || field.start + field.siz > MDB_PGSIZE)) {
      d.failed = true;
      return false;
    }
    row.push_back(d.Read(i, field));
  }
  return true;
}

// ---------------------------------------------------------------------------

struct JetDatabase::Impl {
  HandlePtr mdb;
};

JetDatabase::JetDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JetDatabase::~JetDatabase() = default;
JetDatabase::JetDatabase(JetDatabase&&) noexcept = default;
JetDatabase& JetDatabase::operator=(JetDatabase&&) noexcept = default;

std::optional<JetDatabase> JetDatabase::Open(const std::string& path, std::string& cause) {
  HandlePtr mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
  if (!mdb) {
    cause = "旧数据文件无法读取";
    return std::nullopt;
  }
  // Text comes out as UTF-8 unless the environment asks libmdb otherwise.
  if (std::strcmp(mdb_target_charset(mdb.get()), "UTF-8") != 0) {
    cause = "旧数据文件的文字编码设置不是 UTF-8（环境变量 MDBICONV）";
    return std::nullopt;
  }
  if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) {
    cause = "旧数据文件已损坏（读不出数据表目录）";
    return std::nullopt;
  }
  mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
  auto impl = std::make_unique<Impl>();
  impl->mdb = std::move(mdb);
  return JetDatabase(std::move(impl));
}

std::optional<JetTable> JetDatabase::Table(const std::string& name, std::string& cause) {
  MdbHandle* mdb = impl_->mdb.get();
  MdbCatalogEntry* entry = nullptr;
  for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
    auto* candidate = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (candidate->object_type == MDB_TABLE && mdb_is_user_table(candidate) && name == candidate->object_name) {
      entry = candidate;
      break;
    }
  }
  if (!entry) {
    cause = "旧数据文件中没有数据表“" + name + "”";
    return std::nullopt;
  }
  TablePtr table(mdb_read_table(entry));
  if (!table || !mdb_read_columns(table.get())) {
    cause = "旧数据文件已损坏（读不出数据表“" + name + "”）";
    return std::nullopt;
  }
  auto impl = std::make_unique<JetTable::Impl>();
  impl->mdb = mdb;
  impl->name = name;
  for (unsigned int i = 0; i < table->num_cols; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    const std::optional<JetValueKind> kind = KindOf(col->col_type);
    if (!kind) {
      cause = "旧数据文件中数据表“" + name + "”的列“" + col->name + "”是不能转换的类型";
      return std::nullopt;
    }
    impl->columns.push_back({col->name, *kind});
    impl->types.push_back(col->col_type);
  }
  impl->fields.resize(table->num_cols);
  mdb_rewind_table(table.get());
  impl->table = std::move(table);
  return JetTable(std::move(impl));
}

}  // namespace marvolt::store
