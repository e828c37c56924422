#pragma once
// The pinyin readings of single characters, generated at build time by
// tools/make_pinyin_table from the dictionary of the rime-data-luna-pinyin
// package. Only src/text/pinyin.cpp reads it.
#include <cstdint>

namespace marvolt::text::pinyin_table {

struct Table {
  // Syllable i is syllableText[syllableStart[i], syllableStart[i + 1]),
  // lower-case letters without tones, in alphabetical order.
  const char* syllableText;
  const std::uint16_t* syllableStart;
  int syllableCount;
  // Set i holds the syllables setSyllables[setStart[i], setStart[i + 1]).
  const std::uint16_t* setStart;
  const std::uint16_t* setSyllables;
  int setCount;
  // For code point c: b = blockOf[c >> 8] (0: no readings), then
  // s = blockSets[(b - 1) * 256 + (c & 255)] (0: no readings), set s - 1.
  const std::uint16_t* blockOf;
  int blockOfCount;
  const std::uint16_t* blockSets;
  int characterCount;
};

extern const Table kTable;

}  // namespace marvolt::text::pinyin_table
