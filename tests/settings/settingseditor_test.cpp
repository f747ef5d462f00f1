/*
 * Drives SettingsEditor against fakes, with no window on screen. FakeSettingsView answers the
 * editor's dialogs from queues and records what it is told to show. FakeGadget keeps the look it
 * is given, StartRecord and AutostartRecord stand in for the shell and the session's autostart
 * entry, and SettingsFolder provides a real settings file in a temporary folder. Each test calls
 * editor commands and then checks three places: the gadget, the view's records and the file's
 * text. The view, the gadget and the shell append to one shared journal, so the reset tests can
 * check the order in which the program is ended and restarted.
 */
#include "base/log.h"
#include "fixtures.h"
#include "settings/settingseditor.h"
#include "settings/settingsfakes.h"

#include <deque>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Part = SettingsEditor::ColorPart;

// The settings window as the editor sees it: it answers the dialogs with what a test queued
// (cancelling when nothing is queued) and records what it was told to show.
struct FakeSettingsView : public SettingsView {
    // Records the colour the dialog was opened with, so a test can check the editor offers the
    // current value. It returns the next queued answer, or no colour (a cancel) when the queue is
    // empty.
    std::optional<std::uint32_t> askColor(std::uint32_t initial) override {
        colorsAsked.push_back(initial);
        return next(colorAnswers);
    }
    std::optional<TextLook> askFont(const TextLook& initial) override {
        fontsAsked.push_back(initial);
        return next(fontAnswers);
    }
    // The question is recorded as "caption: question", which is how the reset tests match
    // "Confirm: Restart Application?". Every question gets the same answer, held in `yes`, which
    // starts false.
    bool askYesNo(const std::string& caption, const std::string& question) override {
        questions.push_back(caption + ": " + question);
        return yes;
    }
    void showTransparencyPosition(int position) override { positions.push_back(position); }
    void showWarningLimits(int percentUsed, int freeMB) override {
        shownLimits = {percentUsed, freeMB};
    }
    void showAutostart(bool on) override { autostartTicks.push_back(on); }
    void openVolumeList() override { ++volumeListsOpened; }
    // These two go into the shared journal rather than into lists of their own, so their order
    // relative to the gadget's "program ending" and the shell's "start" lines can be checked.
    void processPendingEvents() override { journal.push_back("pending events"); }
    void endProgram() override { journal.push_back("end"); }
    void showWriteFailure(const std::string& message) override { failures.push_back(message); }

    // Answers are used first in, first out. A queued nullopt also cancels, so a test can put a
    // cancel between accepted answers.
    template <class T> static std::optional<T> next(std::deque<std::optional<T>>& answers) {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<std::uint32_t>> colorAnswers;
    std::deque<std::optional<TextLook>> fontAnswers;
    bool yes = false;
    std::vector<std::uint32_t> colorsAsked;
    std::vector<TextLook> fontsAsked;
    std::vector<std::string> questions;
    std::vector<int> positions;
    std::optional<std::pair<int, int>> shownLimits;
    std::vector<bool> autostartTicks;
    int volumeListsOpened = 0;
    std::vector<std::string> failures;
    // Bound to a vector owned outside the view; in the fixture it is the gadget's journal, so that
    // vector must outlive the view.
    std::vector<std::string>& journal;

    explicit FakeSettingsView(std::vector<std::string>& events) : journal(events) {}
};

// Notes the program started, and whether the settings file was still there then.
struct StartRecord : public platform::Shell {
    // The settings file is checked at the moment of the start, so the journal line shows whether a
    // reset deleted the file before it started the new copy.
    StartRecord(std::vector<std::string>& events, fs::path file)
        : journal(events), settingsFile(std::move(file)) {}
    void open(const std::string&) const override {}
    bool startProgram(const std::string& path) const override {
        journal.push_back("start " + path +
                          (fs::exists(settingsFile) ? " (file still there)" : ""));
        // startWorks lets a test make the restart fail, so that the logging of the failure can be
        // checked.
        return startWorks;
    }
    std::vector<std::string>& journal;
    fs::path settingsFile;
    bool startWorks = true;
};

struct SettingsEditorTest : public ::testing::Test {
    // Members are initialised in declaration order. Folder comes first so that dir and settings
    // can bind to its members. Gadget comes before shell and view, which take its journal. Editor
    // comes last because it takes all the others.
    SettingsEditorTest()
        : dir(folder.dir), settings(folder.settings), files(dir.string()),
          shell(gadget.journal, folder.file()), view(gadget.journal),
          editor(gadget, settings, files, shell, autostart, view) {}

