/*
 * Finds and rewrites key values in INI text held as raw bytes. ParseLine splits one line into
 * offsets and classifies it as a section, a key or other. Locate walks the lines with it to find
 * the first matching section, the key inside it, and the last other key before that key. FindValue
 * slices the value out, and SetValue splices a new value, key line or section around those
 * offsets. CutAtCharacter, Unquote and Quote prepare the values that are read from and written to
 * those slices.
 */
#include "settings/ini_text.h"

namespace marvolt::ini {
namespace {

// Every control byte counts as blank along with the space, so tabs and a CR are trimmed too.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length of the character at text[i] as the parser steps: in code page 936
// 2 for a lead byte followed by a trail byte, else 1; in UTF-8 always 1.
std::size_t CharLength(std::string_view text, std::size_t i, Encoding encoding) {
  // A lead byte at the end, or before a byte outside the trail range, is stepped as one byte, so a
  // damaged pair never swallows the next character.
  return encoding == Encoding::Gbk && i + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[i])) &&
                 IsTrailByte(static_cast<unsigned char>(text[i + 1]))
             ? 2
             : 1;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII case-insensitive; a trail byte in 'A'..'Z' belongs to its two-byte
// character and is compared exactly.
bool SameName(std::string_view a, std::string_view b, Encoding encoding) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    // Lengths come from a only; b has the same size and is compared byte for byte at the same
    // offsets.
    const std::size_t n = CharLength(a, i, encoding);
    if (n == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

enum class Kind { Other, Section, Key };

// One line of the file, as offsets into it.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;  // past the line end
  bool hasLineEnd = false;
  Kind kind = Kind::Other;
  std::string_view name;        // section or key name, trimmed
  std::size_t valueBegin = 0;   // key lines: the trimmed value
  std::size_t valueEnd = 0;
};

Line ParseLine(std::string_view file, std::size_t begin, Encoding encoding) {
  Line line;
  line.begin = begin;
  const std::size_t newline = file.find('\n', begin);
  line.hasLineEnd = newline != std::string_view::npos;
  line.end = line.hasLineEnd ? newline + 1 : file.size();

  // Trailing blanks include the CR of a CR LF end; no trail byte is <= 32.
  std::size_t first = begin;
  std::size_t last = line.hasLineEnd ? newline : file.size();
  while (first < last && IsBlank(file[first])) ++first;
  while (last > first && IsBlank(file[last - 1])) --last;
  // Blank lines and lines starting with ';' stay Other, as do lines below that lack a closing ']'
  // or an '='.
  if (first == last || file[first] == ';') return line;

  if (file[first] == '[') {
    std::size_t i = first + 1;
    while (i < last && file[i] != ']') i += CharLength(file, i, encoding);
    if (i >= last) return line;
    std::size_t nameBegin = first + 1;
    std::size_t nameEnd = i;
    while (nameBegin < nameEnd && IsBlank(file[nameBegin])) ++nameBegin;
    while (nameEnd > nameBegin && IsBlank(file[nameEnd - 1])) --nameEnd;
    line.kind = Kind::Section;
    line.name = file.substr(nameBegin, nameEnd - nameBegin);
    return line;
  }

  // "=" (0x3D) is never a trail byte, so a plain search is safe.
  const std::size_t found = file.substr(first, last - first).find('=');
  if (found == std::string_view::npos) return line;
  // For "  k = v  \r\n" at offset 0, first is 2 and last is 7, equals is 4, the name is "k", and
  // the value spans 6 to 7.
  const std::size_t equals = first + found;
  std::size_t nameEnd = equals;
  while (nameEnd > first && IsBlank(file[nameEnd - 1])) --nameEnd;
  std::size_t valueBegin = equals + 1;
  while (valueBegin < last && IsBlank(file[valueBegin])) ++valueBegin;
  line.kind = Kind::Key;
  line.name = file.substr(first, nameEnd - first);
  line.valueBegin = valueBegin;
  line.valueEnd = last;
  return line;
}

// Where the first matching section and key are.
struct Match {
  std::optional<Line> section;
  std::optional<Line> lastKey;  // of the matching section
  std::optional<Line> key;
};

Match Locate(std::string_view file, std::string_view section, std::string_view key, Encoding encoding) {
  Match match;
  bool inSection = false;
  for (std::size_t pos = 0; pos < file.size();) {
    const Line line = ParseLine(file, pos, encoding);
    pos = line.end;
    if (line.kind == Kind::Section) {
      if (inSection) break;  // only the first matching section counts
      if (SameName(line.name, section, encoding)) {
        inSection = true;
        match.section = line;
      }
    } else if (inSection && line.kind == Kind::Key) {
      if (SameName(line.name, key, encoding)) {
        match.key = line;
        break;
      }
      // lastKey stays the last key line before the match, or before the next section when nothing
      // matches; SetValue inserts a missing key after it.
      match.lastKey = line;
    }
  }
  return match;
}

std::string_view LineEndOf(std::string_view file) {
  // Only a file with LF and no CR LF at all counts as LF-only; empty, single-line and mixed files
  // get CR LF.
  const bool lfOnly = file.find('\n') != std::string_view::npos && file.find("\r\n") == std::string_view::npos;
  return lfOnly ? "\n" : "\r\n";
}

}  // namespace

