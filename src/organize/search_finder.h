#pragma once
// The search over the whole store: which items a keyword finds, in the
// order they are listed. No widgets.
#include <string>
#include <vector>

namespace marvolt {

namespace store {
class LinkStore;
}

// One found item: its name, its place and its address, as the store holds
// them (UTF-8).
struct SearchRow {
  std::string name;
  std::string section;
  std::string category;
  std::string path;
};

// The items whose name or address holds the keyword as a literal fragment
// (the store's like: ASCII letter case ignored; an empty keyword finds every
// item whose name or address is not empty), in the store's order. With
// pinyin on and a keyword of Latin letters (text::PinyinKeyword), these are
// followed by the items whose name spells the keyword in pinyin, in the
// same order; no item is listed twice. A failing query is reported by the
// store and finds nothing more.
std::vector<SearchRow> FindItems(store::LinkStore& store, const std::string& keyword, bool pinyin);

}  // namespace marvolt
