#pragma once
// The INI layout on the raw bytes of a file in code page 936 or UTF-8.
// Working on bytes (not on decoded text) keeps every line we do not change
// exactly as it was, even when the file holds bytes that are not valid text.
// Code page 936 parsing steps over two-byte characters whole, since their
// trail byte can be "[", "\" or "]"; no byte of a UTF-8 sequence is ASCII, so
// UTF-8 is parsed byte by byte.
//
// Names passed in are bytes in the file's encoding without leading or
// trailing bytes <= 32. Names compare without regard to ASCII case; the first
// matching section, and in it the first matching key, wins.
#include <optional>
#include <string>
#include <string_view>

namespace marvolt::ini {

enum class Encoding { Gbk, Utf8 };

// The raw value of the key (blanks around it trimmed); empty optional when
// the section or the key is missing.
std::optional<std::string_view> FindValue(std::string_view file, std::string_view section, std::string_view key,
                                          Encoding encoding);

// The file with the key set to value: the value of an existing key is
// replaced in place; a missing key goes after the last key line of its
// section, a missing section at the end of the file. All other bytes are kept.
// New lines end in CR LF unless the file already ends its lines in LF only.
std::string SetValue(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                     Encoding encoding);

// The longest prefix of at most maxBytes that does not split a character.
std::string_view CutAtCharacter(std::string_view text, std::size_t maxBytes, Encoding encoding);

// A raw value without one enclosing pair of the same quote, " or ', as the
// profile reader gives it.
std::string_view Unquote(std::string_view raw);

// The text to put after "=" so that FindValue and Unquote give value back:
// a value that Unquote or the trimming of blanks would change is put in "".
std::string Quote(std::string_view value);

}  // namespace marvolt::ini
