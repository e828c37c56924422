#pragma once
#include <cstdint>
#include <string_view>

namespace marvolt::text {

// Reads a number the way every text-to-number conversion of the program does:
// full-width forms (U+FF01..U+FF5E) count as their ASCII twins and U+3000 as a
// blank, leading white space is skipped, an optional sign and decimal digits
// are read up to the first other character, no digits give 0. Values beyond
// 32 bits saturate to INT32_MAX / INT32_MIN. Input is UTF-8.
std::int32_t TextToInt(std::string_view utf8);

}  // namespace marvolt::text
