#pragma once
// The INI layout on the raw bytes of a code page 936 file. Working on bytes
// (not on decoded text) keeps every line we do not change exactly as it was,
// even when the file holds bytes that are not valid GBK. Parsing steps over
// two-byte characters whole, since their trail byte can be "[", "\" or "]".
//
// Names passed in are code page 936 bytes without leading or trailing bytes
// <= 32. Names compare without regard to ASCII case; the first matching
// section, and in it the first matching key, wins.
#include <optional>
#include <string>
#include <string_view>

namespace marvolt::ini {

// The raw value of the key (blanks around it trimmed); empty optional when
// the section or the key is missing.
std::optional<std::string_view> FindValue(std::string_view file, std::string_view section, std::string_view key);

// The file with the key set to value: the value of an existing key is
// replaced in place; a missing key goes after the last key line of its
// section, a missing section at the end of the file. All other bytes are kept.
// New lines end in CR LF unless the file already ends its lines in LF only.
std::string SetValue(std::string_view file, std::string_view section, std::string_view key, std::string_view value);

// The longest prefix of at most maxBytes that does not split a two-byte
// character.
std::string_view CutAtCharacter(std::string_view gbk, std::size_t maxBytes);

}  // namespace marvolt::ini
