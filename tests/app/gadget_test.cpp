// The gadget's storing rules, closing and right press, and its look as the settings window
// changes it, through a fake window.

#include "app/gadget.h"
#include "fakeface.h"
#include "platform/profilestore.h"
#include "settings/settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using fixtures::TempDir;

struct GadgetTest : public ::testing::Test {
    TempDir dir;
    std::string path = dir.path() + "/settings.ini";
    SettingsFile file{path, platform::profileStore()};
    Settings settings{file};
    fakeface::Log log;
    fakeface::GadgetWindow window{log};
    fakeface::DriveRowsOn drives{log};
    Gadget gadget{window, drives.rows, drives.volumes};

    GadgetTest() { gadget.setSettings(&settings); }
    std::string stored(const char* key) const {
        return platform::profileStore().readString(path, "Settings", key, "<absent>");
    }
};

TEST_F(GadgetTest, MovesAndSizesAreStoredOnlyWhileStoringAndNotSettling) {
    gadget.moved(10, 20);
    gadget.resized(300, 90);
    EXPECT_EQ(stored("Left"), "<absent>");

    gadget.startStoringPlacement();
    gadget.placeOuter({});
    EXPECT_TRUE(gadget.isSettling());
    EXPECT_TRUE(log.has("place"));
    // The window manager's framing and placing are nobody's choice.
    gadget.moved(30, 40);
    gadget.resized(310, 95);
    EXPECT_EQ(stored("Left"), "<absent>");
    EXPECT_EQ(stored("Width"), "<absent>");

    gadget.settled({30, 40, 310, 95});
    EXPECT_FALSE(gadget.isSettling());
    // Where it settled is no change.
    gadget.moved(30, 40);
    gadget.resized(310, 95);
    EXPECT_EQ(stored("Left"), "<absent>");
    EXPECT_EQ(stored("Height"), "<absent>");

    gadget.moved(50, -60);
    EXPECT_EQ(stored("Left"), "50");
    EXPECT_EQ(stored("Top"), "-60");
    gadget.resized(320, 100);
    EXPECT_EQ(stored("Width"), "320");
    EXPECT_EQ(stored("Height"), "100");

    // Hidden and shown again, it settles anew; nothing of that is stored.
    gadget.settlingStarted();
    gadget.moved(70, 80);
    EXPECT_EQ(stored("Left"), "50");
    gadget.settled({50, -60, 320, 100});

    gadget.programEnding();
    gadget.moved(0, 0);
    gadget.resized(400, 400);
    EXPECT_EQ(stored("Left"), "50");
    EXPECT_EQ(stored("Width"), "320");
}

// The face as the Qt one behaves: each placement moves and sizes the window at once, which
// it tells the gadget, and settles a moment later.
void settleAsTheFaceDoes(Gadget& gadget, const fakeface::GadgetWindow& window) {
    gadget.moved(window.outer.x, window.outer.y);
    gadget.resized(window.outer.width, window.outer.height);
    gadget.settled(window.outer);
}

// On a second screen, taller than the primary one, the window that sits on that screen's
// work area's bottom edge keeps it there as rows come.
TEST_F(GadgetTest, RowsGrowTheWindowUpwardOnTheBottomOfItsOwnScreen) {
    window.layout = {{{0, 0, 1280, 800}, {0, 30, 1280, 770}},
                     {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1040}}};
    window.frame = {1, 20, 1, 5};
    window.outer = {1500, 953, 357, 87};
    drives.build();
    EXPECT_EQ(window.outer, (ScreenBox{1500, 915, 357, 125}));
}

TEST_F(GadgetTest, RowsComingAndGoingSizeTheWindowAndStoreNothing) {
    window.frame = {1, 20, 1, 5};
    // On the work area's bottom edge (a panel takes the top strip: 30 to 800).
    window.outer = {900, 713, 357, 87};
    gadget.startStoringPlacement();
    drives.build();
    EXPECT_EQ(window.minClientHeight, 100);
    EXPECT_TRUE(gadget.isSettling());
    // Two rows of 50: it grew upward, its bottom edge where it was.
    EXPECT_EQ(window.outer, (ScreenBox{900, 675, 357, 125}));
    settleAsTheFaceDoes(gadget, window);

    drives.volumes.add("/media/usb", {16 * drives.kGB, 15 * drives.kGB, "STICK", true});
    drives.rows.refresh();
    EXPECT_EQ(window.minClientHeight, 150);
    EXPECT_EQ(window.outer, (ScreenBox{900, 625, 357, 175}));
    settleAsTheFaceDoes(gadget, window);
    drives.volumes.roots.pop_back();
    drives.rows.refresh();
    EXPECT_EQ(window.outer, (ScreenBox{900, 675, 357, 125}));
    settleAsTheFaceDoes(gadget, window);
    EXPECT_FALSE(std::ifstream(path).good()) << "the rows' sizes were stored";

    // The user's own size is stored; a row coming later changes the window, not the file, and
    // a window away from the bottom edge keeps its top.
    gadget.moved(300, 200);
    gadget.resized(420, 260);
    EXPECT_EQ(stored("Height"), "260");
    EXPECT_EQ(stored("Width"), "420");
    window.outer = {300, 200, 420, 260};
    drives.volumes.add("/media/usb", {16 * drives.kGB, 15 * drives.kGB, "STICK", true});
    drives.rows.refresh();
    EXPECT_EQ(window.outer, (ScreenBox{300, 200, 420, 175}));
    settleAsTheFaceDoes(gadget, window);
    EXPECT_EQ(stored("Height"), "260");
    EXPECT_EQ(stored("Width"), "420");
    EXPECT_EQ(stored("Top"), "200");

    // The window is never less high than its rows: the minimum is the rows' height, and a
    // placement whose height would hide a row is raised by it.
    gadget.placeOuter({300, 200, 420, 100});
    EXPECT_EQ(window.outer, (ScreenBox{300, 200, 420, 175}));
}

