#pragma once
// The reading rules of the update host's text files and of Files/n.txt,
// the same in the organizer and the updater. Texts are code page 936 bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace marvolt::online {

// The bytes up to the first zero byte, if there is one.
std::string ServerText(std::string_view body);

// A number by the program's text-to-number rule (full-width digits and
// signs count as ASCII; no leading digits give 0).
std::int32_t ServerNumber(std::string_view text);

}  // namespace marvolt::online
