// The program's start-up, its tick and the update check's outcomes, through a fake face.

#include "../settings/settingsfakes.h"
#include "app/program.h"
#include "fakeface.h"
#include "fixtures.h"
#include "online/service.h"
#include "online/updatecheck.h"
#include "platform/clock.h"
#include "platform/httpclient.h"
#include "platform/profilestore.h"
#include "platform/statestore.h"
#include "platform/systemerror.h"
#include "platform/systeminfo.h"
#include "settings/settingseditor.h"
#include "settings/settingvalues.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using fixtures::TempDir;

// 2^30 bytes; e.g. 100 kGB with 40 kGB free is 60 % used.
constexpr std::int64_t kGB = 1073741824;

// Every read of the version record throws ENODATA as a system error, so start-up fails when it
// reads the record.
struct NoRecord : public platform::VersionResource {
    std::vector<std::uint8_t> read(const std::string&) const override {
        throw platform::osError(ENODATA);
    }
};

// The service's answer to a check, or a failure.
struct CannedService : public platform::HttpClient {
    std::string answer;
    bool fail = false;
    // Atomic and mutable: post is const and runs on the check's thread while the test reads the
    // count.
    mutable std::atomic<int> posts{0};
    // Throws an unreachable-host error when fail is set; otherwise answers status 200 with the
    // canned text.
    platform::HttpAnswer post(const platform::HttpPost& request) const override {
        ++posts;
        if (fail)
            throw platform::HttpError(platform::HttpError::Unreachable{},
                                      "no answer from " + request.url);
        return {200, answer};
    }
};

// Fixed facts for what the check sends with its request.
struct Machine : public platform::SystemInfo {
    std::string osDescription() const override { return "Test OS"; }
    std::string localeCode() const override { return "en-US"; }
    std::string machineGuid() const override { return "0123"; }
};

// The check's state in a file of the test's.
struct StateInFolder : public platform::StateStore {
    // Set to the temporary folder; location ignores its arguments and always gives folder +
    // "/state.ini", which is the file stateValue reads.
    std::string folder;
    std::string readString(const std::string& file, const std::string& section,
                           const std::string& key, const std::string& fallback) const override {
        // Reads and writes go to the real profile store, so the check's state ends up in that
        // file.
        return platform::profileStore().readString(file, section, key, fallback);
    }
    bool writeString(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) const override {
        return platform::profileStore().writeString(file, section, key, value);
    }
    std::string location(const platform::FileSystem&, const std::string&,
                         const std::string&) const override {
        return folder + "/state.ini";
    }
};

// Only the version differs between answers: "2.0" equals the built record's version, "2.1" is
// newer.
std::string answerWithVersion(const std::string& version) {
    return "<version>" + version +
           "</version>\n<url>https://www.ombrane.example/d/</url>\n"
           "<released>2025-03-01</released>\n<result>1</result>\n";
}

struct ProgramTest : public ::testing::Test {
    TempDir dir;
    fixtures::ExecutableIn files{dir.path()};
    fixtures::BuiltRecord record;
    fixtures::Volumes volumes;
    fixtures::Locale locale;
    fixtures::Shell shell;
    CannedService service;
    Machine machine;
    StateInFolder state;
    fakeface::Face face;
    // Declared last, so it is destroyed first, before the face and services it was made with.
    std::unique_ptr<ProgramCore> program;

    // A system volume 60 % used and a data volume 75 % used.
    ProgramTest() {
        state.folder = dir.path();
        volumes.add("/", {100 * kGB, 40 * kGB, "", true});
        volumes.add("/data", {200 * kGB, 50 * kGB, "", true});
    }

    std::string settingsPath() const { return dir.path() + "/settings.ini"; }
    // Overwrites the whole file, so each case in a loop starts from its own text.
    void writeSettings(const std::string& text) const { std::ofstream(settingsPath()) << text; }
    std::string stateValue(const char* key) const {
        return platform::profileStore().readString(dir.path() + "/state.ini", "Settings", key,
                                                   "<absent>");
    }
    // The face serves both as the program's face and as its event queue, and the tray both as view
    // and as face; every service is a fixture member and outlives the program, and a new program
    // replaces the last one.
    void make(const platform::VersionResource& versions) {
        program = std::make_unique<ProgramCore>(
            face, face.tray, face.tray, face,
            ProgramServices{files, platform::profileStore(), versions, volumes, locale, shell,
                            service, machine, platform::clock(), state});
    }
    void start() {
        make(record);
        program->startUp();
    }
    // Index of a line in the log; the log's size when absent.
    std::size_t at(const std::string& line) const {
        // Because a missing line gives the log's size, EXPECT_LT(at(a), at(b)) fails when a is
        // missing but passes when only b is.
        const auto& lines = face.log.lines;
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) -
                                        lines.begin());
    }
};

