#include "fixtures.h"
#include "settings/settingsfakes.h"
#include "settings/volumechooser.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using V = platform::MountVerdict;

// Drives and mounts the rule hides, in natural order as the system lists them.
struct MountTable : public fixtures::Volumes {
    std::vector<platform::MountFacts> mounts{
        {"/", "ext4", "/dev/sda1", V::Drive},
        {"/dev", "devtmpfs", "udev", V::PseudoFileSystem},
        {"/mnt/m2", "ext4", "/dev/sdb1", V::Drive},
        {"/mnt/m10", "ext4", "/dev/sdb1", V::RepeatedDevice},
        {"/proc", "proc", "proc", V::PseudoFileSystem},
        {"/snap/core/1", "squashfs", "/dev/loop0", V::SnapImage},
        {"/srv/data", "xfs", "/dev/sdc1", V::Drive}};
    std::vector<platform::MountFacts> listMounts() const override { return mounts; }
};

struct FakeVolumeListView : public VolumeListView {
    void showRows(const std::vector<VolumeRow>& r) override { rows.push_back(r); }
    void showTicks(const std::vector<bool>& t) override { ticks.push_back(t); }
    std::vector<std::vector<VolumeRow>> rows;
    std::vector<std::vector<bool>> ticks;
};

struct VolumeChooserTest : public ::testing::Test {
    std::string stored() const { return folder.stored(); }

    SettingsFolder folder;
    const fs::path& dir = folder.dir;
    Settings& settings = folder.settings;
    MountTable table;
    FakeGadget gadget{table};
    FakeVolumeListView view;
    VolumeChooser chooser{gadget, settings, view};
};

// The drives come first, then the mounts the rule hides, each in the system's order; a drive
// the user hid stays among the drives, a mount the user chose to show among the rest.
TEST_F(VolumeChooserTest, EveryMountIsARowWithItsTickAndReasonTheDrivesFirst) {
    gadget.choice.hidden = {"/mnt/m2"};
    gadget.choice.shown = {"/proc"};
    chooser.open();
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0], (std::vector<VolumeRow>{
                                {"/", "", "ext4", "/dev/sda1", true},
                                {"/mnt/m2", "", "ext4", "/dev/sdb1", false},
                                {"/srv/data", "", "xfs", "/dev/sdc1", true},
                                {"/dev", "pseudo file system", "devtmpfs", "udev", false},
                                {"/mnt/m10", "repeated device", "ext4", "/dev/sdb1", false},
                                {"/proc", "pseudo file system", "proc", "proc", true},
                                {"/snap/core/1", "snap image", "squashfs", "/dev/loop0", false}}));
    // Opening changes nothing.
    EXPECT_FALSE(fs::exists(dir / "settings.ini"));
    EXPECT_TRUE(view.ticks.empty());
}

TEST_F(VolumeChooserTest, ATickIsStoredAndTheGadgetAndTicksShowWhatTheFileHolds) {
    chooser.open();
    chooser.setTicked(0, false); // clear "/"
    EXPECT_EQ(stored(), "[Volumes]\nHide1=/\n");
    EXPECT_EQ(gadget.choice, (VolumeChoice{{}, {"/"}}));
    EXPECT_EQ(view.ticks.back(),
              (std::vector<bool>{false, true, true, false, false, false, false}));

    chooser.setTicked(6, true); // tick the snap image
    EXPECT_EQ(stored(), "[Volumes]\nHide1=/\nShow1=/snap/core/1\n");
    EXPECT_EQ(gadget.choice, (VolumeChoice{{"/snap/core/1"}, {"/"}}));
    EXPECT_EQ(view.ticks.back(), (std::vector<bool>{false, true, true, false, false, false, true}));

    chooser.setTicked(0, true); // "/" back to what the rule does
    EXPECT_EQ(stored(), "[Volumes]\nHide1=\nShow1=/snap/core/1\n");
    EXPECT_EQ(gadget.choice, (VolumeChoice{{"/snap/core/1"}, {}}));
    EXPECT_EQ(view.ticks.back(), (std::vector<bool>{true, true, true, false, false, false, true}));

    // A tick that is what the gadget shows already, or of no row, writes nothing.
    const std::size_t shown = view.ticks.size();
    chooser.setTicked(1, true);
    chooser.setTicked(9, false);
    EXPECT_EQ(view.ticks.size(), shown);
    EXPECT_EQ(stored(), "[Volumes]\nHide1=\nShow1=/snap/core/1\n");
}

TEST_F(VolumeChooserTest, ATickThatCannotBeStoredIsThrownAndTheTicksShowTheFile) {
    UnwritableSettings broken(dir);
    VolumeChooser failing(gadget, broken.settings, view);
    failing.open();
    EXPECT_THROW(failing.setTicked(3, true), SettingsWriteError);
    EXPECT_EQ(view.ticks.back(), (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_TRUE(gadget.choice.empty());
}

} // namespace
