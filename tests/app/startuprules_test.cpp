/*
 * Checks the start-up rules that need no window: the chk.tmp writability probe, the choice of data
 * folder, and the choice between X and a refusal message for the display. DataFolderFixture
 * forwards file operations to the machine. It also lets a test pick the user data folder, say
 * whether a folder belongs to the user alone, and refuse or record folder creation.
 */
#include "app/startuprules.h"
#include "platform/display.h"
#include "platform/filesystem.h"
#include "tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using fixtures::TempDir;

TEST(FolderWritable, ProbesWithChkTmpAndLeavesNothingBehind) {
    TempDir dir;
    EXPECT_TRUE(folderWritable(dir.path(), platform::fileSystem()));
    EXPECT_TRUE(folderWritable(dir.path() + "/", platform::fileSystem()));
    EXPECT_TRUE(fs::is_empty(dir.path()));

    EXPECT_FALSE(folderWritable(dir.path() + "/missing", platform::fileSystem()));
}

TEST(FolderWritable, AnExistingChkTmpFailsTheProbeAndStays) {
    TempDir dir;
    std::ofstream(dir.path() + "/chk.tmp") << "the user's";
    // An existing chk.tmp fails the probe and keeps its contents.
    EXPECT_FALSE(folderWritable(dir.path(), platform::fileSystem()));
    std::ifstream in(dir.path() + "/chk.tmp");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the user's");
}

// The machine's file system with a chosen application-data folder, recording folder
// creation.
struct DataFolderFixture : public platform::FileSystem {
    std::string executablePath() const override { return {}; }
    std::string folderOf(const std::string& p) const override {
        return platform::fileSystem().folderOf(p);
    }
    char separator() const override { return '/'; }
    std::string userDataFolder() const override { return base; }
    bool probeCreate(const std::string& p) const override {
        return platform::fileSystem().probeCreate(p);
    }
    // ownFolder answers for every path, so one flag decides whether the executable folder counts
    // as the user's own.
    bool ownedByUserAlone(const std::string&) const override { return ownFolder; }
    // Each attempt is recorded before create is checked, so refused creation still shows which
    // folders were asked for.
    bool createFolder(const std::string& p) const override {
        created.push_back(p);
        return create && platform::fileSystem().createFolder(p);
    }
    bool removeFile(const std::string& p) const override {
        return platform::fileSystem().removeFile(p);
    }
    std::string base;
    bool create = true;
    bool ownFolder = true;
    mutable std::vector<std::string> created;
};

TEST(DecideDataFolder, WritableExecutableFolderHoldsTheSettings) {
    TempDir exe;
    DataFolderFixture files;
    EXPECT_EQ(decideDataFolder(exe.path(), "OMBRANE", "Volumetta", files), exe.path() + "/");
    EXPECT_TRUE(files.created.empty());
    EXPECT_EQ(decideDataFolder("/", "OMBRANE", "Volumetta", files).back(), '/');
}

TEST(DecideDataFolder, OtherwiseTheUserFolderUnderCompanyAndProduct) {
    TempDir exe;
    TempDir config;
    // An existing chk.tmp fails the executable folder's probe, forcing the user folder.
    std::ofstream(exe.path() + "/chk.tmp") << "";
    DataFolderFixture files;
    files.base = (fs::path(config.path()) / "fresh-account" / ".config").string();
    fs::create_directory(fs::path(config.path()) / "fresh-account");
    const std::string folder = decideDataFolder(exe.path(), "OMBRANE", "Volumetta", files);
    const fs::path expected = fs::path(files.base) / "OMBRANE" / "Volumetta";
    EXPECT_EQ(folder, expected.string() + "/");
    EXPECT_TRUE(fs::is_directory(expected));

    // Existing folders make the creation fail, which changes nothing.
    EXPECT_EQ(decideDataFolder(exe.path(), "OMBRANE", "Volumetta", files), folder);
}

TEST(DecideDataFolder, AFolderNotTheUsersOwnNeverHoldsTheSettingsThoughWritable) {
    TempDir exe;
    TempDir config;
    DataFolderFixture files;
    // The exe folder is writable, but because it is not owned by the user alone it is skipped, and
    // the settings go under the user folder.
    files.ownFolder = false;
    files.base = config.path();
    EXPECT_EQ(decideDataFolder(exe.path(), "OMBRANE", "Volumetta", files),
              config.path() + "/OMBRANE/Volumetta/");
    // Not even probed: nothing is created there.
    EXPECT_TRUE(fs::is_empty(exe.path()));
}

TEST(DecideDataFolder, UndeterminedUserFolderStartsAtTheRoot) {
    DataFolderFixture files;
    files.create = false; // the machine's root is not ours to change
    EXPECT_EQ(decideDataFolder("/nonexistent/bin", "OMBRANE", "Volumetta", files),
              "/OMBRANE/Volumetta/");
    // An empty user folder makes the path start at the root, with each level attempted from the
    // top; refused creation leaves the result unchanged.
    EXPECT_EQ(files.created, (std::vector<std::string>{"/OMBRANE", "/OMBRANE/Volumetta"}));
}

// Going by the case names: a display chosen by the user needs neither X nor a refusal, and a
// reachable X display, with or without Wayland, picks xcb. In every other case the refusal is one
// line naming what is missing, such as Xwayland, the unreachable display, the server's own message
// or DISPLAY.
TEST(DecideDisplay, XWheneverReachableElseOneLineWhy) {
    const struct {
        const char* name;
        platform::DisplayFacts facts;
        bool useXcb;
        const char* refusalNames; // a word the refusal must hold; "" for none
    } cases[] = {
        {"chosen by the user", {true, "", false, true, ""}, false, ""},
        {"X desktop", {false, ":0", true, false, ""}, true, ""},
        {"Wayland with Xwayland", {false, ":1", true, true, ""}, true, ""},
        {"Wayland without X", {false, "", false, true, ""}, false, "Xwayland"},
        {"X display gone", {false, ":5", false, false, ""}, false, ":5"},
        {"X display refuses",
         {false, ":5", false, false, "Authorization required"},
         false,
         "Authorization required"},
        {"no display at all", {false, "", false, false, ""}, false, "DISPLAY"},
    };
    for (const auto& c : cases) {
        const DisplayDecision decision = decideDisplay(c.facts);
        EXPECT_EQ(decision.useXcb, c.useXcb) << c.name;
        // An empty refusalNames, tested by its first character, means no refusal may be given;
        // otherwise the refusal must contain the word and have no line break.
        if (*c.refusalNames == 0) {
            EXPECT_EQ(decision.refusal, "") << c.name;
        } else {
            EXPECT_NE(decision.refusal.find(c.refusalNames), std::string::npos) << c.name;
            EXPECT_EQ(decision.refusal.find('\n'), std::string::npos) << c.name;
        }
    }
}

} // namespace
