// Every command of the tray menu and its fate, through a fake face.

#include "../app/fakeface.h"
#include "base/log.h"
#include "fixtures.h"
#include "online/service.h"
#include "online/updatecheck.h"
#include "platform/profilestore.h"
#include "settings/settings.h"
#include "tray/traycommands.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using fixtures::TempDir;

// Fixture that wires a real settings file in a temporary folder, a fake face that logs what it is
// asked to do, and one TrayCommands over them. Members are built in declaration order, so dir must
// come before path, file and identity, which all use its path.
struct TrayCommandsTest : public ::testing::Test {
    TempDir dir;
    std::string path = dir.path() + "/settings.ini";
    SettingsFile file{path, platform::profileStore()};
    Settings settings{file};
    fakeface::Log log;
    fakeface::GadgetWindow window{log};
    fakeface::DriveRowsOn drives{log};
    fakeface::Tray tray{log};
    Gadget gadget{window, drives.rows, drives.volumes};
    fixtures::ExecutableIn files{dir.path()};
    fixtures::Shell shell;
    // The folder is given with a trailing slash, yet the about test expects tray.aboutFolder to
    // equal dir.path() without it, so the slash is dropped on the way to the face.
    ProgramIdentity identity{"OMBRANE", "Volumetta", "OMBRANE - Volumetta", "2.0",
                             dir.path() + "/"};
    // tray is passed twice, once for each of two roles the commands take at construction.
    TrayCommands commands{tray, tray, identity, files, shell};

    // Gives the commands a gadget and the settings. Until this is called, showGadget and
    // openSettings leave no trace in the log or the counter, as the tests that call them before
    // attach() check.
    void attach() {
        commands.setGadget(&gadget, &gadget);
        commands.setSettings(&settings);
    }
    // Reads a key of the Settings section straight from the profile store, bypassing Settings, so
    // "<absent>" proves the key was never written at all.
    std::string stored(const std::string& fileName, const char* key) const {
        return platform::profileStore().readString(fileName, "Settings", key, "<absent>");
    }
};

// The face's marks before any command: stay-on-top unticked, updates ticked but not yet enabled.
TEST_F(TrayCommandsTest, TheMarksAsMade) {
    EXPECT_FALSE(tray.stayOnTop);
    EXPECT_TRUE(tray.updates);
    EXPECT_FALSE(tray.updatesEnabled);
}

TEST_F(TrayCommandsTest, ShowFormBringsTheGadgetBack) {
    commands.showGadget();
    EXPECT_FALSE(log.has("bring back"));
    attach();
    commands.showGadget();
    EXPECT_EQ(log.lines.back(), "bring back");
}

// Each toggle flips three things together: the tray mark, the window's topmost state and the
// stored StayOnTop, written as "1" or "0".
TEST_F(TrayCommandsTest, StayOnTopSwitchesTheFileTheMarkAndTheWindow) {
    attach();
    commands.toggleStayOnTop();
    EXPECT_TRUE(tray.stayOnTop);
    EXPECT_TRUE(window.topmost);
    EXPECT_EQ(stored(path, "StayOnTop"), "1");
    commands.toggleStayOnTop();
    EXPECT_FALSE(tray.stayOnTop);
    EXPECT_FALSE(window.topmost);
    EXPECT_EQ(stored(path, "StayOnTop"), "0");
}

// The SettingsWriteError leaves the toggle, and afterwards the mark, the window and
// commands.stayOnTop() all still read false, so a failed write switches nothing.
TEST_F(TrayCommandsTest, StayOnTopThatCannotBeStoredChangesNothing) {
    attach();
    // A folder where the settings file was: no write reaches it, also not root's.
    std::filesystem::create_directory(path);
    EXPECT_THROW(commands.toggleStayOnTop(), SettingsWriteError);
    EXPECT_FALSE(tray.stayOnTop);
    EXPECT_FALSE(window.topmost);
    EXPECT_FALSE(commands.stayOnTop());
}

