// The about window's decisions through a face that records what it was told.

#include "about/aboutlogic.h"
#include "fixtures.h"
#include "ui/programidentity.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The host handed to AboutLogic: it is shown as the link text and is the host of every page
// address the tests expect.
const std::string kHost = "www.ombrane.example";

// Lasting state (texts, running flags, picture, panel position) is kept as plain fields. One-off
// calls (clearing the rain, errors, closing) are appended to told in order, so a test can compare
// the exact sequence.
struct RecordingView : public AboutView {
    AboutTexts texts;
    std::vector<std::string> told;
    bool rainRuns = false;
    bool slideRuns = false;
    bool pictureShown = false;
    int panelLeft = 0;

    void showTexts(const AboutTexts& t) override { texts = t; }
    void clearRain() override { told.push_back("clear rain"); }
    void runRain(bool run) override { rainRuns = run; }
    void runSlide(bool run) override { slideRuns = run; }
    void showHiddenPicture(bool shown) override { pictureShown = shown; }
    void placeMainPanel(int left) override { panelLeft = left; }
    void showError(const std::string& title, const std::string& text) override {
        told.push_back("error " + title + ": " + text);
    }
    void closeWindow() override { told.push_back("close"); }
};

// Supplies the product name and version from which the expected title "About Volumetta" and
// version line "Volumetta 2.0" are built.
ProgramIdentity identity() {
    ProgramIdentity identity;
    identity.productName = "Volumetta";
    identity.appVersion = "2.0";
    return identity;
}

// Members are built in declaration order, so logic comes last: view, who and shell exist before
// AboutLogic's constructor takes them. When another shell is passed in, the fixture's own shell is
// left unused.
struct About {
    explicit About(const std::string& exeFolder = "/nonexistent/bin",
                   const platform::Shell* with = nullptr)
        : logic(view, who, with ? *with : shell, kHost, exeFolder) {
        // Opens at 446 by 374 pixels at 96 dpi, then drops the "clear rain" that opening records,
        // so tests see only what follows.
        logic.open(446, 374, 96);
        view.told.clear();
    }
    RecordingView view;
    ProgramIdentity who = identity();
    fixtures::Shell shell;
    AboutLogic logic;
};

