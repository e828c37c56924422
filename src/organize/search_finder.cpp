#include "organize/search_finder.h"

#include <algorithm>
#include <string_view>

#include "store/catalogue.h"
#include "store/link_store.h"
#include "text/pinyin.h"

namespace marvolt {
namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text holds the letters as the store's like '%letters%' finds them:
// ASCII letters match either case, nothing else is folded.
bool HoldsLetters(std::string_view text, std::string_view letters) {
  const auto found = std::search(text.begin(), text.end(), letters.begin(), letters.end(),
                                 [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
  return found != text.end();
}

bool HasNonAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::vector<SearchRow> FindItems(store::LinkStore& store, const std::string& keyword, bool pinyin) {
  std::vector<SearchRow> rows;
  if (!store.Open(store::sql::SearchItems(keyword))) return rows;
  for (store.MoveFirst(); !store.AtEnd(); store.MoveNext()) {
    rows.push_back({store.ReadText("项目名"), store.ReadText("栏目名"), store.ReadText("分类名"),
                    store.ReadText("项目路径")});
  }
  store.Close();

  const text::PinyinKeyword spelled(keyword);
  if (!pinyin || !spelled.Usable()) return rows;
  // One pass over every name, keeping only the rows found by pinyin. A name
  // of ASCII alone spells the keyword only by holding it, so the literal
  // search has it already; the letters are plain, so "like" is a fold.
  std::vector<SearchRow> found;
  const bool scanned = store.Scan(store::sql::ItemPlaces(), [&](const store::ScanRow& row) {
    const std::string_view name = row.Text(0);
    if (!HasNonAscii(name) || !spelled.FoundIn(name)) return;
    const std::string_view path = row.Text(3);
    if (HoldsLetters(name, keyword) || HoldsLetters(path, keyword)) return;
    found.push_back({std::string(name), std::string(row.Text(1)), std::string(row.Text(2)), std::string(path)});
  });
  if (scanned) rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  return rows;
}

}  // namespace marvolt