std::optional<std::string_view> FindValue(std::string_view file, std::string_view section, std::string_view key,
                                          Encoding encoding) {
  const Match match = Locate(file, section, key, encoding);
  if (!match.key) return std::nullopt;
  return file.substr(match.key->valueBegin, match.key->valueEnd - match.key->valueBegin);
}

std::string SetValue(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                     Encoding encoding) {
  const Match match = Locate(file, section, key, encoding);
  const std::string_view eol = LineEndOf(file);
  std::string out;
  out.reserve(file.size() + section.size() + key.size() + value.size() + 8);

  if (match.key) {
    // Only the trimmed old value is replaced, so the key text, the spacing and any trailing blanks
    // or CR stay.
    out.append(file.substr(0, match.key->valueBegin));
    out.append(value);
    out.append(file.substr(match.key->valueEnd));
    return out;
  }

  if (match.section) {
    const Line& anchor = match.lastKey ? *match.lastKey : *match.section;
    out.append(file.substr(0, anchor.end));
    // Here the anchor is the file's last line and has no LF, so the line end goes before the new
    // line, and the file again ends without one.
    if (!anchor.hasLineEnd) out.append(eol);
    out.append(key).append("=").append(value);
    if (anchor.hasLineEnd) out.append(eol);
    out.append(file.substr(anchor.end));
    return out;
  }

  out.append(file);
  // Starts the new section on its own line when the last line has no LF.
  if (!file.empty() && file.back() != '\n') out.append(eol);
  out.append("[").append(section).append("]").append(eol);
  out.append(key).append("=").append(value).append(eol);
  return out;
}

std::string_view CutAtCharacter(std::string_view text, std::size_t maxBytes, Encoding encoding) {
  if (text.size() <= maxBytes) return text;
  if (encoding == Encoding::Utf8) {
    std::size_t end = maxBytes;
    while (end > 0 && IsUtf8Continuation(text[end])) --end;
    return text.substr(0, end);
  }
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = CharLength(text, i, encoding);
    // A pair that would straddle maxBytes is left out whole; a two-byte character at offsets 3 and
    // 4 with maxBytes 4 gives 3 bytes.
    if (i + n > maxBytes) break;
    i += n;
  }
  return text.substr(0, i);
}

std::string_view Unquote(std::string_view raw) {
  // Only one outer pair is removed, and only when both ends match; a lone quote or a one-byte
  // value stays as it is.
  if (raw.size() >= 2 && IsQuote(raw.front()) && raw.back() == raw.front()) return raw.substr(1, raw.size() - 2);
  return raw;
}

std::string Quote(std::string_view value) {
  const bool blankAtAnEnd = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  // A value is quoted when Unquote would shorten it. For example, 'x' becomes "'x'" and reads back
  // as 'x'; a value already wrapped in " gets a second pair, since Unquote removes only one.
  if (!blankAtAnEnd && Unquote(value).size() == value.size()) return std::string(value);
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted.append("\"").append(value).append("\"");
  return quoted;
}

}  // namespace marvolt::ini