// A folder of the test's own, removed with everything in it.
struct TemporaryTree {
    // mkdtemp fills in the X's of the pattern in place and creates the folder, giving each case a
    // new, empty tree.
    TemporaryTree() {
        std::string pattern = (fs::temp_directory_path() / "aboutlogic-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~TemporaryTree() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Copying is forbidden so that only one object ever removes the folder.
    TemporaryTree(const TemporaryTree&) = delete;
    TemporaryTree& operator=(const TemporaryTree&) = delete;
    fs::path root;
};

} // namespace

// The menu must list Credits, Uninstall and License in that order, each with its own text.
TEST(AboutLogic, TextsAndTheInfoMenu) {
    About a;
    EXPECT_EQ(a.view.texts.title, "About Volumetta");
    EXPECT_EQ(a.view.texts.version, "Volumetta 2.0");
    EXPECT_EQ(a.view.texts.ok, "OK");
    EXPECT_EQ(a.view.texts.info, "Info");
    EXPECT_EQ(a.view.texts.link, kHost);
    EXPECT_EQ(a.view.texts.linkAddress, "http://" + kHost + "/");
    ASSERT_EQ(a.view.texts.menu.size(), 3u);
    EXPECT_EQ(a.view.texts.menu[0].item, InfoItem::Credits);
    EXPECT_EQ(a.view.texts.menu[0].text, "Acknowledgements...");
    EXPECT_EQ(a.view.texts.menu[1].item, InfoItem::Uninstall);
    EXPECT_EQ(a.view.texts.menu[1].text, "How to uninstall...");
    EXPECT_EQ(a.view.texts.menu[2].item, InfoItem::License);
    EXPECT_EQ(a.view.texts.menu[2].text, "License...");
}

// Built without the fixture so the "clear rain" of opening stays visible. The grid is 446/8 by
// 374/12, that is 55 by 31 cells.
TEST(AboutLogic, TheRainRunsFromTheStartUntilTheWindowCloses) {
    RecordingView view;
    const ProgramIdentity who = identity();
    fixtures::Shell shell;
    AboutLogic logic(view, who, shell, kHost, "");
    logic.open(446, 374, 96);
    EXPECT_EQ(view.told, std::vector<std::string>{"clear rain"});
    EXPECT_TRUE(view.rainRuns);
    EXPECT_EQ(logic.rain().letters(), "omb");
    EXPECT_EQ(logic.rain().matrixWidth(), 446 / 8);
    EXPECT_EQ(logic.rain().matrixHeight(), 374 / 12);

    // The slide is started before closing so the test also proves that closing stops it.
    logic.doubleClickIcon(true);
    logic.closing();
    EXPECT_FALSE(view.rainRuns);
    EXPECT_FALSE(view.slideRuns);
    EXPECT_FALSE(logic.isSliding());
}

// The letters and their cells scale with the screen as the window does, and the grid is the
// window's size over the scaled cell.
TEST(AboutLogic, TheRainIsScaledToTheScreen) {
    // At 192 dpi the 8 by 12 cell doubles to 16 by 24, giving a grid of 892/16 by 748/24, that is
    // 55 by 31.
    About a;
    // 446 by 374 design pixels at 192 dpi.
    a.logic.open(892, 748, 192);
    EXPECT_EQ(a.logic.rain().cellWidth(), 16);
    EXPECT_EQ(a.logic.rain().cellHeight(), 24);
    EXPECT_EQ(a.logic.rain().matrixWidth(), 892 / 16);
    EXPECT_EQ(a.logic.rain().matrixHeight(), 748 / 24);

    // On to a screen of 120 dpi: the drops are sown anew in its cells on the same window.
    a.view.told.clear();
    // At 120 dpi the cell is 10 by 15 (8*120/96 and 12*120/96), the grid 89 by 49, and there are
    // two drops per column: 178.
    a.logic.dpiChanged(120);
    EXPECT_EQ(a.view.told, std::vector<std::string>{"clear rain"});
    EXPECT_EQ(a.logic.rain().cellWidth(), 10);
    EXPECT_EQ(a.logic.rain().cellHeight(), 15);
    EXPECT_EQ(a.logic.rain().matrixWidth(), 892 / 10);
    EXPECT_EQ(a.logic.rain().matrixHeight(), 748 / 15);
    EXPECT_EQ(a.logic.rain().dropCount(), 2 * (892 / 10));
}

// The letter grid covers the outer window, frame included, though the frame comes only once
// the window is on screen; the grid taken from it stays.
TEST(AboutLogic, TheLetterGridIsTheOuterWindows) {
    About a;
    const int clientWidth = 446, clientHeight = 374;
    // An outer size equal to the client's means no frame, so nothing is reseeded and told stays
    // empty.
    a.logic.frameKnown(clientWidth, clientHeight, clientWidth, clientHeight);
    EXPECT_EQ(a.logic.rain().bitmapWidth(), clientWidth);
    EXPECT_TRUE(a.view.told.empty());

    // A frame of 4 pixels round a caption of 24, as a window manager might draw it.
    const int outerWidth = clientWidth + 8, outerHeight = clientHeight + 28;
    // The outer 454 by 402 gives a grid of 56 by 33 cells and 112 drops, and the step count starts
    // again from 0.
    a.logic.frameKnown(outerWidth, outerHeight, clientWidth, clientHeight);
    EXPECT_EQ(a.view.told, std::vector<std::string>{"clear rain"});
    EXPECT_EQ(a.logic.rain().bitmapWidth(), outerWidth);
    EXPECT_EQ(a.logic.rain().bitmapHeight(), outerHeight);
    EXPECT_EQ(a.logic.rain().matrixWidth(), outerWidth / 8);
    EXPECT_EQ(a.logic.rain().matrixHeight(), outerHeight / 12);
    EXPECT_EQ(a.logic.rain().dropCount(), 2 * (outerWidth / 8));
    EXPECT_EQ(a.logic.rain().stepCount(), 0);

    struct Blank : public RainSurface {
        void eraseCell(int, int) override {}
        void drawLetter(int, int, char, RainColor) override {}
    } surface;
    // After one step a larger frame and a resize reseed the rain again. The grid stays 56 by 33
    // and the step count stays 1, so the grid taken from the first frame is kept.
    a.logic.rain().step(surface);
    a.logic.frameKnown(outerWidth + 40, outerHeight + 40, clientWidth, clientHeight);
    a.logic.resized();
    EXPECT_EQ(a.view.told, (std::vector<std::string>{"clear rain", "clear rain"}));
    EXPECT_EQ(a.logic.rain().matrixWidth(), outerWidth / 8);
    EXPECT_EQ(a.logic.rain().matrixHeight(), outerHeight / 12);
    EXPECT_EQ(a.logic.rain().stepCount(), 1);
}

TEST(AboutLogic, TheIconSlidesThePanelAwayAndThePictureBringsItBack) {
    About a;
    const int windowWidth = 446, panelWidth = 350;
    const int left = 48;
    // A known start of 48 lets each step be checked as 5 pixels further.
    a.view.panelLeft = left;
    // Only a left double click counts.
    a.logic.doubleClickIcon(false);
    EXPECT_FALSE(a.view.pictureShown);
    EXPECT_FALSE(a.logic.isSliding());

    a.logic.doubleClickIcon(true);
    EXPECT_TRUE(a.view.pictureShown);
    EXPECT_TRUE(a.view.slideRuns);
    // While it slides, further double clicks on the icon or the picture change nothing.
    a.logic.doubleClickIcon(true);
    a.logic.doubleClickPicture(true, windowWidth, panelWidth);
    EXPECT_TRUE(a.view.pictureShown);
    EXPECT_EQ(a.view.panelLeft, left);

    int steps = 0;
    // The cap of 1000 ends the loop even if the slide never stops. From 48 the panel passes 446
    // after 80 steps, at 448, where the last step began at 443.
    while (a.view.slideRuns && steps < 1000) {
        a.logic.slideStep(a.view.panelLeft, windowWidth);
        ++steps;
        EXPECT_EQ(a.view.panelLeft, left + 5 * steps);
    }
    EXPECT_FALSE(a.logic.isSliding());
    EXPECT_GT(a.view.panelLeft, windowWidth);
    EXPECT_LE(a.view.panelLeft - 5, windowWidth);
    EXPECT_TRUE(a.view.pictureShown);

    // A non-left double click leaves the picture up. A left one hides it and puts the panel back
    // at (446 - 350) / 2 = 48.
    a.logic.doubleClickPicture(false, windowWidth, panelWidth);
    EXPECT_TRUE(a.view.pictureShown);
    a.logic.doubleClickPicture(true, windowWidth, panelWidth);
    EXPECT_FALSE(a.view.pictureShown);
    EXPECT_EQ(a.view.panelLeft, (windowWidth - panelWidth) / 2);
}

// The shell fixture records every address it was asked to open, in order. No page should make the
// view report anything.
TEST(AboutLogic, TheLinkAndTheMenuOpenTheMakersPages) {
    About a;
    a.logic.openHomePage();
    a.logic.choose(InfoItem::Credits);
    a.logic.choose(InfoItem::Uninstall);
    EXPECT_EQ(a.shell.opened,
              (std::vector<std::string>{
                  "http://www.ombrane.example/",
                  "https://www.ombrane.example/blog/credits-and-acknowledgements/",
                  "http://www.ombrane.example/blog/how-to-uninstall-ombrane-software/"}));
    EXPECT_TRUE(a.view.told.empty());
}

// Each page the shell cannot open becomes one log line with "about:", the address and the shell's
// reason, and the view is told nothing.
TEST(AboutLogic, APageTheDesktopCannotOpenIsOnlyLogged) {
    fixtures::LogLines log;
    fixtures::FailingShell failing;
    About a("/nonexistent/bin", &failing);
    a.logic.openHomePage();
    a.logic.choose(InfoItem::Credits);
    EXPECT_TRUE(a.view.told.empty());
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "about: could not open http://www.ombrane.example/: no browser",
                  "about: could not open "
                  "https://www.ombrane.example/blog/credits-and-acknowledgements/: no browser"}));
}

