#pragma once
// The organizer's three tables as the Windows program left them in
// Files/kv.dit, with sample rows, for the Jet writer.
#include <vector>

#include "jet_writer.h"

namespace marvolt::testing {

// The Windows program's database password.
inline constexpr char kJetStorePassword[] = "640372958";

enum class JetStoreSchema {
  kCurrent,  // 项目表 with Memo name, address and note and a Short 位置标识; 栏目表 with 位置标识
  kOld,      // before the upgrade: Text name and address, no note, no 位置标识 anywhere
};

// 分类表, 栏目表 and 项目表 with Chinese names and values: three categories,
// several sections, web and file items, notes short and long (inline, on one
// long-value page, across several), NULLs, empty texts and, in the current
// schema, rows older than the upgrade's columns.
std::vector<JetTable> JetStoreTables(JetStoreSchema schema);

// A benchmark store in the current schema: three categories of ten sections
// each, and `items` items spread evenly over the sections.
std::vector<JetTable> JetBenchStoreTables(int items);

}  // namespace marvolt::testing
