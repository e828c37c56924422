#include "text/number.h"

#include <limits>

namespace marvolt::text {
namespace {

// The ASCII character that the UTF-8 character at text[pos] counts as, with
// pos moved past it: full-width forms U+FF01..U+FF5E and the ideographic
// space U+3000 map to their ASCII twins; any other non-ASCII character maps
// to '\x7F', which ends every number.
char NextChar(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return static_cast<char>(c);
  }
  if (pos + 2 < text.size()) {
    const unsigned char c1 = byte(pos + 1);
    const unsigned char c2 = byte(pos + 2);
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) {
      pos += 3;
      return ' ';
    }
    // U+FF01..U+FF3F is EF BC 81..BF, U+FF40..U+FF5E is EF BD 80..9E.
    if (c == 0xEF && c1 == 0xBC && c2 >= 0x81 && c2 <= 0xBF) {
      pos += 3;
      return static_cast<char>(c2 - 0x81 + 0x21);
    }
    if (c == 0xEF && c1 == 0xBD && c2 >= 0x80 && c2 <= 0x9E) {
      pos += 3;
      return static_cast<char>(c2 - 0x80 + 0x60);
    }
  }
  ++pos;
  return '\x7F';
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::int32_t TextToInt(std::string_view utf8) {
  std::size_t pos = 0;
  char c = '\0';
  do {
    if (pos >= utf8.size()) return 0;
    c = NextChar(utf8, pos);
  } while (IsSpace(c));

  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    if (pos >= utf8.size()) return 0;
    c = NextChar(utf8, pos);
  }

  // One past INT32_MAX is enough to know the result saturates either way.
  constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  while (c >= '0' && c <= '9') {
    value = value * 10 + (c - '0');
    if (value > kCap) value = kCap;
    if (pos >= utf8.size()) break;
    c = NextChar(utf8, pos);
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace marvolt::text
