/*
 * Matches Latin keywords against the pinyin of names using bit-parallel position sets. ReadingsOf
 * finds a character's readings through the generated table's two-level block lookup, and Syllables
 * derives each syllable's length, initial and zh/ch/sh kind once. The PinyinKeyword constructor
 * turns the keyword into position masks per letter, per two-letter initial and per whole syllable.
 * FoundIn decodes the name character by character and feeds each one to Step, which moves every
 * reachable keyword position forward by what that character can spell.
 */
#include "text/pinyin.h"

#include <string>

#include "text/pinyin_table.h"

namespace marvolt::text {
namespace {

using pinyin_table::kTable;

// Per-syllable facts that Step needs for every reading, derived from the text so Step never
// rescans it.
struct SyllableInfo {
  std::uint8_t length;
  std::uint8_t initial;    // 0 to 25
  std::int8_t twoLetter;   // 0 zh, 1 ch, 2 sh; -1 none
};

// Valid for 0 to syllableCount - 1: the end is the next syllable's start.
std::string_view Syllable(int index) {
  const int start = kTable.syllableStart[index];
  return {kTable.syllableText + start, static_cast<size_t>(kTable.syllableStart[index + 1] - start)};
}

const std::vector<SyllableInfo>& Syllables() {
  static const std::vector<SyllableInfo> infos = [] {
    std::vector<SyllableInfo> all;
    all.reserve(static_cast<size_t>(kTable.syllableCount));
    for (int i = 0; i < kTable.syllableCount; ++i) {
      const std::string_view s = Syllable(i);
      std::int8_t two = -1;
      // For example "zhong" gives 0, "shi" 2, and "he" or "a" stays -1.
      if (s.size() >= 2 && s[1] == 'h') two = s[0] == 'z' ? 0 : s[0] == 'c' ? 1 : s[0] == 's' ? 2 : -1;
      all.push_back({static_cast<std::uint8_t>(s.size()), static_cast<std::uint8_t>(s[0] - 'a'), two});
    }
    return all;
  }();
  return infos;
}

// The set of readings of a code point: [first, last) into setSyllables.
struct ReadingRange {
  const std::uint16_t* first = nullptr;
  const std::uint16_t* last = nullptr;
};

ReadingRange ReadingsOf(char32_t c) {
  const char32_t block = c >> 8;
  if (block >= static_cast<char32_t>(kTable.blockOfCount)) return {};
  const unsigned b = kTable.blockOf[block];
  if (b == 0) return {};
  const unsigned set = kTable.blockSets[(b - 1) * 256u + (c & 255u)];
  if (set == 0) return {};
  // Set number s in blockSets is table set s - 1, hence setStart[set - 1] to setStart[set].
  return {kTable.setSyllables + kTable.setStart[set - 1], kTable.setSyllables + kTable.setStart[set]};
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Decodes the character at name[i] and moves i past it; an ill-formed
// sequence reads as one U+FFFD per byte.
char32_t NextCodePoint(std::string_view name, size_t& i) {
  const auto b0 = static_cast<unsigned char>(name[i++]);
  if (b0 < 0x80) return b0;
  int more = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    more = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    more = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    more = 3;
    cp = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  // On a cut or broken sequence only the lead byte is consumed, so each following byte is decoded
  // on its own.
  if (name.size() - i < static_cast<size_t>(more)) return 0xFFFD;
  for (int k = 0; k < more; ++k) {
    const auto b = static_cast<unsigned char>(name[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(more);
  return cp;
}

}  // namespace

std::vector<std::string_view> PinyinReadings(char32_t c) {
  std::vector<std::string_view> readings;
  const ReadingRange range = ReadingsOf(c);
  for (const std::uint16_t* s = range.first; s != range.last; ++s) readings.push_back(Syllable(*s));
  return readings;
}

PinyinKeyword::PinyinKeyword(std::string_view keyword) {
  // Up to 63 letters keeps the done bit, 1 << length, inside 64 bits; on any refusal length_ stays
  // 0.
  if (keyword.empty() || keyword.size() > static_cast<size_t>(kMaxLetters)) return;
  std::string lower;
  for (const char c : keyword) {
    const char l = LowerAscii(c);
    if (l < 'a' || l > 'z') return;
    lower.push_back(l);
  }
  const std::string_view k = lower;
  for (size_t p = 0; p < k.size(); ++p) {
    letterAt_[static_cast<size_t>(k[p] - 'a')] |= Positions{1} << p;
    static constexpr std::string_view kTwo[] = {"zh", "ch", "sh"};
    for (size_t t = 0; t < 3; ++t) {
      if (k.substr(p, 2) == kTwo[t]) twoLetterAt_[t] |= Positions{1} << p;
    }
  }
  wholeAt_.assign(static_cast<size_t>(kTable.syllableCount), 0);
  for (int s = 0; s < kTable.syllableCount; ++s) {
    const std::string_view syllable = Syllable(s);
    for (size_t p = 0; p + syllable.size() <= k.size(); ++p) {
      // For "baidu" the syllable "bai" sets bit 0 of its mask and "du" sets bit 3.
      if (k.substr(p, syllable.size()) == syllable) wholeAt_[static_cast<size_t>(s)] |= Positions{1} << p;
    }
  }
  length_ = static_cast<int>(k.size());
}

PinyinKeyword::Positions PinyinKeyword::Step(Positions active, char32_t c) const {
  if (c < 0x80) {
    const char l = LowerAscii(static_cast<char>(c));
    if (l < 'a' || l > 'z') return 0;
    // Each reached position whose keyword letter is l moves one on; a non-letter yields 0 and ends
    // every run.
    return (active & letterAt_[static_cast<size_t>(l - 'a')]) << 1;
  }
  const ReadingRange range = ReadingsOf(c);
  if (range.first == range.last) return 0;
  const std::vector<SyllableInfo>& infos = Syllables();
  Positions next = 0;
  for (const std::uint16_t* s = range.first; s != range.last; ++s) {
    const SyllableInfo& info = infos[*s];
    // For "zhg" and 中: from bit 0, zh matches and moves to bit 2; then 国's initial g moves to bit
    // 3, the done bit.
    next |= (active & wholeAt_[*s]) << info.length;
    next |= (active & letterAt_[info.initial]) << 1;
    if (info.twoLetter >= 0) next |= (active & twoLetterAt_[static_cast<size_t>(info.twoLetter)]) << 2;
  }
  return next;
}

bool PinyinKeyword::FoundIn(std::string_view name) const {
  if (length_ == 0) return false;
  const Positions done = Positions{1} << length_;
  // A run may begin at every character: position 0 is always reached.
  Positions active = 1;
  for (size_t i = 0; i < name.size();) {
    const Positions next = Step(active, NextCodePoint(name, i));
    if (next & done) return true;
    // Bit 0 is added after each character so a new run can start at the next one.
    active = next | 1;
  }
  return false;
}

}  // namespace marvolt::text
