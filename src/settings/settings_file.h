#pragma once
// The organizer's only configuration: Files/config.ini, read and written key
// by key with Windows profile semantics. Nothing is cached: every call opens
// the file again. The file is code page 936, or UTF-8 when it begins with the
// UTF-8 byte-order mark (kept on write).
#include <string>
#include <string_view>

#include "settings/setting_keys.h"

namespace marvolt {

enum class WriteResult {
  Ok,
  NotRepresentable,  // the text has a character the file's encoding cannot hold, or
                     // one the INI layout cannot: a line break, "]" in a
                     // section name, "=" in a key name, a key name that
                     // begins with "[" or ";"
  IoError,           // the file could not be read, is read-only, or it or its
                     // folder could not be written
};

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  // The value (UTF-8), "" when the file, section or key is missing.
  // Section and key names compare without regard to ASCII case; leading and
  // trailing blanks and control characters of the names are ignored, as are
  // blanks around the value and then one pair of the same quote (" or ')
  // enclosing it. Values are cut at 10239 bytes of the file's encoding, never
  // inside a character.
  std::string Read(std::string_view section, std::string_view key) const;

  // Sets one key, creating the file, section or key when missing; every
  // other byte of the file stays as it was. A value that the reader would
  // change (blanks at an end, enclosing quotes) is written in "", so it reads
  // back as given. Written atomically, keeping the file's permissions; through
  // a symbolic link the linked file is written. A missing folder, a file that
  // cannot be read and a read-only file are an IoError. The file is untouched
  // unless the result is Ok.
  WriteResult Write(std::string_view section, std::string_view key, std::string_view value) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The program directory's Files/config.ini, addressed by typed keys.
class SettingsFile {
 public:
  explicit SettingsFile(const std::string& programDir) : ini_(programDir + "/Files/config.ini") {}
  // The value, or the key's fallback when it is missing or empty.
  std::string ReadText(const settings::Key& key) const;
  // The value as a number by the program's text-to-number rule (0 when missing).
  int ReadInt(const settings::Key& key) const;
  [[nodiscard]] WriteResult Write(const settings::Key& key, std::string_view value) const {
    return ini_.Write(key.section, key.name, value);
  }
  const std::string& path() const { return ini_.path(); }

 private:
  IniFile ini_;
};

}  // namespace marvolt