TEST_F(GadgetTest, AnUnwritableFolderIsToldOnceInALongDragAndAgainAfterAWriteWorked) {
    const std::string folder = dir.path() + "/missing";
    SettingsFile missing(folder + "/settings.ini", platform::profileStore());
    Settings unwritable(missing);
    gadget.setSettings(&unwritable);
    gadget.startStoringPlacement();
    const std::string told = "write failure Unable to write to " + folder + "/settings.ini";
    const auto toldTimes = [&] { return std::count(log.lines.begin(), log.lines.end(), told); };

    for (int step = 1; step <= 50; ++step)
        gadget.moved(10 + step, 20 + step);
    gadget.resized(300, 250);
    EXPECT_EQ(toldTimes(), 1);

    // Once the folder is there the move that could not be stored is stored, and a failure
    // after that is told again.
    std::filesystem::create_directory(folder);
    gadget.moved(60, 70);
    EXPECT_EQ(platform::profileStore().readString(missing.fileName(), "Settings", "Left", ""),
              "60");
    std::filesystem::remove_all(folder);
    gadget.moved(61, 71);
    gadget.moved(62, 72);
    EXPECT_EQ(toldTimes(), 2);
}

TEST_F(GadgetTest, ClosingRemindsOfTheTrayOrEndsWithoutOne) {
    gadget.setCaption("OMBRANE - Volumetta");
    gadget.closed();
    EXPECT_EQ(log.lines.back(), "balloon Still Here / OMBRANE - Volumetta");
    EXPECT_FALSE(log.has("end"));
    window.tray = false;
    gadget.closed();
    EXPECT_EQ(log.lines.back(), "end");
}

TEST_F(GadgetTest, ClosingAsTheProgramEndsSaysNothing) {
    gadget.setCaption("OMBRANE - Volumetta");
    gadget.programEnding();
    const std::size_t before = log.lines.size();
    gadget.closed();
    window.tray = false;
    gadget.closed();
    EXPECT_EQ(log.lines.size(), before) << log.lines.back();
}

TEST_F(GadgetTest, ARightPressOpensTheMenu) {
    gadget.menuAsked();
    EXPECT_EQ(log.lines.back(), "menu");
}

TEST_F(GadgetTest, TheSettingsWindowsChangesShowAtOnceAndWriteNothing) {
    EXPECT_EQ(gadget.font(), (FontSpec{"Tahoma", Gadget::kDesignPoints, {}}));
    gadget.setTextLook({"DejaVu Sans", 12, {true, true, true, false}}, 0x0000FF);
    EXPECT_EQ(gadget.font(), (FontSpec{"DejaVu Sans", 12, {true, true, true, false}}));
    EXPECT_EQ(window.font, gadget.font());
    EXPECT_EQ(gadget.fontColor(), 0x0000FFu);
    // The window's text colour is its rows' labels' too.
    EXPECT_TRUE(log.has("text 255"));

    gadget.setBackgroundColor(0x00FF00);
    EXPECT_EQ(gadget.backgroundColor(), 0x00FF00u);
    EXPECT_TRUE(log.has("background 65280"));
    gadget.setOpacity(300);
    EXPECT_EQ(gadget.opacity(), 44);
    EXPECT_EQ(window.opacity, 44);
    drives.build();
    gadget.setGaugeColors({1, 2});
    for (const RowModel& row : drives.view.shown)
        EXPECT_EQ(std::pair(row.gaugeBack, row.gaugeFore), std::pair(1u, 2u)) << row.root;

    // The rows take new limits and a new choice at once.
    log.lines.clear();
    WarningLimits limits;
    limits.freeMB = 45 * 1024;
    gadget.setWarnings(limits);
    EXPECT_EQ(gadget.warnings().freeMB, 45 * 1024);
    EXPECT_EQ(log.lines, std::vector<std::string>{"row / 60"});
    EXPECT_EQ(drives.view.row("/").gaugeFore, limits.color);
    EXPECT_EQ(drives.view.row("/data").gaugeFore, 2u);
    VolumeChoice choice;
    choice.hidden = {"/data"};
    gadget.setVolumeChoice(choice);
    EXPECT_EQ(gadget.volumeChoice(), choice);
    EXPECT_EQ(drives.view.roots(), std::vector<std::string>{"/"});
    EXPECT_EQ(drives.view.row("/").gaugeFore, limits.color);
    EXPECT_FALSE(std::ifstream(path).good());
}

} // namespace
