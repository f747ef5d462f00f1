/*
 * Checks how per-mount show and hide choices are kept in the settings file's Volumes section as
 * numbered Show and Hide entries, how mount points are percent-escaped there, and how a choice
 * combines with the mount table's verdicts to decide which roots appear. The file tests work on a
 * real settings.ini in a fresh temporary folder for each test, and the rule tests use a mount
 * table held in memory. Stores go through storeVolumeChoice and reads through readVolumeChoice;
 * chosenRoots, listMounts and choiceFor then apply the result.
 */
#include "platform/profilestore.h"
#include "settings/settingsfile.h"
#include "settings/volumechoice.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using V = platform::MountVerdict;

// Each test gets its own folder from mkdtemp, so tests never share a file, and TearDown deletes
// the folder with whatever was written in it.
struct VolumeChoiceFile : public ::testing::Test {
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "volumetta-volumes-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the template is a mutable string.
        dir = mkdtemp(templ.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path() const { return (dir / "settings.ini").string(); }
    // Writing and reading are binary, so the exact bytes, line endings included, are what the
    // tests compare.
    void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    std::string text() const {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    fs::path dir;
};

// Mount points that the file's trimming, quoting, comments and escapes would change.
const char* const kAwkwardPoints[] = {
    "/",
    "/media/user/My Stick",
    " /lead and trail ",
    "/média/Ünïcode/日本語",
    "/a=b;c[d]e#f",
    "/100%/%41",
    "/back\\slash\\",
    "\"/quoted\"",
    "'/single'",
    "/tab\there\nline",
    "/latin1-\xe9t\xe9",  // bytes that are no UTF-8
    "/overlong-\xc0\xaf", // nor is an overlong "/"
    "/cut-\xe6\x97",      // a sequence cut short
};

// A point is shown when its length is even and hidden otherwise, so both lists are exercised. The
// choice is read back through a second SettingsFile, so nothing held by the first can mask a loss.
// The size check proves that no two points merged into one entry.
TEST_F(VolumeChoiceFile, EveryMountPointRoundTripsThroughTheFile) {
    SettingsFile ini(path(), platform::profileStore());
    for (const char* point : kAwkwardPoints)
        storeVolumeChoice(ini, point, std::string_view(point).size() % 2 == 0);
    const VolumeChoice read = readVolumeChoice(SettingsFile(path(), platform::profileStore()));
    for (const char* point : kAwkwardPoints) {
        const bool show = std::string_view(point).size() % 2 == 0;
        EXPECT_EQ(read.shown.contains(point), show) << point;
        EXPECT_EQ(read.hidden.contains(point), !show) << point;
    }
    EXPECT_EQ(read.shown.size() + read.hidden.size(), std::size(kAwkwardPoints));
}

// Letters stay as they are, valid UTF-8 included. ASCII punctuation that the file format treats
// specially, spaces, control bytes and bytes that are not UTF-8 become "%" followed by two
// upper-case hex digits.
TEST(MountPointEncoding, KeepsLettersReadableAndEscapesTheRest) {
    const struct {
        const char* point;
        const char* encoded;
    } cases[] = {
        {"/", "/"},
        {"/media/user/My Stick", "/media/user/My%20Stick"},
        {"/média/日本", "/média/日本"},
        {"/a=b;c[d]#e", "/a%3Db%3Bc%5Bd%5D%23e"},
        {"/100%", "/100%25"},
        {"/\"'\\", "/%22%27%5C"},
        {"/\t\x7f", "/%09%7F"},
        {"/\xe9t\xe9", "/%E9t%E9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeMountPoint(c.point), c.encoded) << c.point;
        EXPECT_EQ(decodeMountPoint(c.encoded), c.point) << c.encoded;
    }
    // Lower-case hex digits, as a hand might write them, decode too.
    EXPECT_EQ(decodeMountPoint("/my%2fstick"), "/my/stick");
    // An empty value, a "%" with fewer than two digits after it, or digits that are not hex decode
    // to nothing rather than to part of a string.
    for (const char* malformed : {"", "/100%", "/bad%4", "/bad%zz", "%"})
        EXPECT_EQ(decodeMountPoint(malformed), std::nullopt) << malformed;
}

// Show2 and Hide1 fail to decode and Show3 is empty, so each is skipped when reading. Hide3 is
// missing, so Hide4 is never read.
TEST_F(VolumeChoiceFile, MalformedEntriesAreSkippedAndKept) {
    write("[Settings]\nTransparency=128\n"
          "[Volumes]\nShow1=/mnt/ok\nShow2=/mnt/bad%zz\nShow3=\nShow4=/mnt/also%20ok\n"
          "Hide1=%\nHide2=/mnt/hidden\n"
          "Hide4=/after/a/gap\n");
    SettingsFile ini(path(), platform::profileStore());
    const VolumeChoice read = readVolumeChoice(ini);
    EXPECT_EQ(read.shown, (std::set<std::string>{"/mnt/ok", "/mnt/also ok"}));
    // A list ends at its first absent number.
    EXPECT_EQ(read.hidden, (std::set<std::string>{"/mnt/hidden"}));

    // A new choice takes the freed place; the malformed ones are left as they were.
    storeVolumeChoice(ini, "/mnt/new", true);
    // Show3 is the first empty place, so the new choice goes there and not after Show4.
    EXPECT_EQ(ini.readString("Volumes", "Show3", ""), "/mnt/new");
    EXPECT_EQ(ini.readString("Volumes", "Show2", ""), "/mnt/bad%zz");
    EXPECT_EQ(ini.readString("Volumes", "Hide1", ""), "%");
    // Sections other than Volumes come through a store untouched.
    EXPECT_EQ(ini.readString("Settings", "Transparency", ""), "128");
}

TEST_F(VolumeChoiceFile, AChoiceMovesBetweenTheListsAndBackToTheRule) {
    SettingsFile ini(path(), platform::profileStore());
    storeVolumeChoice(ini, "/", false);
    storeVolumeChoice(ini, "/proc", true);
    storeVolumeChoice(ini, "/proc", true); // stored once only
    // Storing the same choice twice keeps one entry, and each list numbers from 1.
    EXPECT_EQ(text(), "[Volumes]\nHide1=/\nShow1=/proc\n");

    // Showing "/" clears its Hide entry and appends it as Show2, because a point sits in at most
    // one list.
    storeVolumeChoice(ini, "/", true);
    EXPECT_EQ(readVolumeChoice(ini), (VolumeChoice{{"/", "/proc"}, {}}));
    EXPECT_EQ(ini.readString("Volumes", "Show2", ""), "/");
    // The value is blank but the key remains; the "absent" fallback tells that apart from a
    // missing key.
    EXPECT_EQ(ini.readString("Volumes", "Hide1", "absent"), "");

    // Passing no choice removes the point from both lists and leaves it to the rule.
    storeVolumeChoice(ini, "/proc", std::nullopt);
    storeVolumeChoice(ini, "/", std::nullopt);
    EXPECT_TRUE(readVolumeChoice(ini).empty());
    // Emptied places keep their numbers, so that no entry after them is lost.
    EXPECT_EQ(text(), "[Volumes]\nHide1=\nShow1=\nShow2=\n");
}

TEST_F(VolumeChoiceFile, ShowingWinsOverHidingAndAFailedWriteNamesTheFile) {
    // A point listed in both lists counts as shown.
    write("[Volumes]\nShow1=/both\nHide1=/both\nHide2=/hidden\n");
    EXPECT_EQ(readVolumeChoice(SettingsFile(path(), platform::profileStore())),
              (VolumeChoice{{"/both"}, {"/hidden"}}));

    // The folder "gone" is never made, so the store cannot write, and it must throw instead of
    // failing silently.
    SettingsFile gone((dir / "gone" / "settings.ini").string(), platform::profileStore());
    EXPECT_THROW(storeVolumeChoice(gone, "/", false), SettingsWriteError);
}

// A mount table with mounts the rule hides.
struct MountTable : public platform::Volumes {
    std::vector<platform::MountFacts> mounts;
    // Only mounts with the Drive verdict count as roots the rule shows; listMounts returns every
    // mount.
    std::vector<std::string> listRoots() const override {
        std::vector<std::string> roots;
        for (const auto& m : mounts)
            if (m.verdict == V::Drive)
                roots.push_back(m.root);
        return roots;
    }
    std::vector<platform::MountFacts> listMounts() const override { return mounts; }
    // Sizes and labels play no part in these tests, so they are fixed values.
    std::int64_t totalBytes(const std::string&) const override { return 1; }
    std::int64_t freeBytes(const std::string&) const override { return 1; }
    std::string label(const std::string&) const override { return {}; }
};

// chosenRoots yields the drives the user did not hide plus the other mounts the user showed, in
// mount table order. A mount point listed twice appears once, and choices for points that are not
// mounted are ignored.
TEST(VolumeChoice, ChosenRootsFollowTheRuleAndTheUser) {
    MountTable table;
    table.mounts = {{"/", "ext4", "/dev/sda1", V::Drive},
                    {"/proc", "proc", "proc", V::PseudoFileSystem},
                    {"/media/usb", "vfat", "/dev/sdb1", V::HiddenUnderLaterMount},
                    {"/media/usb", "ext4", "/dev/sdc1", V::Drive},
                    {"/mnt/m2", "ext4", "/dev/sdd1", V::Drive},
                    {"/snap/core/1", "squashfs", "/dev/loop0", V::SnapImage}};
    const struct {
        const char* name;
        VolumeChoice choice;
        std::vector<std::string> roots;
    } cases[] = {
        {"no choice", {}, {"/", "/media/usb", "/mnt/m2"}},
        {"hide the root, show a snap",
         {{"/snap/core/1"}, {"/"}},
         {"/media/usb", "/mnt/m2", "/snap/core/1"}},
        {"a mount point mounted twice is one row",
         {{"/media/usb", "/proc"}, {}},
         {"/", "/proc", "/media/usb", "/mnt/m2"}},
        {"chosen but not mounted",
         {{"/mnt/gone"}, {"/mnt/also-gone"}},
         {"/", "/media/usb", "/mnt/m2"}},
        {"everything hidden", {{}, {"/", "/media/usb", "/mnt/m2"}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenRoots(table, c.choice), c.roots) << c.name;

    // listMounts keeps one entry for each table row, the duplicate included. Here "/" is a drive
    // the choice hides, so it is not shown but chosen; "/proc" has no choice and is neither; the
    // snap image the choice shows is both.
    const auto listed = listMounts(table, {{"/snap/core/1"}, {"/"}});
    ASSERT_EQ(listed.size(), table.mounts.size());
    EXPECT_FALSE(listed[0].shown);
    EXPECT_TRUE(listed[0].chosen);
    EXPECT_FALSE(listed[1].shown);
    EXPECT_FALSE(listed[1].chosen);
    EXPECT_TRUE(listed[5].shown);
    EXPECT_TRUE(listed[5].chosen);
}

// A tick that agrees with the verdict stores no choice: a drive ticked or a snap image unticked
// gives nullopt, and only a tick that disagrees is kept.
TEST(VolumeChoice, ATickThatMatchesTheRuleLeavesItToTheRule) {
    const platform::MountFacts drive{"/", "ext4", "/dev/sda1", V::Drive};
    const platform::MountFacts image{"/snap/x/1", "squashfs", "/dev/loop0", V::SnapImage};
    EXPECT_EQ(choiceFor(drive, true), std::nullopt);
    EXPECT_EQ(choiceFor(drive, false), false);
    EXPECT_EQ(choiceFor(image, true), true);
    EXPECT_EQ(choiceFor(image, false), std::nullopt);
}

} // namespace