// Before enableUpdateNotifications there is no state to write to: the toggle leaves the mark
// ticked and writes no ShowUpdate. Passing false then unticks the mark and enables it, and each
// later toggle writes ShowUpdate as "1" or "0" to state.ini.
TEST_F(TrayCommandsTest, UpdateNotificationsWorkOnceTheCheckHasEnded) {
    const std::string statePath = dir.path() + "/state.ini";
    SettingsFile state(statePath, platform::profileStore());
    commands.toggleUpdateNotifications();
    EXPECT_TRUE(tray.updates);
    EXPECT_EQ(stored(statePath, "ShowUpdate"), "<absent>");

    commands.enableUpdateNotifications(false, &state);
    EXPECT_TRUE(tray.updatesEnabled);
    EXPECT_FALSE(tray.updates);
    commands.toggleUpdateNotifications();
    EXPECT_TRUE(tray.updates);
    EXPECT_EQ(stored(statePath, "ShowUpdate"), "1");
    commands.toggleUpdateNotifications();
    EXPECT_FALSE(tray.updates);
    EXPECT_EQ(stored(statePath, "ShowUpdate"), "0");
}

TEST_F(TrayCommandsTest, UpdateNotificationsThatCannotBeStoredKeepTheirMark) {
    // The parent folder "gone" does not exist, so every write to this state file fails.
    SettingsFile state(dir.path() + "/gone/state.ini", platform::profileStore());
    commands.enableUpdateNotifications(true, &state);
    EXPECT_THROW(commands.toggleUpdateNotifications(), SettingsWriteError);
    EXPECT_TRUE(tray.updates);
    EXPECT_TRUE(commands.updateNotifications());
}

// With a null state the toggle still flips the mark from true to false, writing nowhere.
TEST_F(TrayCommandsTest, UpdateNotificationsWithoutAStateChangeTheMarkAlone) {
    commands.enableUpdateNotifications(true, nullptr);
    commands.toggleUpdateNotifications();
    EXPECT_FALSE(tray.updates);
}

// Every call after attach() opens one more settings window (two calls give 2), titled with the
// identity's full title.
TEST_F(TrayCommandsTest, EachSettingsChoiceOpensAnotherWindowOnceStartedUp) {
    commands.openSettings();
    EXPECT_EQ(tray.settingsOpened, 0);
    attach();
    commands.openSettings();
    commands.openSettings();
    EXPECT_EQ(tray.settingsOpened, 2);
    EXPECT_EQ(log.lines.back(), "settings window for OMBRANE - Volumetta");
}

TEST_F(TrayCommandsTest, OnlineHelpOpensTheProductsPage) {
    commands.openHelp();
    EXPECT_EQ(shell.opened,
              std::vector<std::string>{"http://" + serviceHttpHost() + "/help/volumetta/"});
}

// openHelp catches what the shell throws and reports it to the log sink under the "tray" category
// with the exception's message. The sink is reset afterwards so later tests log as before.
TEST_F(TrayCommandsTest, AHelpPageThatCannotOpenIsLogged) {
    struct BrokenShell : public fixtures::Shell {
        void open(const std::string&) const override { throw std::runtime_error("no browser"); }
    } broken;
    std::vector<std::string> lines;
    logging::setSink([&](std::string_view category, std::string_view message) {
        lines.push_back(std::string(category) + ": " + std::string(message));
    });
    // A second TrayCommands is needed because the shell is fixed at construction.
    TrayCommands withBrokenShell(tray, tray, identity, files, broken);
    EXPECT_NO_THROW(withBrokenShell.openHelp());
    logging::setSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"tray: the help page did not open: no browser"});
}

// None of these needs attach(): they go straight to the face, and the about window is also given
// the service host and the program folder.
TEST_F(TrayCommandsTest, FeedbackAboutAndExitGoToTheFace) {
    commands.openFeedback();
    EXPECT_EQ(log.lines.back(), "feedback window for OMBRANE - Volumetta");
    commands.openAbout();
    EXPECT_EQ(log.lines.back(), "about window for OMBRANE - Volumetta");
    EXPECT_EQ(tray.aboutHost, serviceHttpHost());
    EXPECT_EQ(tray.aboutFolder, dir.path());
    commands.exitProgram();
    EXPECT_EQ(log.lines.back(), "exit");
}

// After exitProgram, the gadget's closing must not raise the tray's "Still Here" balloon with the
// caption set here.
TEST_F(TrayCommandsTest, ExitEndsTheProgramWithoutTheReminderOfTheTray) {
    attach();
    gadget.setCaption("OMBRANE - Volumetta");
    commands.exitProgram();
    // The face closes the gadget window as the program ends.
    gadget.closed();
    EXPECT_EQ(log.lines.back(), "exit");
    EXPECT_FALSE(log.has("balloon Still Here / OMBRANE - Volumetta"));
}

} // namespace
