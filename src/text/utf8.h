#pragma once
// Checks on UTF-8 text that arrives from files.
#include <string>
#include <string_view>

namespace marvolt::text {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing beyond U+10FFFF, no cut sequence.
bool IsUtf8(std::string_view bytes);

// The bytes with every ill-formed sequence replaced by U+FFFD, so a damaged
// file still reads and what comes out is always valid UTF-8.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace marvolt::text