    void store(const std::string& text) const { folder.store(text); }
    std::string stored() const { return folder.stored(); }

    SettingsFolder folder;
    const fs::path& dir;
    Settings& settings;
    fixtures::Volumes volumes;
    FakeGadget gadget{volumes};
    fixtures::ExecutableIn files;
    StartRecord shell;
    AutostartRecord autostart;
    FakeSettingsView view;
    SettingsEditor editor;
};

TEST_F(SettingsEditorTest, EachColourAsksWithItsCurrentValueShowsTheChoiceAndWritesItsKey) {
    // Gives the warning colour a known value so the Warning row has a known current value; the
    // other rows expect the starting values that the gadget and its gauge colours hold.
    gadget.limits.color = 0x0000FF;
    const struct {
        Part part;
        std::uint32_t current;
        const char* written;
        std::uint32_t (*shown)(const FakeGadget&);
    } cases[] = {
        {Part::Background, 0xFF00000F, "BackgroundColor=clLime",
         [](const FakeGadget& g) { return g.background; }},
        {Part::GaugeBack, 16777215, "GaugeBackColor=clLime",
         [](const FakeGadget& g) { return g.gauges.back; }},
        {Part::GaugeFore, 10708548, "GaugeForeColor=clLime",
         [](const FakeGadget& g) { return g.gauges.fore; }},
        {Part::Warning, 0x0000FF, "WarnColor=clLime",
         [](const FakeGadget& g) { return g.limits.color; }},
    };
    // The file is removed at the start of each row so the text check sees only that row's key.
    // `before` snapshots the gadget so the closing loop can prove the other three colours were
    // untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        fs::remove(dir / "settings.ini");
        const FakeGadget before = gadget;

        // Cancelled: nothing shown, nothing written.
        editor.editColor(c.part);
        // With nothing queued the dialog cancels, but it was still opened on the current colour.
        EXPECT_EQ(view.colorsAsked.back(), c.current);
        EXPECT_EQ(c.shown(gadget), c.current);
        EXPECT_FALSE(fs::exists(dir / "settings.ini"));

        // For every part, 0x00FF00 is expected in the file as clLime, under that part's own key.
        view.colorAnswers.push_back(0x00FF00);
        editor.editColor(c.part);
        EXPECT_EQ(view.colorsAsked.back(), c.current);
        EXPECT_EQ(c.shown(gadget), 0x00FF00u);
        EXPECT_EQ(stored(), std::string("[Settings]\n") + c.written + "\n");
        // The other colours are left as they were.
        for (const auto& other : cases) {
            if (other.part != c.part) {
                EXPECT_EQ(other.shown(gadget), other.shown(before));
            }
        }
    }
}

TEST_F(SettingsEditorTest, TheFontIsShownAndWritesFourKeysInOrder) {
    // Bold, italic and underline are on and strike-out is off. The file must get the four keys in
    // the order Textcolor, Fontname, Fontsize, Fontstyle, and these three flags give Fontstyle=7.
    view.fontAnswers.push_back(TextLook{{"DejaVu Sans", 12, {true, true, true, false}}, 0x0000FF});
    editor.editFont();
    ASSERT_EQ(view.fontsAsked.size(), 1u);
    // The first dialog starts from the gadget's starting look: Tahoma at size 0 with colour
    // 0xFF000008, as FakeGadget holds it.
    EXPECT_EQ(view.fontsAsked[0], (TextLook{{"Tahoma", 0, {}}, 0xFF000008}));
    EXPECT_EQ(stored(), "[Settings]\nTextcolor=clRed\nFontname=DejaVu Sans\nFontsize=12\n"
                        "Fontstyle=7\n");
    EXPECT_EQ(gadget.textFont, (FontSpec{"DejaVu Sans", 12, {true, true, true, false}}));
    EXPECT_EQ(gadget.textColor, 0x0000FFu);

    // Strike-out has no bit of its own; the gadget still shows it.
    view.fontAnswers.push_back(TextLook{{"Tahoma", 9, {false, false, false, true}}, 0});
    editor.editFont();
    // The second dialog opens on DejaVu Sans, which shows the editor offers what the gadget holds
    // now.
    EXPECT_EQ(view.fontsAsked[1].font.family, "DejaVu Sans");
    EXPECT_EQ(stored(), "[Settings]\nTextcolor=clBlack\nFontname=Tahoma\nFontsize=9\n"
                        "Fontstyle=0\n");
    EXPECT_TRUE(gadget.textFont.styles.strikeOut);

    // Cancelled: nothing changes.
    editor.editFont();
    EXPECT_EQ(view.fontsAsked.size(), 3u);
    EXPECT_EQ(gadget.textFont.family, "Tahoma");
    EXPECT_EQ(stored(), "[Settings]\nTextcolor=clBlack\nFontname=Tahoma\nFontsize=9\n"
                        "Fontstyle=0\n");
}

