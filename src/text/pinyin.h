#pragma once
// Names found by their pinyin: a keyword of Latin letters matches a name
// whose characters, read in pinyin, spell it. The readings come from a
// dictionary's table made at build time (every reading of a polyphone).
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace marvolt::text {

// The toneless readings of one character ("chong" and "zhong" for 重), in
// alphabetical order; none for a character the dictionary lacks (Latin
// letters, digits, signs). ü is spelled both v and u ("lv", "lu" for 绿).
std::vector<std::string_view> PinyinReadings(char32_t c);

// A keyword prepared for matching many names.
//
// The keyword is found in a name when some run of the name's characters
// spells it from its first letter to its last: each Chinese character by one
// of its readings, written whole ("baidu": 百度) or as its initial ("bd":
// 百度), the two freely mixed ("baid", "bdu"); the initial is the first
// letter, and for zh, ch and sh also those two letters ("zhg": 中国). A Latin
// letter in the name stands for itself ("qqyy": QQ音乐). Letter case is
// ignored. Any other character (a digit, a blank, a sign, a character
// without a reading) ends a run.
class PinyinKeyword {
 public:
  // Longer keywords find nothing by their pinyin.
  static constexpr int kMaxLetters = 63;

  // Finds nothing unless the keyword is 1 to kMaxLetters ASCII letters.
  explicit PinyinKeyword(std::string_view keyword);

  // Whether the keyword can match at all (letters only, not too long).
  bool Usable() const { return length_ > 0; }
  // Whether the UTF-8 name holds the keyword as described above.
  bool FoundIn(std::string_view name) const;

 private:
  // One bit per keyword position p (0 to length - 1).
  using Positions = std::uint64_t;

  // Positions reached after one character, from the positions reached
  // before it (bit p: the keyword's first p letters are spelled).
  Positions Step(Positions active, char32_t c) const;

  int length_ = 0;
  // Bit p set: the keyword has this letter at p.
  std::array<Positions, 26> letterAt_{};
  // Bit p set: the keyword goes on at p with zh, ch, sh.
  std::array<Positions, 3> twoLetterAt_{};
  // Per syllable of the table: bit p set when the keyword goes on at p
  // with the whole syllable.
  std::vector<Positions> wholeAt_;
};

}  // namespace marvolt::text
