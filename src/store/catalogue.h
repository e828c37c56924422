#pragma once
// Every statement the organizer sends to the store. C: category name,
// S: section name, N: item name, P: item address, R: item note,
// n: position number, T: search text.
#include <cstdint>
#include <string>
#include <vector>

#include "store/statement.h"

namespace marvolt::store::sql {

using Text = const std::string&;

// The column in which the ordered queries also return each row's own
// number, so a row is numbered as itself and never by its (possibly
// repeated) name.
inline constexpr const char* kRowId = "rowid";

// Queries
Statement SelectCategories();                           // select * from 分类表
Statement SelectSectionsOrdered(Text C);                // ... where 分类名=C order by 位置标识, with kRowId
Statement SelectSection(Text C, Text S);                // ... 栏目表 where 分类名=C and 栏目名=S
Statement SelectItemsOrdered(Text C, Text S);           // ... 项目表 ... order by 位置标识, with kRowId
Statement SelectItems(Text C, Text S);                  // ... 项目表 where 分类名=C and 栏目名=S
Statement SelectItem(Text C, Text S, Text N);           // ... and 项目名=N
// Items whose name or address holds T as a literal fragment ("%" and "_" in
// T match themselves).
Statement SearchItems(Text T);

// Categories
Statement InsertCategory(Text C);
Statement DeleteCategory(Text C);
Statement DeleteCategorySections(Text C);
Statement DeleteCategoryItems(Text C);
Statement RenameCategory(Text newC, Text oldC);
Statement RenameCategoryInSections(Text newC, Text oldC);
Statement RenameCategoryInItems(Text newC, Text oldC);

// Sections
Statement InsertSection(Text C, Text S, std::int64_t n);
Statement DeleteSection(Text C, Text S);
Statement DeleteSectionItems(Text C, Text S);
Statement RenameSection(Text C, Text newS, Text oldS);
Statement RenameSectionInItems(Text C, Text newS, Text oldS);
Statement SetSectionPosition(Text C, Text S, std::int64_t n);
// The position of one row, addressed by its kRowId (numbering on load).
Statement SetSectionPositionOfRow(std::int64_t rowid, std::int64_t n);

// Items
Statement InsertItemAt(Text C, Text S, Text N, Text P, Text R, std::int64_t n);
Statement InsertItem(Text C, Text S, Text N, Text P, Text R);
Statement UpdateItem(Text C, Text S, Text oldN, Text N, Text P, Text R);
Statement SetItemPosition(Text C, Text S, Text N, std::int64_t n);
Statement SetItemPositionOfRow(std::int64_t rowid, std::int64_t n);
Statement DeleteItem(Text C, Text S, Text N);

// The schema upgrade run at every start, in order; results are ignored.
std::vector<Statement> UpgradeSteps();

}  // namespace marvolt::store::sql
