#include "platform/profilestore.h"
#include "settings/settingsfile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "volumetta-settings-XXXXXX").string();
        dir = mkdtemp(templ.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SettingsFileTest, WritesReachTheFileAndReadsComeFromIt) {
    TSettingsFile ini((dir / "settings.ini").string(), platform::profileStore());
    EXPECT_EQ(ini.ReadString("Settings", "Left", "none"), "none");
    ini.WriteInteger("Settings", "Left", -1280);
    ini.WriteInteger("Settings", "Top", 0);
    // A second object on the same path sees the writes at once: nothing is cached.
    TSettingsFile other((dir / "settings.ini").string(), platform::profileStore());
    EXPECT_EQ(other.ReadString("settings", "LEFT", ""), "-1280");
    EXPECT_EQ(other.ReadString("Settings", "Top", ""), "0");
}

TEST_F(SettingsFileTest, AWriteThatCannotBeMadeNamesTheFile) {
    const std::string path = (dir / "gone" / "settings.ini").string();
    TSettingsFile ini(path, platform::profileStore());
    try {
        ini.WriteInteger("Settings", "Left", 5);
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

} // namespace