// The executable's folder is bin/ of a temporary tree: a build folder has the licence beside
// the program, an installation under share/doc/volumetta of bin/'s parent.
TEST(AboutLogic, TheLicenceIsShownOrSaidToBeMissing) {
    // For each of the two places, None leaves nothing there, File writes a file and Folder makes a
    // directory of that name. The cases expect the file beside the program to win, a directory
    // never to count, and "File not found!" under the title "License" when neither place holds a
    // file.
    enum Lay { None, File, Folder };
    const std::string beside = "bin/license.txt";
    const std::string installed = "share/doc/volumetta/license.txt";
    const struct {
        const char* name;
        Lay beside;
        Lay installed;
        const char* folderSuffix;
        std::string opened;
    } cases[] = {
        {"build folder", File, None, "", beside},
        {"build folder, named with separator", File, None, "/", beside},
        {"installed", None, File, "", installed},
        {"installed, named with separator", None, File, "/", installed},
        {"both: the build folder's own", File, File, "", beside},
        {"a folder of that name beside", Folder, File, "", installed},
        {"nothing there", None, None, "", ""},
        {"folders of that name", Folder, Folder, "", ""},
    };
    for (const auto& c : cases) {
        TemporaryTree tree;
        ASSERT_FALSE(tree.root.empty());
        fs::create_directories(tree.root / "bin");
        fs::create_directories(tree.root / "share/doc/volumetta");
        // Lays out the case's two places under the tree's root before the logic looks for them.
        for (const auto& [lay, path] : {std::pair{c.beside, beside}, {c.installed, installed}}) {
            if (lay == Folder)
                fs::create_directory(tree.root / path);
            else if (lay == File)
                std::ofstream(tree.root / path) << "MIT\n";
        }
        // A trailing separator on the folder name must lead to the same licence path.
        About a((tree.root / "bin").string() + c.folderSuffix);
        a.logic.choose(InfoItem::License);
        if (!c.opened.empty()) {
            EXPECT_EQ(a.shell.opened, std::vector<std::string>{(tree.root / c.opened).string()})
                << c.name;
            EXPECT_TRUE(a.view.told.empty()) << c.name;
        } else {
            EXPECT_TRUE(a.shell.opened.empty()) << c.name;
            EXPECT_EQ(a.view.told, std::vector<std::string>{"error License: File not found!"})
                << c.name;
        }
    }
}

