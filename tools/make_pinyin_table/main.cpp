// Turns the readings of single characters in a Rime pinyin dictionary
// (luna_pinyin.dict.yaml) into the C++ table src/text/pinyin.cpp looks
// characters up in:
//   make_pinyin_table DICT.yaml OUTPUT.cpp
// Entries of more than one character (words) are skipped: every reading of
// every character is kept, so a polyphone matches by any of them. A reading
// spelled with v for ü (lv, nve) also gets its u spelling (lu, nue), the
// other way people type it. Lookup is two-level: code point >> 8 selects a
// block of 256 set numbers; a set number selects a sorted set of syllables.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBlockBits = 8;
constexpr int kBlockSize = 1 << kBlockBits;

// The one code point of a text of exactly one UTF-8 character.
std::optional<char32_t> SingleCodePoint(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(text[0]);
  int length = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    length = 1;
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    cp = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  if (static_cast<int>(text.size()) != length) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

bool IsSyllable(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

bool IsWeight(const std::string& text) {
  if (text.size() < 2 || text.back() != '%') return false;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] < '0' || text[i] > '9') && text[i] != '.') return false;
  }
  return true;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  return fields;
}

// The syllable of a reading field: one syllable, optionally followed by a
// weight the dictionary separated with blanks instead of a tab.
std::optional<std::string> ReadingOf(const std::string& field) {
  std::istringstream words(field);
  std::string syllable;
  if (!(words >> syllable) || !IsSyllable(syllable)) return std::nullopt;
  for (std::string rest; words >> rest;) {
    if (!IsWeight(rest)) return std::nullopt;
  }
  return syllable;
}

template <typename T>
void WriteArray(std::ostream& out, const char* type, const char* name, const std::vector<T>& values) {
  out << "const " << type << ' ' << name << '[' << values.size() << "] = {";
  for (size_t i = 0; i < values.size(); ++i) {
    out << (i % 24 == 0 ? "\n    " : " ") << static_cast<unsigned long>(values[i]) << ',';
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_pinyin_table DICT.yaml OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_pinyin_table: cannot read " << argv[1] << '\n';
    return 1;
  }

  // The entries follow the YAML header, which ends with a line "...".
  std::map<char32_t, std::set<std::string>> readings;
  bool inEntries = false;
  int lineNumber = 0;
  int skipped = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inEntries) {
      inEntries = line == "...";
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() < 2) continue;
    const std::optional<char32_t> cp = SingleCodePoint(fields[0]);
    if (!cp || *cp < 0x80) continue;  // a word, or no character of its own
    const std::optional<std::string> syllable = ReadingOf(fields[1]);
    if (!syllable) {
      ++skipped;
      std::cerr << "make_pinyin_table: line " << lineNumber << ": no syllable in \"" << fields[1] << "\"\n";
      continue;
    }
    std::set<std::string>& set = readings[*cp];
    set.insert(*syllable);
    if (syllable->find('v') != std::string::npos) {
      std::string u = *syllable;
      for (char& c : u) c = c == 'v' ? 'u' : c;
      set.insert(u);
    }
  }
  if (!inEntries || readings.empty()) {
    std::cerr << "make_pinyin_table: no entries in " << argv[1] << '\n';
    return 1;
  }
  if (skipped > 20) {
    std::cerr << "make_pinyin_table: too many unreadable entries (" << skipped << ")\n";
    return 1;
  }

  // Syllables in alphabetical order, then the distinct sets of them.
  std::map<std::string, std::uint16_t> syllableIndex;
  for (const auto& [cp, set] : readings) {
    for (const std::string& s : set) syllableIndex.emplace(s, 0);
  }
  std::vector<std::string> syllables;
  for (auto& [s, index] : syllableIndex) {
    index = static_cast<std::uint16_t>(syllables.size());
    syllables.push_back(s);
  }
  std::map<std::vector<std::uint16_t>, std::uint16_t> setIndex;
  std::vector<std::uint16_t> setStart{0};
  std::vector<std::uint16_t> setSyllables;
  std::map<char32_t, std::uint16_t> setOf;
  for (const auto& [cp, set] : readings) {
    std::vector<std::uint16_t> members;
    for (const std::string& s : set) members.push_back(syllableIndex[s]);
    auto [it, added] = setIndex.emplace(members, static_cast<std::uint16_t>(setStart.size() - 1));
    if (added) {
      setSyllables.insert(setSyllables.end(), members.begin(), members.end());
      setStart.push_back(static_cast<std::uint16_t>(setSyllables.size()));
    }
    setOf[cp] = it->second;
  }
  if (setSyllables.size() >= 0xFFFF || setIndex.size() >= 0xFFFF) {
    std::cerr << "make_pinyin_table: the sets outgrow 16-bit numbers\n";
    return 1;
  }

  // Blocks of 256 code points; block numbers and set numbers are stored + 1,
  // 0 meaning none.
  const char32_t lastCp = setOf.rbegin()->first;
  std::vector<std::uint16_t> blockOf((lastCp >> kBlockBits) + 1, 0);
  std::vector<std::uint16_t> blockSets;
  for (const auto& [cp, set] : setOf) {
    std::uint16_t& block = blockOf[cp >> kBlockBits];
    if (block == 0) {
      blockSets.resize(blockSets.size() + kBlockSize, 0);
      block = static_cast<std::uint16_t>(blockSets.size() / kBlockSize);
    }
    blockSets[(block - 1u) * kBlockSize + (cp & (kBlockSize - 1))] = static_cast<std::uint16_t>(set + 1);
  }

  std::vector<std::uint16_t> syllableStart{0};
  std::string syllableText;
  for (const std::string& s : syllables) {
    syllableText += s;
    syllableStart.push_back(static_cast<std::uint16_t>(syllableText.size()));
  }

  std::ostringstream out;
  out << "// Generated by tools/make_pinyin_table from " << argv[1] << "; do not edit.\n"
      << "// " << readings.size() << " characters, " << syllables.size() << " syllables, " << setIndex.size()
      << " reading sets.\n"
      << "#include \"text/pinyin_table.h\"\n\n"
      << "namespace marvolt::text::pinyin_table {\n"
      << "namespace {\n\n"
      << "const char kSyllableText[] = \"" << syllableText << "\";\n";
  WriteArray(out, "std::uint16_t", "kSyllableStart", syllableStart);
  WriteArray(out, "std::uint16_t", "kSetStart", setStart);
  WriteArray(out, "std::uint16_t", "kSetSyllables", setSyllables);
  WriteArray(out, "std::uint16_t", "kBlockOf", blockOf);
  WriteArray(out, "std::uint16_t", "kBlockSets", blockSets);
  out << "\n}  // namespace\n\n"
      << "const Table kTable{kSyllableText, kSyllableStart, " << syllables.size() << ", kSetStart, kSetSyllables, "
      << setIndex.size() << ", kBlockOf, " << blockOf.size() << ", kBlockSets, " << readings.size() << "};\n\n"
      << "}  // namespace marvolt::text::pinyin_table\n";

  // Written whole or not at all, so a failed run leaves no half table.
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
      std::cerr << "make_pinyin_table: cannot write " << temp << '\n';
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << "make_pinyin_table: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
