/*
 * Checks the rules that turn archive entry names into paths inside the install folder.
 * CheckEntryName unifies separators and drops "." and empty components. It flags names that are
 * absolute, carry a drive letter, climb above the folder or end up empty. LinkStaysInside resolves
 * a link's target from the link's own folder, using a predicate that tells which paths are
 * themselves links of the archive. EntryNameText chooses between UTF-8 and code page 936 for a
 * name.
 */
#include "updater/entry_names.h"

#include <gtest/gtest.h>

#include <set>

namespace marvolt::updater {
namespace {

// Backslashes count as separators, and a trailing slash is dropped. ".." counts only as a whole
// component, so "a..b/..c" is fine. When a problem is found the path is empty. "a/.." is Parent
// rather than Empty, so even climbing back to the folder itself is refused.
TEST(EntryNames, KeepEveryEntryInsideTheFolder) {
  struct Case {
    const char* name;
    NameProblem problem;
    const char* path;
  };
  const Case cases[] = {
      {"organizer", NameProblem::None, "organizer"},
      {"Files/w.ico", NameProblem::None, "Files/w.ico"},
      {"Files\\kv.bak", NameProblem::None, "Files/kv.bak"},
      {"./a//b/./c", NameProblem::None, "a/b/c"},
      {"Files/", NameProblem::None, "Files"},
      {"a..b/..c", NameProblem::None, "a..b/..c"},
      {"/etc/passwd", NameProblem::Absolute, ""},
      {"\\Windows\\x.dll", NameProblem::Absolute, ""},
      {"C:/x", NameProblem::DriveLetter, ""},
      {"c:x", NameProblem::DriveLetter, ""},
      {"../x", NameProblem::Parent, ""},
      {"a/../../x", NameProblem::Parent, ""},
      {"a/..", NameProblem::Parent, ""},
      {"a\\..\\..\\x", NameProblem::Parent, ""},
      {"", NameProblem::Empty, ""},
      {"./", NameProblem::Empty, ""},
  };
  for (const Case& c : cases) {
    const CheckedName checked = CheckEntryName(c.name);
    EXPECT_EQ(checked.problem, c.problem) << c.name;
    EXPECT_EQ(checked.path, c.path) << c.name;
  }
}

TEST(EntryNames, LinksMustResolveInsideTheFolder) {
  // std::less<> lets count take a string_view without building a std::string.
  const std::set<std::string, std::less<>> archiveLinks = {"here", "dot"};
  const auto isLink = [&](std::string_view path) { return archiveLinks.count(path) != 0; };
  struct Case {
    const char* link;
    const char* target;
    bool inside;
  };
  // Targets resolve from the link's folder. For "a/b/c" that folder is "a/b", so "../../d" lands
  // at "d", inside. For "a/b" the folder is "a", so "../../x" climbs one level above the root and
  // is refused. Empty targets and absolute or drive-letter targets are refused too.
  const Case cases[] = {
      {"lib/libx.so", "libx.so.1", true},
      {"lib/current", "../Files", true},
      {"a/b/c", "../../d", true},
      {"top", "..", false},
      {"a/b", "../../x", false},
      {"a", "/etc", false},
      {"a", "C:/Windows", false},
      {"a", "", false},
      {"dot2", "here", true},   // a link to a link of the archive: that one is checked itself
      {"up", "dot/..", false},  // through another link and on: names no longer tell
  };
  for (const Case& c : cases)
    EXPECT_EQ(LinkStaysInside(c.link, c.target, isLink), c.inside) << c.link << " -> " << c.target;
}

// With the flag in the second argument, or with UTF-8 bytes when the third argument is set, the
// name is kept as it is. Bytes that are not UTF-8 are read as code page 936 even when the third
// argument is set.
TEST(EntryNames, NamesAreUtf8OrCodePage936) {
  EXPECT_EQ(EntryNameText("\xB8\xFC\xD0\xC2.txt", false, false), "更新.txt");  // made on Windows
  EXPECT_EQ(EntryNameText("更新.txt", true, false), "更新.txt");               // flagged
  EXPECT_EQ(EntryNameText("更新.txt", false, true), "更新.txt");               // Info-ZIP on Unix
  EXPECT_EQ(EntryNameText("\xB8\xFC\xD0\xC2.txt", false, true), "更新.txt");   // not UTF-8 at all
}

}  // namespace
}  // namespace marvolt::updater
