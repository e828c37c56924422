/*
 * Splits the book file's code page 936 bytes at each separator and turns a text of exactly three
 * pieces into a BookEntry converted to UTF-8.
 */
#include "online/book_entry.h"

#include "text/codepage.h"

namespace marvolt::online {
namespace {

constexpr std::string_view kSeparator = "===";
constexpr std::string_view kValidMark = "\xD5\xE6";  // "真" in code page 936

// Code page 936 lead bytes; the byte after one belongs to the character.
bool IsLeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

}  // namespace

std::vector<std::string> SplitBook(std::string_view gbk) {
  std::vector<std::string> pieces;
  if (gbk.empty()) return pieces;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < gbk.size()) {
    // A lead byte in the last position has no second byte, so it falls through to the separator
    // test and a single step. In "ab===cd" the separator at 2 closes "ab" and the scan resumes at
    // 5.
    if (IsLeadByte(gbk[i]) && i + 1 < gbk.size()) {
      i += 2;
    } else if (gbk.substr(i, kSeparator.size()) == kSeparator) {
      pieces.emplace_back(gbk.substr(start, i - start));
      i += kSeparator.size();
      start = i;
    } else {
      ++i;
    }
  }
  // A text that ends in the separator leaves start equal to its size, so it adds no empty last
  // piece.
  if (start < gbk.size()) pieces.emplace_back(gbk.substr(start));
  return pieces;
}

std::optional<BookEntry> ParseBook(std::string_view gbk) {
  const std::vector<std::string> pieces = SplitBook(gbk);
  if (pieces.size() != 3 || pieces[0] != kValidMark) return std::nullopt;
  return BookEntry{text::GbkToUtf8(pieces[1]), text::GbkToUtf8(pieces[2])};
}

}  // namespace marvolt::online
