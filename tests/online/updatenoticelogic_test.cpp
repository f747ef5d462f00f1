// The update notice's decisions through a face that records what it was told.

#include "fixtures.h"
#include "online/updatenoticelogic.h"
#include "settings/settingvalues.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The page the shell is given instead of the notice's own address whenever that address is empty
// or is not http or https, as TheLinkOpensOnlyWebAddresses expects.
const std::string kHome = "http://www.ombrane.example/";

// Stores the last texts, every grow, shrink and hide call in the order made, and every link colour
// set, so a test can compare a whole history with one EXPECT_EQ.
struct RecordingView : public UpdateNoticeView {
    std::string title;
    std::string link;
    std::vector<std::string> told;
    std::vector<std::uint32_t> linkColors;

    void showTexts(const std::string& t, const std::string& l) override {
        title = t;
        link = l;
    }
    void growIntoView() override { told.push_back("grow"); }
    void shrinkAway() override { told.push_back("shrink"); }
    void hideNow() override { told.push_back("hide"); }
    void setLinkColor(std::uint32_t color) override { linkColors.push_back(color); }
};

// Runs fill and slideIn as a real showing would, so each test starts with one colour already set
// and "grow" already told. logic is declared after view and shell, so both are constructed before
// logic's constructor receives them; moving its declaration up would hand it unbuilt objects. With
// no shell given it uses its own fixture shell.
struct Notice {
    explicit Notice(const std::string& url = "https://www.ombrane.example/d/",
                    const platform::Shell* with = nullptr)
        : logic(view, with ? *with : shell, "Volumetta", "2.1 <b>beta</b>", url, kHome) {
        logic.fill();
        logic.slideIn();
    }
    // running keeps only the last countDown result, so it tells whether the most recent tick still
    // had time left.
    void tick(int times) {
        for (int i = 0; i < times; ++i)
            running = logic.countDown();
    }
    RecordingView view;
    fixtures::Shell shell;
    UpdateNoticeLogic logic;
    bool running = true;
};

} // namespace

TEST(UpdateNoticeLogic, NamesTheVersionAsItCameAndGrowsIntoViewOnce) {
    Notice n;
    EXPECT_EQ(n.view.title, "UPDATE AVAILABLE");
    EXPECT_EQ(n.view.link, "Click to download Volumetta 2.1 <b>beta</b>");
    EXPECT_EQ(n.view.linkColors, std::vector<std::uint32_t>{kWindowTextColor});
    // A second slideIn must not grow the notice again.
    n.logic.slideIn();
    EXPECT_EQ(n.view.told, std::vector<std::string>{"grow"});
}

TEST(UpdateNoticeLogic, TheEleventhTickTakesItAwayWhateverTheUserDoes) {
    Notice n;
    n.tick(5);
    // Pressing and hovering put nothing off.
    n.logic.pressLink(false);
    // A release after a press that was not a left press is no click: nothing opens and the
    // countdown goes on.
    n.logic.releaseLink(true, true);
    n.logic.pointerOverLink(true);
    n.tick(5);
    // After ten ticks one remains; the eleventh returns false and shrinks the notice.
    EXPECT_EQ(n.logic.closeCountdown(), 1);
    EXPECT_TRUE(n.running);
    EXPECT_EQ(n.view.told, std::vector<std::string>{"grow"});

    n.tick(1);
    EXPECT_FALSE(n.running);
    EXPECT_EQ(n.logic.closeCountdown(), 0);
    EXPECT_EQ(n.view.told, (std::vector<std::string>{"grow", "shrink"}));
    EXPECT_TRUE(n.shell.opened.empty());
    // A tick that still comes changes nothing.
    n.tick(1);
    EXPECT_EQ(n.logic.closeCountdown(), 0);
    EXPECT_EQ(n.view.told.size(), 2u);
}

