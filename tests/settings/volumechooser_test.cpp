#include "fixtures.h"
#include "settings/settingsfakes.h"
#include "settings/volumechooser.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using V = platform::MountVerdict;

// Drives and mounts the rule hides.
struct MountTable : public fixtures::Volumes {
    std::vector<platform::MountFacts> mounts{
        {"/", "ext4", "/dev/sda1", V::Drive},
        {"/proc", "proc", "proc", V::PseudoFileSystem},
        {"/mnt/m2", "ext4", "/dev/sdb1", V::Drive},
        {"/mnt/m10", "ext4", "/dev/sdb1", V::RepeatedDevice},
        {"/snap/core/1", "squashfs", "/dev/loop0", V::SnapImage}};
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

TEST_F(VolumeChooserTest, EveryMountIsARowWithItsTickAndReason) {
    gadget.choice.hidden = {"/mnt/m2"};
    chooser.open();
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0], (std::vector<VolumeRow>{
                                {"/", "", "ext4", "/dev/sda1", true},
                                {"/proc", "pseudo file system", "proc", "proc", false},
                                {"/mnt/m2", "", "ext4", "/dev/sdb1", false},
                                {"/mnt/m10", "repeated device", "ext4", "/dev/sdb1", false},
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
    EXPECT_EQ(view.ticks.back(), (std::vector<bool>{false, false, true, false, false}));

    chooser.setTicked(4, true); // tick the snap image
    EXPECT_EQ(stored(), "[Volumes]\nHide1=/\nShow1=/snap/core/1\n");
    EXPECT_EQ(gadget.choice, (VolumeChoice{{"/snap/core/1"}, {"/"}}));
    EXPECT_EQ(view.ticks.back(), (std::vector<bool>{false, false, true, false, true}));

    chooser.setTicked(0, true); // "/" back to what the rule does
    EXPECT_EQ(stored(), "[Volumes]\nHide1=\nShow1=/snap/core/1\n");
    EXPECT_EQ(gadget.choice, (VolumeChoice{{"/snap/core/1"}, {}}));
    EXPECT_EQ(view.ticks.back(), (std::vector<bool>{true, false, true, false, true}));

    // A tick that is what the gadget shows already, or of no row, writes nothing.
    const std::size_t shown = view.ticks.size();
    chooser.setTicked(2, true);
    chooser.setTicked(7, false);
    EXPECT_EQ(view.ticks.size(), shown);
    EXPECT_EQ(stored(), "[Volumes]\nHide1=\nShow1=/snap/core/1\n");
}

TEST_F(VolumeChooserTest, ATickThatCannotBeStoredIsThrownAndTheTicksShowTheFile) {
    UnwritableSettings broken(dir);
    VolumeChooser failing(gadget, broken.settings, view);
    failing.open();
    EXPECT_THROW(failing.setTicked(1, true), SettingsWriteError);
    EXPECT_EQ(view.ticks.back(), (std::vector<bool>{true, false, true, false, false}));
    EXPECT_TRUE(gadget.choice.empty());
}

} // namespace