TEST_F(SettingsEditorTest, EverySliderPositionShowsAndWritesItsStep) {
    // The opacity for each of the nine slider positions 0 to 8; position 0 is fully opaque at 255.
    const int steps[] = {255, 230, 204, 178, 153, 128, 102, 76, 51};
    for (int position = 0; position < 9; ++position) {
        editor.setTransparencyPosition(position);
        EXPECT_EQ(gadget.opacity, steps[position]);
        // settings.read goes through the file, so this checks the write as well as the gadget.
        EXPECT_EQ(settings.read(setting::transparency), steps[position]);
    }
}

TEST_F(SettingsEditorTest, OpeningFollowsTheStoredTransparency) {
    // Each row gives the Transparency text in the file (nullptr for no file), the slider position
    // open() should show (none when nothing is shown), the file text expected afterwards, and the
    // gadget's opacity. A missing value or 0 shows no position and leaves the gadget at 255. A
    // step shows its position. A value between steps shows the nearest step's position and writes
    // that step, though 250, whose nearest step is position 0, keeps its text. Opacity follows the
    // stored number, so 200 gives opacity 200 while 204 is written.
    const struct {
        const char* stored;
        std::optional<int> position;
        const char* afterwards;
        int opacity;
    } cases[] = {
        {nullptr, std::nullopt, nullptr, 255},
        {"0", std::nullopt, "0", 255},
        {"255", 0, "255", 255},
        {"128", 5, "128", 128},
        // Hand-edited values that are no step: the nearest step is written, the value shown.
        {"200", 2, "204", 200},
        {"5", 8, "51", 5},
        {"250", 0, "250", 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        fs::remove(dir / "settings.ini");
        if (c.stored)
            store(std::string("[Settings]\nTransparency=") + c.stored + "\n");
        // Opacity and the recorded positions are reset for each row so that a row sees only what
        // its own open() did.
        gadget.opacity = 255;
        view.positions.clear();
        editor.open();
        // An empty vector means open() did not set the slider at all.
        EXPECT_EQ(view.positions, c.position ? std::vector<int>{*c.position} : std::vector<int>{});
        EXPECT_EQ(stored(), c.afterwards
                                ? std::string("[Settings]\nTransparency=") + c.afterwards + "\n"
                                : std::string());
        EXPECT_EQ(gadget.opacity, c.opacity);
    }
}

TEST_F(SettingsEditorTest, OpeningShowsTheLimitsAndTheAutostartAsTheyAre) {
    // The limits are percent used, free MB and colour, in that order, as the field checks in the
    // next test show.
    gadget.limits = {80, 0, 0x0000FF};
    autostart.on = true;
    // Opening only shows the current state. Nothing is written, so the file is not created.
    editor.open();
    EXPECT_EQ(view.shownLimits, (std::pair{80, 0}));
    EXPECT_EQ(view.autostartTicks, std::vector<bool>{true});
    EXPECT_FALSE(fs::exists(dir / "settings.ini"));

    // What the boxes cannot hold is shown at their ends.
    gadget.limits = {150, std::int64_t{1} << 40, 0x0000FF};
    editor.open();
    EXPECT_EQ(view.shownLimits, (std::pair{kMostWarnPercentUsed, kMostWarnFreeMB}));
    gadget.limits = {-3, -1, 0x0000FF};
    editor.open();
    EXPECT_EQ(view.shownLimits, (std::pair{0, 0}));
}

TEST_F(SettingsEditorTest, WarningLimitsAreShownThenWrittenEachToItsKey) {
    gadget.limits = {80, 0, 0x00FF00};
    // Each limit is set on the gadget and written under its own key. The warning colour, which
    // neither command touches, stays as it was.
    editor.setWarnPercentUsed(40);
    EXPECT_EQ(gadget.limits.percentUsed, 40);
    EXPECT_EQ(stored(), "[Settings]\nWarnPercentUsed=40\n");
    editor.setWarnFreeMB(1);
    // Written again after WarnFreeMB, WarnPercentUsed keeps its first place in the file.
    editor.setWarnPercentUsed(0);
    EXPECT_EQ(gadget.limits.percentUsed, 0);
    EXPECT_EQ(gadget.limits.freeMB, 1);
    EXPECT_EQ(gadget.limits.color, 0x00FF00u);
    EXPECT_EQ(stored(), "[Settings]\nWarnPercentUsed=0\nWarnFreeMB=1\n");
}

// Two settings windows open at once: each shows what the other wrote, and tells its own
// window nothing of its own writes.
TEST_F(SettingsEditorTest, TheSliderAndTheLimitsFollowAnotherWindowsWrites) {
    // otherView is declared outside the block so that it outlives the second editor, which holds a
    // reference to it.
    std::vector<std::string> otherEvents;
    FakeSettingsView otherView(otherEvents);
    {
        SettingsEditor other(gadget, settings, files, shell, autostart, otherView);
        other.setTransparencyPosition(3);
        // The other editor's slider write reaches this editor's view; the writer's own view is
        // told nothing.
        EXPECT_EQ(view.positions, std::vector<int>{3});
        EXPECT_TRUE(otherView.positions.empty());
        other.setWarnPercentUsed(90);
        other.setWarnFreeMB(512);
        EXPECT_EQ(view.shownLimits, (std::pair<int, int>{90, 512}));
        EXPECT_EQ(otherView.shownLimits, std::nullopt);

        editor.setTransparencyPosition(5);
        EXPECT_EQ(otherView.positions, std::vector<int>{5});
        EXPECT_EQ(view.positions, std::vector<int>{3});
    }
    // A window that went hears nothing more.
    editor.setTransparencyPosition(6);
    EXPECT_EQ(otherView.positions, std::vector<int>{5});
}

TEST_F(SettingsEditorTest, TheAutostartTickChangesTheSessionsEntryAndAFailureShowsWhatIsSo) {
    // A successful change passes the executable path to the autostart entry and leaves the tick
    // alone.
    editor.setAutostart(true);
    EXPECT_TRUE(autostart.on);
    EXPECT_EQ(autostart.started, files.executablePath());
    editor.setAutostart(false);
    EXPECT_FALSE(autostart.on);
    EXPECT_TRUE(view.autostartTicks.empty());

    // When the entry cannot be changed, the error propagates and the tick is set to what the entry
    // really is: still off after a failed enable, still on after a failed disable.
    autostart.failing = true;
    EXPECT_THROW(editor.setAutostart(true), platform::SystemError);
    EXPECT_EQ(view.autostartTicks, std::vector<bool>{false});
    autostart.on = true;
    EXPECT_THROW(editor.setAutostart(false), platform::SystemError);
    EXPECT_EQ(view.autostartTicks, (std::vector<bool>{false, true}));
    // Nothing of it goes to the settings file.
    EXPECT_FALSE(fs::exists(dir / "settings.ini"));
}

TEST_F(SettingsEditorTest, VolumesOpensTheList) {
    // Each call opens the list, so two calls give two openings.
    editor.editVolumes();
    editor.editVolumes();
    EXPECT_EQ(view.volumeListsOpened, 2);
}

TEST_F(SettingsEditorTest, ResetAnsweredNoChangesNothing) {
    store("[Settings]\nTransparency=128\n");
    // The view's answer defaults to no. The file keeps its text, and nothing is ended, started or
    // processed, so the journal stays empty.
    editor.resetToDefaults();
    EXPECT_EQ(view.questions, std::vector<std::string>{"Confirm: Restart Application?"});
    EXPECT_EQ(stored(), "[Settings]\nTransparency=128\n");
    EXPECT_TRUE(gadget.journal.empty());
}

TEST_F(SettingsEditorTest, ResetAnsweredYesDeletesTheFileRestartsAndEnds) {
    store("[Settings]\nTransparency=128\n");
    view.yes = true;
    // The journal order shows the gadget is told the program is ending, pending events are
    // processed, the new copy is started, and only then does this copy end. The start line lacks
    // "(file still there)", so the file was gone before the start.
    editor.resetToDefaults();
    EXPECT_EQ(view.questions, std::vector<std::string>{"Confirm: Restart Application?"});
    EXPECT_FALSE(fs::exists(dir / "settings.ini"));
    EXPECT_EQ(gadget.journal, (std::vector<std::string>{"program ending", "pending events",
                                                        "start " + files.executablePath(), "end"}));
}

TEST_F(SettingsEditorTest, ResetEndsThisCopyAlsoWhenDeletingOrStartingFails) {
    // The sink captures log lines for this test and is cleared before any assertion, because an
    // ASSERT that returns early would otherwise leave the sink writing into the destroyed
    // `logged`.
    std::vector<std::string> logged;
    logging::setSink([&](std::string_view category, std::string_view message) {
        logged.push_back(std::string(category) + ": " + std::string(message));
    });
    view.yes = true;
    shell.startWorks = false;
    // Both steps fail here, since the file was never written and the start reports failure, yet
    // the copy still ends and exactly two lines are logged.
    editor.resetToDefaults(); // there is no file to delete
    logging::setSink({});
    EXPECT_EQ(gadget.journal.back(), "end");
    ASSERT_EQ(logged.size(), 2u);
    // rfind at 0 checks only the start of the line, because the message goes on past the path.
    EXPECT_EQ(logged[0].rfind("settings: could not delete " + (dir / "settings.ini").string(), 0),
              0u);
    EXPECT_EQ(logged[1],
              "settings: could not start " + files.executablePath() + " again after the reset");
}

TEST_F(SettingsEditorTest, AFailedWriteIsToldOnceAndEveryChangeStaysInForce) {
    // The folder under this settings file does not exist, so every write from `failing` fails. It
    // shares the gadget and the view with the fixture's editor.
    UnwritableSettings broken(dir);
    SettingsEditor failing(gadget, broken.settings, files, shell, autostart, view);
    failing.open();
    // Opening shows the gadget's limits and writes nothing, so no failure is reported yet.
    ASSERT_EQ(view.shownLimits, (std::pair{0, 0}));

    // "95" typed into the percentage: the "9" fails and is told, the "5" goes on and the
    // gadget warns at what the box shows.
    failing.setWarnPercentUsed(9);
    failing.setWarnPercentUsed(95);
    EXPECT_EQ(gadget.limits.percentUsed, 95);
    EXPECT_EQ(view.shownLimits, (std::pair{0, 0})) << "the box was not set back";
    view.colorAnswers.push_back(0x00FF00);
    failing.editColor(Part::Background);
    EXPECT_EQ(gadget.background, 0x00FF00u);
    failing.setTransparencyPosition(5);
    EXPECT_EQ(gadget.opacity, 128);
    EXPECT_EQ(view.positions, std::vector<int>{}) << "the slider was not set back";
    failing.setWarnFreeMB(500);
    EXPECT_EQ(gadget.limits.freeMB, 500);
    view.fontAnswers.push_back(TextLook{{"DejaVu Sans", 12, {}}, 0x0000FF});
    failing.editFont();
    EXPECT_EQ(gadget.textFont.family, "DejaVu Sans");
    EXPECT_EQ(gadget.textColor, 0x0000FFu);

    // Every change above failed to write, yet the view was told only once, and the gadget kept
    // each change.
    EXPECT_EQ(view.failures,
              std::vector<std::string>{"Unable to write to " + broken.ini.fileName()});
}

} // namespace