// Escape closes the window outright, with no other call to the view.
TEST(AboutLogic, EscapeOnAButtonCloses) {
    About a;
    a.logic.escape();
    EXPECT_EQ(a.view.told, std::vector<std::string>{"close"});
}

// Times are 32-bit millisecond counts compared by unsigned difference: a click under 100 ms after
// the close is stopped. Across the wrap, 0x10 - 0xFFFFFFF0 is 32 ms, so it is stopped, while 0x60
// gives 112 ms and opens.
TEST(ReclickGuard, OnlyTheClickThatClosedTheMenuOpensNothing) {
    const struct {
        const char* name;
        std::uint32_t closedAt;
        std::uint32_t clickAt;
        bool opens;
    } cases[] = {
        {"the closing click itself", 1000, 1000, false},
        {"99 ms later", 1000, 1099, false},
        {"100 ms later", 1000, 1100, true},
        {"across the counter's wrap", 0xFFFFFFF0u, 0x10, false},
        {"long after the wrap", 0xFFFFFFF0u, 0x60, true},
    };
    for (const auto& c : cases) {
        ReclickGuard guard;
        // Before any menu has closed, every click opens.
        EXPECT_TRUE(guard.letsOpen(c.closedAt)) << c.name;
        guard.menuClosed(c.closedAt);
        EXPECT_EQ(guard.letsOpen(c.clickAt), c.opens) << c.name;
        // A stopped click is used up, so the next one opens.
        EXPECT_TRUE(guard.letsOpen(c.clickAt)) << c.name;
    }
    // forget clears the recorded close, so even a click at the very same time opens.
    ReclickGuard other;
    other.menuClosed(1000);
    other.forget();
    EXPECT_TRUE(other.letsOpen(1000));
}
