#include "updater/version_rule.h"

#include <gtest/gtest.h>

#include "updater_test_files.h"

namespace marvolt::updater {
namespace {

using testing::TempFolder;
using testing::WriteFile;

TEST(VersionRule, ComparesFilesNTxtWithTheHostsAnnouncement) {
  struct Case {
    const char* nTxt;  // nullptr: no file
    std::string newTxt;
    std::int32_t installed, announced;
    bool wanted;
  };
  const Case cases[] = {
      {nullptr, "1", 0, 1, true},                      // a missing file counts as 0
      {"", "1", 0, 1, true},                           // so does an empty one
      {"3", "3", 3, 3, false},                         // equal: nothing to do
      {"3", "4\r\n", 3, 4, true},                      // a line end after the digits
      {"3", "\xA3\xB4", 3, 4, true},                   // the full-width digit four (GBK)
      {"5", "4", 5, 4, false},                         // never back to an older one
      {"3", "", 3, 0, false},                          // the host did not answer
      {"3", std::string(1, '\0') + "9", 3, 0, false},  // up to the first zero byte
      {"x3", "2", 0, 2, true},                         // no leading digits: 0
  };
  for (const Case& c : cases) {
    TempFolder program;
    if (c.nTxt != nullptr) WriteFile(program.path() / "Files" / "n.txt", c.nTxt);
    const Versions v = ReadVersions(program.path().string(), c.newTxt);
    EXPECT_EQ(v.installed, c.installed) << (c.nTxt ? c.nTxt : "(none)");
    EXPECT_EQ(v.announced, c.announced) << c.newTxt;
    EXPECT_EQ(v.UpdateWanted(), c.wanted) << (c.nTxt ? c.nTxt : "(none)") << " / " << c.newTxt;
  }
}

}  // namespace
}  // namespace marvolt::updater