TEST(UpdateNoticeLogic, ClosedEarlyItStaysClosed) {
    Notice n("");
    n.tick(3);
    n.logic.dismiss();
    EXPECT_EQ(n.view.told, (std::vector<std::string>{"grow", "hide"}));
    // The countdown runs on to its end, and the end shows and hides nothing.
    n.tick(7);
    // Three ticks plus seven make ten, still running; the eleventh ends the countdown just as it
    // would without dismiss.
    EXPECT_TRUE(n.running);
    n.tick(1);
    EXPECT_FALSE(n.running);
    n.logic.slideIn();
    EXPECT_EQ(n.view.told, (std::vector<std::string>{"grow", "hide"}));
    EXPECT_TRUE(n.shell.opened.empty());
}

TEST(UpdateNoticeLogic, ClosedBeforeItsFirstShowingItNeverShows) {
    RecordingView view;
    fixtures::Shell shell;
    UpdateNoticeLogic logic(view, shell, "Volumetta", "2.1", "", kHome);
    logic.fill();
    // noteClosed comes before the first slideIn, so neither that slideIn nor the eleven ticks that
    // end the countdown tell the view anything.
    logic.noteClosed();
    logic.slideIn();
    for (int i = 0; i < 11; ++i)
        logic.countDown();
    EXPECT_TRUE(view.told.empty());
}

// Addresses with http or https are opened as given, the host-and-port form included; the empty
// one, a file address, a bare path and a script address fall back to kHome. Either way a click
// hides the notice and marks it closed.
TEST(UpdateNoticeLogic, TheLinkOpensOnlyWebAddresses) {
    const struct {
        std::string url;
        std::string opened;
    } cases[] = {
        {"https://127.0.0.1:8443/download/volumetta/",
         "https://127.0.0.1:8443/download/volumetta/"},
        {"http://h.example/d", "http://h.example/d"},
        {"", kHome},
        {"file:///etc/passwd", kHome},
        {"/usr/bin/xterm", kHome},
        {"javascript:alert(1)", kHome},
    };
    for (const auto& c : cases) {
        Notice n(c.url);
        n.logic.pressLink(true);
        n.logic.releaseLink(true, true);
        EXPECT_EQ(n.shell.opened, std::vector<std::string>{c.opened}) << c.url;
        EXPECT_EQ(n.view.told, (std::vector<std::string>{"grow", "hide"})) << c.url;
        EXPECT_TRUE(n.logic.isClosed());
    }
}

TEST(UpdateNoticeLogic, OnlyALeftPressAndReleaseOnTheLinkIsAClick) {
    // Each row breaks exactly one of the three click conditions: left press, left release, release
    // inside the link.
    const struct {
        bool pressLeft;
        bool releaseLeft;
        bool inside;
    } misses[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& m : misses) {
        Notice n;
        n.logic.pressLink(m.pressLeft);
        n.logic.releaseLink(m.releaseLeft, m.inside);
        // The press is used up by its release.
        n.logic.releaseLink(true, true);
        EXPECT_TRUE(n.shell.opened.empty());
        EXPECT_FALSE(n.logic.isClosed());
    }
}

TEST(UpdateNoticeLogic, AShellThatFailsIsLoggedAndTheNoticeClosesAllTheSame) {
    fixtures::LogLines log;
    fixtures::FailingShell failing;
    Notice n("https://www.ombrane.example/d/", &failing);
    // openDownload is called straight, without a click; the shell's failure still hides the notice
    // and leaves exactly one logged line.
    n.logic.openDownload();
    EXPECT_EQ(n.view.told, (std::vector<std::string>{"grow", "hide"}));
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "update: the download page could not be opened: no browser"});
}

TEST(UpdateNoticeLogic, TheLinkColourFollowsThePointer) {
    Notice n;
    n.logic.pointerOverLink(true);
    n.logic.pointerOverLink(false);
    // Without this the colour sequence below could pass with the colour never changing.
    EXPECT_NE(UpdateNoticeLogic::kLinkHoverColor, kWindowTextColor);
    EXPECT_EQ(n.view.linkColors,
              (std::vector<std::uint32_t>{kWindowTextColor, UpdateNoticeLogic::kLinkHoverColor,
                                          kWindowTextColor}));
}