TEST_F(ProgramTest, StartUpRunsInItsOrderAndWritesNothing) {
    start();
    const ProgramIdentity& identity = program->identity();
    EXPECT_EQ(identity.companyName, "OMBRANE");
    EXPECT_EQ(identity.productName, "Volumetta");
    EXPECT_EQ(identity.appCaption, "OMBRANE - Volumetta");
    EXPECT_EQ(identity.appVersion, "2.0");
    EXPECT_EQ(identity.dataFolder, dir.path() + "/");
    ASSERT_TRUE(program->settings());
    EXPECT_EQ(program->settings()->fileName(), settingsPath());

    // Only the relative order of these lines is checked; other lines may come between them.
    const std::vector<std::string> order = {"main caption OMBRANE - Volumetta",
                                            "make gadget",
                                            "caption OMBRANE - Volumetta",
                                            "font Tahoma 0",
                                            "rows rebuild",
                                            "place",
                                            "row / 60",
                                            "show"};
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(at(order[i]), at(order[i + 1])) << order[i] << " before " << order[i + 1];
    // at("show") equals the log's size when "show" is missing, so this check proves the last line
    // of the order is there.
    EXPECT_LT(at("show"), face.log.lines.size());
    EXPECT_EQ(face.rows.roots(), (std::vector<std::string>{"/", "/data"}));
    EXPECT_EQ(face.rows.row("/data").percent, 75);
    // Nothing is stored: the default place puts the window at the work area's corner.
    EXPECT_FALSE(face.gadgetWindow.placement.left || face.gadgetWindow.placement.top ||
                 face.gadgetWindow.placement.width || face.gadgetWindow.placement.height);
    EXPECT_TRUE(program->gadget()->storesPlacement());
    EXPECT_TRUE(program->gadget()->isSettling());
    EXPECT_FALSE(face.tray.stayOnTop);
    EXPECT_FALSE(std::ifstream(settingsPath()).good());
    // Start-up does not begin the update check; startUpdateCheck does.
    EXPECT_FALSE(program->checkStarted());
}

TEST_F(ProgramTest, AStartUpErrorLeavesWhatWasMadeAndTheProgramRunsOn) {
    NoRecord none;
    make(none);
    // The record is read before the gadget or the settings are made, so both stay null.
    EXPECT_THROW(program->startUp(), platform::SystemError);
    EXPECT_EQ(program->gadget(), nullptr);
    EXPECT_EQ(program->settings(), nullptr);
    EXPECT_FALSE(face.log.has("make gadget"));
    // The commands that need the gadget or the settings do nothing yet.
    program->tray().showGadget();
    program->tray().toggleStayOnTop();
    program->tray().openSettings();
    EXPECT_EQ(face.tray.settingsOpened, 0);
    EXPECT_FALSE(face.tray.stayOnTop);
    // With no window to show them in, a tick leaves the rows alone.
    program->tick();
    // The tick does not list the drives either, so the drive list stays empty.
    EXPECT_TRUE(program->rows().driveList().empty());
    EXPECT_TRUE(face.rows.shown.empty());
}

// The settings window as "Reset to Defaults..." meets it: Yes, and the end of the program
// closes the gadget window, as the face's end does.
struct ResetConfirmed : public SettingsView {
    explicit ResetConfirmed(Gadget& closing) : gadget(closing) {}
    Gadget& gadget;
    std::optional<std::uint32_t> askColor(std::uint32_t) override { return std::nullopt; }
    std::optional<TextLook> askFont(const TextLook&) override { return std::nullopt; }
    bool askYesNo(const std::string&, const std::string&) override { return true; }
    void showTransparencyPosition(int) override {}
    void showWarningLimits(int, int) override {}
    void showAutostart(bool) override {}
    void openVolumeList() override {}
    void processPendingEvents() override {}
    // Closing the gadget here is what the face's end does on the real path, so the test sees
    // whether that close is silent.
    void endProgram() override { gadget.closed(); }
    void showWriteFailure(const std::string&) override {}
};

