/*
 * Checks three splitters on '/'-separated paths. LastComponent is everything after the last slash.
 * Extension is what follows the last dot of that component, or the whole component when it has no
 * dot. Stem is what comes before that dot. Only the last component is looked at, so a dot in a
 * folder name ("/a.b/c") plays no part.
 */
#include "text/path_pieces.h"

#include <gtest/gtest.h>

namespace marvolt::text {
namespace {

// A path with the three pieces it must split into.
struct PathCase {
  const char* name;
  std::string path;
  std::string last;
  std::string extension;
  std::string stem;
};

class PathPiecesTest : public testing::TestWithParam<PathCase> {};

// In "DotFile" the leading dot is taken as the last dot, which gives an empty stem. "TrailingDot"
// gives an empty extension.
TEST_P(PathPiecesTest, Splits) {
  const PathCase& c = GetParam();
  EXPECT_EQ(LastComponent(c.path), c.last);
  EXPECT_EQ(Extension(c.path), c.extension);
  EXPECT_EQ(Stem(c.path), c.stem);
}

// A name without a dot has an extension equal to the whole name, not an empty one. A caller that
// tests for "no extension" must therefore compare it with the name. The Chinese case splits
// correctly byte by byte because '/' and '.' never occur inside a multi-byte UTF-8 sequence.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathPiecesTest,
    testing::Values(PathCase{"TwoDots", "/tools/setup.x86.exe", "setup.x86.exe", "exe", "setup.x86"},
                    PathCase{"NoDot", "/data/Data", "Data", "Data", "Data"},
                    PathCase{"DotInFolderOnly", "/a.b/c", "c", "c", "c"},
                    PathCase{"NoSlash", "app.exe", "app.exe", "exe", "app"},
                    PathCase{"NoSlashNoDot", "README", "README", "README", "README"},
                    PathCase{"DotFile", "/home/u/.bashrc", ".bashrc", "bashrc", ""},
                    PathCase{"TrailingDot", "/x/name.", "name.", "", "name"},
                    PathCase{"TrailingSlash", "/data/Data/", "", "", ""},
                    PathCase{"Root", "/", "", "", ""},
                    PathCase{"UpperCaseExtension", "/d/Home.URL", "Home.URL", "URL", "Home"},
                    PathCase{"Chinese", "/文档/报告.docx", "报告.docx", "docx", "报告"},
                    PathCase{"Empty", "", "", "", ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marvolt::text
