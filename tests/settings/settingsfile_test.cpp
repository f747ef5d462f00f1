/*
 * Checks SettingsFile against a real file in a fresh temporary folder. Writes land in the file at
 * once, so a second object on the same path reads them. Section and key names match whatever their
 * letter case. A write into a missing folder throws an error that names the file and does not
 * create the folder.
 */
#include "platform/profilestore.h"
#include "settings/settingsfile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

struct SettingsFileTest : public ::testing::Test {
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "volumetta-settings-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates the folder, so the string must be
        // writable, and each test gets a folder of its own.
        dir = mkdtemp(templ.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SettingsFileTest, WritesReachTheFileAndReadsComeFromIt) {
    SettingsFile ini((dir / "settings.ini").string(), platform::profileStore());
    EXPECT_EQ(ini.readString("Settings", "Left", "none"), "none");
    ini.writeInteger("Settings", "Left", -1280);
    ini.writeInteger("Settings", "Top", 0);
    // A second object on the same path sees the writes at once: nothing is cached.
    SettingsFile other((dir / "settings.ini").string(), platform::profileStore());
    // Section and key are asked for in other letter cases and are still found.
    EXPECT_EQ(other.readString("settings", "LEFT", ""), "-1280");
    EXPECT_EQ(other.readString("Settings", "Top", ""), "0");
}

TEST_F(SettingsFileTest, AWriteThatCannotBeMadeNamesTheFile) {
    const std::string path = (dir / "gone" / "settings.ini").string();
    SettingsFile ini(path, platform::profileStore());
    try {
        ini.writeInteger("Settings", "Left", 5);
        FAIL() << "no error";
    } catch (const SettingsWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

} // namespace