TEST_F(ProgramTest, TheGadgetWindowClosingAsTheProgramEndsSaysNothing) {
    const std::string reminder = "balloon Still Here / OMBRANE - Volumetta";
    {
        start();
        // The user's closing: the program goes on in the tray, and says so.
        program->gadget()->closed();
        // A plain close while the program runs keeps it in the tray and says so with a balloon.
        ASSERT_TRUE(face.log.has(reminder));
        face.log.lines.clear();
        program->tray().exitProgram();
        ASSERT_TRUE(face.log.has("exit"));
        // The face closes its windows on its way out.
        program->gadget()->closed();
        EXPECT_FALSE(face.log.has(reminder)) << "Exit";
        EXPECT_FALSE(face.log.has("end")) << "Exit";
    }
    // The first program is destroyed, and the log cleared, before the second one starts.
    program.reset();
    face.log.lines.clear();
    {
        start();
        AutostartRecord autostart;
        ResetConfirmed view(*program->gadget());
        SettingsEditor editor(*program->gadget(), *program->settings(), files, shell, autostart,
                              view);
        editor.resetToDefaults();
        // The reset starts a new copy of the program through the shell before ending this one.
        ASSERT_FALSE(shell.started.empty()) << "the reset did not restart the program";
        EXPECT_FALSE(face.log.has(reminder)) << "Reset to Defaults";
    }
}

