/*
 * Validates archive entry names and symbolic link targets by string work on their components
 * alone, never touching the disk, and converts raw entry names to UTF-8. Components is the shared
 * splitter. It treats "/" and "\\" alike, drops empty and "." parts and keeps "..", so
 * CheckEntryName and LinkStaysInside agree on what a path means.
 */
#include "updater/entry_names.h"

#include <cctype>
#include <vector>

#include "text/codepage.h"
#include "text/utf8.h"

namespace marvolt::updater {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      const std::string_view part = path.substr(start, i - start);
      if (!part.empty() && part != ".") parts.push_back(part);
      start = i + 1;
    }
  }
  return parts;
}

bool HasDriveLetter(std::string_view path) {
  // Any letter followed by a colon counts, so "c:x" and "Z:" are both refused, whatever follows.
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

CheckedName CheckEntryName(std::string_view name) {
  if (!name.empty() && IsSeparator(name.front())) return {{}, NameProblem::Absolute};
  if (HasDriveLetter(name)) return {{}, NameProblem::DriveLetter};
  std::string path;
  for (const std::string_view part : Components(name)) {
    // ".." is refused even where it would stay inside, as in "a/../b".
    if (part == "..") return {{}, NameProblem::Parent};
    if (!path.empty()) path += '/';
    path += part;
  }
  if (path.empty()) return {{}, NameProblem::Empty};
  return {path, NameProblem::None};
}

bool LinkStaysInside(std::string_view linkPath, std::string_view target,
                     const std::function<bool(std::string_view path)>& isLink) {
  // Absolute and drive-letter targets are refused, and so is an empty one.
  if (target.empty() || IsSeparator(target.front()) || HasDriveLetter(target)) return false;
  std::vector<std::string_view> resolved = Components(linkPath);
  if (resolved.empty()) return false;
  resolved.pop_back();  // the link's own name: resolve from its folder
  const std::vector<std::string_view> steps = Components(target);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] != "..") {
      resolved.push_back(steps[i]);
    } else if (resolved.empty()) {
      return false;
    } else {
      resolved.pop_back();
    }
    // Only prefixes reached before the last step are looked up, since a link there would be
    // followed before the remaining steps apply. Trace: link "d/l" to "../x" starts from ["d"],
    // becomes [] after "..", then ["x"], so it stays inside. With "../../x", the second ".." finds
    // nothing left to pop and fails.
    if (i + 1 < steps.size() && !resolved.empty()) {
      std::string here;
      for (const std::string_view part : resolved) {
        if (!here.empty()) here += '/';
        here += part;
      }
      if (isLink(here)) return false;
    }
  }
  return true;
}

std::string EntryNameText(std::string_view raw, bool flaggedUtf8, bool madeOnUnix) {
  if (flaggedUtf8) return text::ToValidUtf8(raw);
  // A Unix-made name that is not valid UTF-8 falls through to the code page 936 conversion.
  if (madeOnUnix && text::IsUtf8(raw)) return std::string(raw);
  return text::GbkToUtf8(raw);
}

}  // namespace marvolt::updater
