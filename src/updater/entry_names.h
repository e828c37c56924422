#pragma once
// The names inside an update archive, checked before anything is written:
// every entry must land inside the program directory.
#include <functional>
#include <string>
#include <string_view>

namespace marvolt::updater {

enum class NameProblem {
  None,
  Empty,        // nothing left after "." and empty components
  Absolute,     // begins with "/" or "\"
  DriveLetter,  // "C:..."
  Parent,       // a ".." component
  LinkLeaves,   // a symbolic link whose target lies outside the folder
  ThroughLink,  // an entry below a symbolic link of the same archive
};

// The entry's relative path with "/" between components, "." and empty
// components dropped ("a\\b//./c" gives "a/b/c"), or the problem.
struct CheckedName {
  std::string path;
  NameProblem problem = NameProblem::None;
};
CheckedName CheckEntryName(std::string_view name);

// Whether a symbolic link at linkPath (a checked path) pointing at target
// stays inside the folder once resolved from the link's own folder. The
// resolution is by name, so it must not step through another link of the
// archive (isLink tells those) and go on from there: "b" -> "." and
// "a" -> "b/.." would leave the folder although the names stay inside.
bool LinkStaysInside(std::string_view linkPath, std::string_view target,
                     const std::function<bool(std::string_view path)>& isLink);

// The entry name as UTF-8. Names flagged as UTF-8 are taken as they are;
// archives made on Unix (Info-ZIP's zip) carry UTF-8 without the flag;
// anything else is code page 936, as Windows tools write it.
std::string EntryNameText(std::string_view raw, bool flaggedUtf8, bool madeOnUnix);

}  // namespace marvolt::updater