// The limits follow the file's integer rules: a malformed number is off, hexadecimal counts.
TEST_F(ProgramTest, TheWarningLimitsFollowTheFilesRules) {
    // Malformed or missing limits take the defaults of WarningLimits without throwing, since
    // start() is not guarded here; "$400" is hexadecimal 400, i.e. 1024.
    const struct {
        const char* text;
        WarningLimits limits;
    } cases[] = {
        {"Left=5\n", {}},
        {"WarnPercentUsed=85\nWarnFreeMB=$400\nWarnColor=$0000A5FF\n", {85, 1024, 0x0000A5FF}},
        {"WarnPercentUsed=lots\nWarnFreeMB=1.5\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeSettings(std::string("[Settings]\n") + c.text);
        start();
        const WarningLimits shown = program->gadget()->warnings();
        EXPECT_EQ(shown.percentUsed, c.limits.percentUsed);
        EXPECT_EQ(shown.freeMB, c.limits.freeMB);
        EXPECT_EQ(shown.color, c.limits.color);
    }
}

// Colour names, in any case ("clbtnface"), and "$" hexadecimal values are read.
TEST_F(ProgramTest, TheStoredLookIsApplied) {
    writeSettings("[Settings]\nGaugeBackColor=clYellow\nGaugeForeColor=$00FF0000\n"
                  "Textcolor=clRed\nBackgroundColor=clbtnface\nFontname=DejaVu Serif\n"
                  "Fontsize=12\nFontstyle=5\nWarnPercentUsed=90\n[Volumes]\nHide1=/boot\n");
    volumes.add("/boot", {kGB, kGB / 2, "", true});
    // 100 kGB with 5 kGB free is 95 % used, past WarnPercentUsed=90, so its gauge takes the
    // warning colour; /boot is hidden by Hide1.
    volumes.add("/full", {100 * kGB, 5 * kGB, "", true});
    start();
    const Gadget& gadget = *program->gadget();
    EXPECT_EQ(gadget.gaugeColors(), (GaugeColors{0x00FFFF, 0xFF0000}));
    // The hidden volume has no row, and the one past the limit is in the warning colour.
    ASSERT_EQ(face.rows.roots(), (std::vector<std::string>{"/", "/data", "/full"}));
    for (const RowModel& row : face.rows.shown) {
        SCOPED_TRACE(row.root);
        EXPECT_EQ(row.gaugeBack, 0x00FFFFu);
        EXPECT_EQ(row.gaugeFore, row.root == "/full" ? WarningLimits{}.color : 0xFF0000u);
    }
    // Textcolor=clRed reads as 0x0000FF, the file's order with red in the low byte.
    EXPECT_EQ(gadget.fontColor(), 0x0000FFu);
    EXPECT_EQ(gadget.backgroundColor(), 0xFF00000Fu);
    EXPECT_EQ(gadget.font(), (FontSpec{"DejaVu Serif", 12, {true, true, false, false}}));
    EXPECT_EQ(face.gadgetWindow.font, gadget.font());
    // The style read from Fontstyle=5 gives back the same code.
    EXPECT_EQ(fontStyleCode(gadget.font().styles), 5);
    EXPECT_EQ(gadget.warnings().percentUsed, 90);
    EXPECT_EQ(gadget.volumeChoice().hidden, std::set<std::string>{"/boot"});
    // The look is set before the rows are built.
    EXPECT_LT(at("text 255"), at("rows rebuild"));
    EXPECT_LT(at("font DejaVu Serif 12"), at("rows rebuild"));
}

TEST_F(ProgramTest, MalformedValuesTakeTheirDefaultsAndAreReportedTogether) {
    const Gadget* gadget = nullptr;
    // Maps each key to the gadget value it governs and tells whether that value is its default;
    // WarnColor is the last case and falls through to the final return.
    const auto defaultLook = [&](const char* key) {
        const std::string name = key;
        if (name == "GaugeForeColor")
            return gadget->gaugeColors().fore == setting::gaugeForeColor.fallback;
        if (name == "Textcolor")
            return gadget->fontColor() == setting::textColor.fallback;
        if (name == "BackgroundColor")
            return gadget->backgroundColor() == setting::backgroundColor.fallback;
        if (name == "Fontsize")
            return gadget->storedFont().points == setting::fontSize.fallback;
        if (name == "Fontstyle")
            return gadget->font().styles == FontStyles{};
        return gadget->warnings().color == setting::warnColor.fallback;
    };
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"GaugeForeColor", "clNoSuch"},
        {"Textcolor", "red"},
        {"BackgroundColor", "purple-ish"},
        {"Fontsize", "big"},
        {"Fontstyle", "1.5"},
        {"WarnColor", "reddish"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        face.log.lines.clear();
        face.rows.shown.clear();
        // The valid keys before and after the bad one show that reading goes on past it.
        const std::string text = std::string("[Settings]\nLeft=50\nGaugeBackColor=clLime\n") +
                                 c.key + "=" + c.value + "\nWarnPercentUsed=70\n";
        writeSettings(text);
        make(record);
        try {
            program->startUp();
            ADD_FAILURE() << "no error";
        } catch (const MalformedSettings& error) {
            EXPECT_EQ(std::string(error.what()), std::string(c.key) + " in " + settingsPath() +
                                                     ": '" + c.value +
                                                     "' is not a valid integer value.");
        }
        // The error is thrown only after the gadget is made and the window shown, so the gadget is
        // there to check.
        gadget = program->gadget();
        // That key has its default; the others, before and after it, are read.
        EXPECT_TRUE(defaultLook(c.key));
        EXPECT_EQ(gadget->gaugeColors().back, 0x00FF00u);
        EXPECT_EQ(gadget->warnings().percentUsed, 70);
        // Start-up went on: the rows, the stored place, the window shown, the place stored
        // from now on, and the file as it was.
        EXPECT_LT(at("rows rebuild"), at("place"));
        EXPECT_LT(at("place"), at("show"));
        EXPECT_LT(at("show"), face.log.lines.size());
        EXPECT_EQ(face.gadgetWindow.placement.left, 50);
        EXPECT_EQ(face.rows.roots(), (std::vector<std::string>{"/", "/data"}));
        EXPECT_EQ(face.rows.row("/").gaugeBack, 0x00FF00u);
        EXPECT_TRUE(gadget->storesPlacement());
        // The file is compared whole with what was written, so start-up neither fixes nor rewrites
        // the bad value.
        std::ifstream in(settingsPath());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
}

TEST_F(ProgramTest, EveryMalformedValueIsNamedInOneReport) {
    writeSettings("[Settings]\nWarnColor=clNoColour\nFontsize=12pt\nTextcolor=clRed\n"
                  "BackgroundColor=clNoSuch\n");
    make(record);
    try {
        program->startUp();
        ADD_FAILURE() << "no error";
    } catch (const MalformedSettings& error) {
        const std::string file = settingsPath();
        // One line per bad key, in this order rather than the file's; Textcolor=clRed is valid and
        // is left out.
        const std::vector<std::string> lines = {
            "BackgroundColor in " + file + ": 'clNoSuch' is not a valid integer value.",
            "Fontsize in " + file + ": '12pt' is not a valid integer value.",
            "WarnColor in " + file + ": 'clNoColour' is not a valid integer value."};
        EXPECT_EQ(error.lines(), lines);
        EXPECT_EQ(std::string(error.what()), lines[0] + "\n" + lines[1] + "\n" + lines[2]);
    }
    EXPECT_EQ(program->gadget()->fontColor(), 0x0000FFu);
    EXPECT_TRUE(face.log.has("show"));
}

// A height stored while fewer volumes were mounted would hide a row: the window takes the
// rows' height instead, and the file keeps what the user chose.
TEST_F(ProgramTest, AStoredHeightTooSmallForTheRowsIsRaisedToThem) {
    // With the fixture's two volumes this makes five rows: 5 × 50 = 250 pixels for the rows.
    for (const char* root : {"/media/a", "/media/b", "/media/c"})
        volumes.add(root, {10 * kGB, kGB, "", true});
    // A vertical frame of 20 + 5 = 25, so the least outer height is 250 + 25 = 275.
    face.gadgetWindow.frame = {1, 20, 1, 5};
    const struct {
        const char* settings;
        ScreenBox outer;
    } cases[] = {
        // Five rows of 50 need 250 and the frame 25.
        {"Left=100\nTop=200\nWidth=400\nHeight=234\n", {100, 200, 400, 275}},
        {"Left=100\nTop=200\nWidth=400\nHeight=434\n", {100, 200, 400, 434}},
        // Placed with its bottom on the work area's (which ends at 800), it keeps it there.
        {"Left=100\nTop=566\nWidth=400\nHeight=234\n", {100, 525, 400, 275}},
        {"Width=400\nHeight=234\n", {880, 525, 400, 275}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string text = std::string("[Settings]\n") + c.settings;
        writeSettings(text);
        // The fake works out the client size from the previous outer box, so each case starts from
        // the same design box.
        face.gadgetWindow.outer = {0, 0, 355, 62};
        start();
        EXPECT_EQ(face.gadgetWindow.minClientHeight, 250);
        EXPECT_EQ(face.gadgetWindow.outer, c.outer);
        std::ifstream in(settingsPath());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
}

// A place on a second screen is kept; one on a screen that is gone comes whole onto the
// nearest screen; either way start-up writes nothing, and the file keeps the place.
TEST_F(ProgramTest, AStoredPlaceIsKeptOnAnyScreenAndBroughtBackFromNone) {
    const ScreenArea primary{{0, 0, 1280, 800}, {0, 0, 1280, 800}};
    const ScreenArea second{{1280, 0, 1280, 800}, {1280, 0, 1280, 800}};
    const struct {
        const char* settings;
        ScreenLayout screens;
        ScreenBox outer;
    } cases[] = {
        {"Left=1500\nTop=300\n", {primary, second}, {1500, 300, 355, 100}},
        {"Left=1500\nTop=300\n", {primary}, {925, 300, 355, 100}},
        {"Left=2000\nTop=-500\n", {primary}, {925, 0, 355, 100}},
        {"Left=1200\nTop=-20\n", {primary}, {1200, -20, 355, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string text = std::string("[Settings]\n") + c.settings;
        writeSettings(text);
        face.gadgetWindow.layout = c.screens;
        face.gadgetWindow.outer = {0, 0, 355, 62};
        start();
        EXPECT_EQ(face.gadgetWindow.outer, c.outer);
        // Settling at the box it was put in counts as no change, so nothing is stored after it.
        program->gadget()->settled(face.gadgetWindow.outer);
        std::ifstream in(settingsPath());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
}

TEST_F(ProgramTest, PlaceSizeAndTransparencyRules) {
    const struct {
        const char* settings;
        std::optional<int> left, top, width, height;
        int opacity;
    } cases[] = {
        {"Left=100\nTop=-40\nHeight=0x12C\nWidth=201\nTransparency=128", 100, -40, 201, 300, 128},
        {"Left=0\nTop=0\nHeight=200\nWidth=abc\nTransparency=0", {}, {}, {}, {}, 255},
        // Beyond the primary screen's size: a place on another screen, or one to bring back.
        {"Left=1281\nTop=800\nTransparency=300", 1281, 800, {}, {}, 44},
        {"Left=1280\nTop=801\nTransparency=-5", 1280, 801, {}, {}, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        writeSettings(std::string("[Settings]\n") + c.settings + "\n");
        // Reset so a case that sets nothing cannot pass on the value an earlier case left.
        face.gadgetWindow.opacity = 255;
        start();
        const OuterPlacement& p = face.gadgetWindow.placement;
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(face.gadgetWindow.opacity, c.opacity);
        EXPECT_EQ(program->gadget()->opacity(), c.opacity);
    }
}

TEST_F(ProgramTest, StayOnTopIsRestoredOnlyFromOne) {
    for (const auto& [value, topmost] : std::vector<std::pair<std::string, bool>>{
             {"1", true}, {"0", false}, {"2", false}, {"yes", false}}) {
        SCOPED_TRACE(value);
        writeSettings("[Settings]\nStayOnTop=" + value + "\n");
        face.gadgetWindow.topmost = false;
        face.tray.stayOnTop = false;
        start();
        EXPECT_EQ(face.tray.stayOnTop, topmost);
        EXPECT_EQ(face.gadgetWindow.topmost, topmost);
        EXPECT_EQ(program->tray().stayOnTop(), topmost);
        if (topmost) {
            // Going on top is done after the window is shown.
            EXPECT_GT(at("on top"), at("show"));
        }
    }
    // Restoring writes nothing.
    EXPECT_EQ(platform::profileStore().readString(settingsPath(), "Settings", "StayOnTop", ""),
              "yes");
}

TEST_F(ProgramTest, ATickRefreshesTheRows) {
    start();
    face.log.lines.clear();
    // 200 kGB with 20 kGB free is 90 % used.
    volumes.facts["/data"].free = 20 * kGB;
    program->tick();
    // Only the row that changed is told.
    EXPECT_EQ(face.log.lines, std::vector<std::string>{"row /data 90"});

    // A drive that comes has the rows built anew.
    face.log.lines.clear();
    volumes.add("/media/usb", {16 * kGB, 12 * kGB, "", true});
    program->tick();
    EXPECT_EQ(face.log.lines.front(), "rows rebuild");
    EXPECT_EQ(face.rows.roots(), (std::vector<std::string>{"/", "/data", "/media/usb"}));
    // 16 kGB with 12 kGB free is 25 % used.
    EXPECT_EQ(face.rows.row("/media/usb").percent, 25);
}

// Each outcome of the check reaches the program as a posted call, on the face's thread.
TEST_F(ProgramTest, TheUpdateChecksOutcomes) {
    const struct {
        const char* name;
        std::string answer;
        bool fail;
        const char* showUpdate; // nullptr: not stored
        int posts;
        bool checked;
        bool notice;
    } cases[] = {
        {"no update", answerWithVersion("2.0"), false, nullptr, 1, true, false},
        {"update", answerWithVersion("2.1"), false, nullptr, 1, true, true},
        {"notifications off", answerWithVersion("2.1"), false, "0", 0, false, false},
        {"failed", "", true, nullptr, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed so HowMany counts from nothing in each case.
        std::remove((dir.path() + "/state.ini").c_str());
        if (c.showUpdate) {
            ASSERT_TRUE(platform::profileStore().writeString(dir.path() + "/state.ini", "Settings",
                                                             "ShowUpdate", c.showUpdate));
        }
        service.answer = c.answer;
        service.fail = c.fail;
        service.posts = 0;
        face.notice.clear();
        face.tray.updates = true;
        start();
        // The update item stays disabled until the check's outcome has been run on the face's
        // thread.
        EXPECT_FALSE(face.tray.updatesEnabled);
        program->startUpdateCheck();
        EXPECT_TRUE(program->checkStarted());
        ASSERT_TRUE(face.runPosted());
        EXPECT_TRUE(program->checkFinished());
        EXPECT_EQ(service.posts.load(), c.posts);
        EXPECT_TRUE(face.tray.updatesEnabled);
        EXPECT_EQ(face.tray.updates, c.checked);
        EXPECT_EQ(stateValue("HowMany"), "1");
        ASSERT_TRUE(program->updateState());
        if (c.notice)
            EXPECT_EQ(face.notice, (std::vector<std::string>{"Volumetta", "2.1",
                                                             "https://www.ombrane.example/d/",
                                                             homePageAddress(serviceHttpHost())}));
        else
            EXPECT_TRUE(face.notice.empty());
        // The menu writes through the check's state from now on.
        program->tray().toggleUpdateNotifications();
        EXPECT_EQ(face.tray.updates, !c.checked);
        EXPECT_EQ(stateValue("ShowUpdate"), c.checked ? "0" : "1");
        // Destroyed before the next case, so that case starts from its own program.
        program.reset();
    }
}

TEST_F(ProgramTest, TheCheckRunsOncePerRun) {
    service.answer = answerWithVersion("2.0");
    start();
    program->startUpdateCheck();
    // A second request in the same run sends nothing more.
    program->startUpdateCheck();
    ASSERT_TRUE(face.runPosted());
    program.reset();
    EXPECT_EQ(service.posts.load(), 1);
    // After the program is gone no posted call is left over.
    EXPECT_TRUE(face.calls.empty());
}

} // namespace
