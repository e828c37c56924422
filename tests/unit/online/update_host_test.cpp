// The update host: the build's constant unless Files/config.ini names a mirror.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "online/update_host.h"
#include "settings/settings_file.h"
#include "text/codepage.h"

namespace {

using namespace marvolt;

// Each test gets a temporary program folder with an empty Files subfolder, where config.ini is
// written and read.
class UpdateHostSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-host-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir = pattern;
    std::filesystem::create_directory(dir / "Files");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// With no config.ini at all the built-in host is used, and that host is not empty.
TEST_F(UpdateHostSetting, BuiltInHostWithoutTheSetting) {
  EXPECT_EQ(online::UpdateHost(dir.string()), online::BuiltInUpdateHost());
  EXPECT_FALSE(online::BuiltInUpdateHost().empty());
  // The key present but empty (the file is code page 936).
  std::ofstream(dir / "Files" / "config.ini") << text::Utf8ToGbk("[更新]\r\n主机=\r\n[外观]\r\n高度=5\r\n").value();
  // Reading the height proves the file parses, so the fallback below comes from the empty key and
  // not from an unreadable file.
  ASSERT_EQ(SettingsFile(dir.string()).ReadInt(settings::key::kWindowHeight), 5);
  EXPECT_EQ(online::UpdateHost(dir.string()), online::BuiltInUpdateHost());
}

TEST_F(UpdateHostSetting, TheSettingNamesAMirror) {
  // A host written through SettingsFile comes back from UpdateHost verbatim, port included.
  ASSERT_EQ(SettingsFile(dir.string()).Write(settings::key::kUpdateHost, "127.0.0.1:18080"), WriteResult::Ok);
  EXPECT_EQ(online::UpdateHost(dir.string()), "127.0.0.1:18080");
}

}  // namespace
