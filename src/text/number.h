#pragma once
#include <cstdint>
#include <string_view>

namespace marvolt::text {

// Reads a number the way every text-to-number conversion of the program does:
// full-width forms count as their ASCII twins, leading white space is skipped,
// an optional sign and decimal digits are read up to the first other character,
// no digits give 0. Values beyond 32 bits saturate. Input is UTF-8.
std::int32_t TextToInt(std::string_view utf8);

}  // namespace marvolt::text
