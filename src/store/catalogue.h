#pragma once
// Every statement the organizer sends to the store; values are always
// bound as parameters.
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
Statement SelectCategories();  // select * from 分类表
Statement SelectSectionsOrdered(Text category);  // ... where 分类名=category order by 位置标识, with kRowId
Statement SelectSection(Text category, Text section);  // ... 栏目表 where 分类名=category and 栏目名=section
Statement SelectItemsOrdered(Text category, Text section);  // ... 项目表 ... order by 位置标识, with kRowId
Statement SelectItems(Text category, Text section);  // ... 项目表 where 分类名=category and 栏目名=section
Statement SelectItem(Text category, Text section, Text name);  // ... and 项目名=name
// Items whose name or address holds the text as a literal fragment ("%" and
// "_" in it match themselves).
Statement SearchItems(Text text);
// Every item's name, section, category and address, in that column order and
// in the order SearchItems scans (for LinkStore::Scan).
Statement ItemPlaces();

// Categories
Statement InsertCategory(Text category);
Statement DeleteCategory(Text category);
Statement DeleteCategorySections(Text category);
Statement DeleteCategoryItems(Text category);
Statement RenameCategory(Text newCategory, Text oldCategory);
Statement RenameCategoryInSections(Text newCategory, Text oldCategory);
Statement RenameCategoryInItems(Text newCategory, Text oldCategory);

// Sections
Statement InsertSection(Text category, Text section, std::int64_t position);
Statement DeleteSection(Text category, Text section);
Statement DeleteSectionItems(Text category, Text section);
Statement RenameSection(Text category, Text newSection, Text oldSection);
Statement RenameSectionInItems(Text category, Text newSection, Text oldSection);
Statement SetSectionPosition(Text category, Text section, std::int64_t position);
// The position of one row, addressed by its kRowId (numbering on load).
Statement SetSectionPositionOfRow(std::int64_t rowid, std::int64_t position);

// Items
Statement InsertItemAt(Text category, Text section, Text name, Text path, Text note, std::int64_t position);
Statement InsertItem(Text category, Text section, Text name, Text path, Text note);
Statement UpdateItem(Text category, Text section, Text oldName, Text name, Text path, Text note);
Statement SetItemPosition(Text category, Text section, Text name, std::int64_t position);
Statement SetItemPositionOfRow(std::int64_t rowid, std::int64_t position);
Statement DeleteItem(Text category, Text section, Text name);

// The schema upgrade run at every start, in order; results are ignored.
std::vector<Statement> UpgradeSteps();

}  // namespace marvolt::store::sql
