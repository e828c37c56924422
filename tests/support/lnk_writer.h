#pragma once
// Minimal Windows shortcut files (MS-SHLLINK) for tests: no such files exist
// here, and the reader (liblnk) cannot write them. A header, a LinkInfo with
// the target's ANSI path in code page 936, and the arguments as StringData.
#include <optional>
#include <string>

namespace marvolt::testing {

struct LnkSpec {
  // UTF-8 texts; the ANSI ones are written in code page 936.
  std::string localBasePath{};            // the target on a local volume, e.g. "C:\\Tools\\app.exe"
  std::string netName{};                  // or on a share, e.g. "\\\\server\\share" (when no local path)
  std::string commonPathSuffix{};         // appended to either by the reader
  std::optional<std::string> arguments{}; // HasArguments when present
  bool unicode = true;                    // StringData in UTF-16 (IsUnicode), else code page 936
  bool linkInfo = true;                   // false: a shortcut without a plain target path
};

// The file's bytes.
std::string LnkBytes(const LnkSpec& spec);

}  // namespace marvolt::testing
