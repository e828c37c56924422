#pragma once
// Text lives as UTF-8 inside the program; code page 936 (GBK) only on disk and on the wire.
#include <optional>
#include <string>
#include <string_view>

namespace marvolt::text {

// UTF-8 to code page 936. Empty optional when a character has no GBK form
// (or the input is not valid UTF-8): callers must refuse, never write garbage.
// The bytes given always decode back to exactly the text.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// Code page 936 to UTF-8. Bytes that are not valid GBK become U+FFFD so a
// damaged file still reads; the rest of the text is kept.
std::string GbkToUtf8(std::string_view gbk);

}  // namespace marvolt::text
