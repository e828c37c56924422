#pragma once
// The update host's book file: one optional entry of the CommandMenu, three
// fields joined by "===": "真", the caption, the address.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvolt::online {

// The pieces of a code page 936 text split at every "===". A two-byte
// character is stepped over whole (its second byte may be anything), so a
// separator is never found inside one. Empty pieces between separators
// count; an empty last piece after a final separator does not; an empty
// text has no pieces.
std::vector<std::string> SplitBook(std::string_view gbk);

struct BookEntry {
  std::string caption;  // UTF-8
  std::string address;  // UTF-8, unchanged (a line end after it stays)
};

// The entry, when the text has exactly three pieces and the first is
// exactly "真".
std::optional<BookEntry> ParseBook(std::string_view gbk);

}  // namespace marvolt::online
