#include "settings/settings_file.h"

#include <optional>

#include "settings/ini_text.h"
#include "settings/whole_file.h"
#include "text/codepage.h"
#include "text/number.h"
#include "text/utf8.h"

namespace marvolt {
namespace {

// The profile reader's buffer is 10240 bytes including the terminating zero.
constexpr std::size_t kMaxValueBytes = 10239;

// A file that begins with the byte-order mark is UTF-8, as a Linux editor
// saves it; every other file is code page 936.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Layout {
  ini::Encoding encoding = ini::Encoding::Gbk;
  std::string_view mark;  // kept in front of the body on write
  std::string_view body;
};

Layout LayoutOf(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    return {ini::Encoding::Utf8, kByteOrderMark, bytes.substr(kByteOrderMark.size())};
  return {ini::Encoding::Gbk, {}, bytes};
}

// The text in the file's encoding; nullopt when the encoding cannot hold it.
std::optional<std::string> Encode(std::string_view utf8, ini::Encoding encoding) {
  if (encoding == ini::Encoding::Gbk) return text::Utf8ToGbk(utf8);
  if (!text::IsUtf8(utf8)) return std::nullopt;
  return std::string(utf8);
}

std::string Decode(std::string_view bytes, ini::Encoding encoding) {
  return encoding == ini::Encoding::Gbk ? text::GbkToUtf8(bytes) : text::ToValidUtf8(bytes);
}

// Windows' profile functions skip leading blanks and control characters of
// names; the file's names lose trailing ones as well, so arguments do too,
// or a name written with a trailing blank could never be found again.
std::string_view TrimName(std::string_view name) {
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= 32) name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.remove_suffix(1);
  return name;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Texts the INI layout cannot hold: they would read back as other lines,
// other names or another value.
bool FitsLayout(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  if (key.find('=') != std::string_view::npos) return false;
  return key.empty() || (key.front() != '[' && key.front() != ';');
}

}  // namespace

std::string IniFile::Read(std::string_view section, std::string_view key) const {
  const whole_file::Contents file = whole_file::Read(path_);
  if (file.status != whole_file::ReadStatus::Ok) return {};
  const Layout layout = LayoutOf(file.bytes);
  const auto fileSection = Encode(TrimName(section), layout.encoding);
  const auto fileKey = Encode(TrimName(key), layout.encoding);
  if (!fileSection || !fileKey) return {};
  const auto value = ini::FindValue(layout.body, *fileSection, *fileKey, layout.encoding);
  if (!value) return {};
  return Decode(ini::CutAtCharacter(ini::Unquote(*value), kMaxValueBytes, layout.encoding), layout.encoding);
}

WriteResult IniFile::Write(std::string_view section, std::string_view key, std::string_view value) const {
  section = TrimName(section);
  key = TrimName(key);
  if (!FitsLayout(section, key, value)) return WriteResult::NotRepresentable;

  // Through a symbolic link the file it names is changed, and the link stays.
  const auto target = whole_file::FollowLinks(path_);
  if (!target) return WriteResult::IoError;
  const whole_file::Contents file = whole_file::Read(*target);
  // A file that cannot be read is never replaced by one holding a single key.
  if (file.status == whole_file::ReadStatus::Failed) return WriteResult::IoError;
  const bool exists = file.status == whole_file::ReadStatus::Ok;
  if (exists && !file.writable) return WriteResult::IoError;

  const Layout layout = LayoutOf(file.bytes);
  const auto fileSection = Encode(section, layout.encoding);
  const auto fileKey = Encode(key, layout.encoding);
  const auto fileValue = Encode(value, layout.encoding);
  if (!fileSection || !fileKey || !fileValue) return WriteResult::NotRepresentable;

  std::string updated(layout.mark);
  updated += ini::SetValue(layout.body, *fileSection, *fileKey, ini::Quote(*fileValue), layout.encoding);
  const bool ok = whole_file::Replace(*target, updated, exists ? std::optional<mode_t>(file.mode) : std::nullopt);
  return ok ? WriteResult::Ok : WriteResult::IoError;
}

}  // namespace marvolt

namespace marvolt {

std::string SettingsFile::ReadText(const settings::Key& key) const {
  std::string value = ini_.Read(key.section, key.name);
  if (value.empty()) value = std::string(key.fallback);
  return value;
}

int SettingsFile::ReadInt(const settings::Key& key) const { return text::TextToInt(ReadText(key)); }

}  // namespace marvolt
