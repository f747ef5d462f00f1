#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Shell;
}

// What the update notice shows and does, without a window: the face draws the notice, runs
// its timers and forwards what the user does; this decides.
class UpdateNoticeView {
public:
    virtual ~UpdateNoticeView() = default;
    // `title` is the notice's title line and its window title; `link` the download link.
    virtual void showTexts(const std::string& title, const std::string& link) = 0;
    // Shows the notice growing from its centre outward, without taking the keyboard.
    virtual void growIntoView() = 0;
    // Shrinks the notice towards its centre, then hides it.
    virtual void shrinkAway() = 0;
    // Hides the notice at once.
    virtual void hideNow() = 0;
    // The link's text colour, in the settings file's colour layout.
    virtual void setLinkColor(std::uint32_t color) = 0;
};

// The notice names the published version, offers the download link and goes about eleven
// seconds after it was made. Going only hides it, and nothing shows it again.
class UpdateNoticeLogic {
public:
    // The close timer's ticks, one a second.
    static constexpr std::int64_t kCloseTicks = 11;
    static constexpr std::uint32_t kLinkHoverColor = 0xFF00001D;

    // `downloadUrl` comes from the network; the link opens it only as downloadAddress()
    // allows, else `homePage`.
    UpdateNoticeLogic(UpdateNoticeView& view, const platform::Shell& shell, std::string productName,
                      std::string serverVersion, std::string downloadUrl, std::string homePage);

    // Gives the view its texts and the link its resting colour.
    void fill();
    // The first showing is due; it never comes once the notice was closed.
    void slideIn();
    // One tick of the close timer; false once the countdown is over and the timer may stop.
    // The tick that brings it to 0 takes the notice away, however the user spent the time.
    bool countDown();
    // Whether the pointer is over the link, asked again and again while the notice lives.
    void pointerOverLink(bool inside);
    // A press of a mouse button on the link (`left` for the left one), and a release; a left
    // press and left release over the link is a click.
    void pressLink(bool left);
    void releaseLink(bool left, bool inside);
    // Opens the download (or the home page) and closes the notice.
    void openDownload();
    // The close button.
    void dismiss();
    // However the window was closed: nothing shows it again.
    void noteClosed();

    std::int64_t closeCountdown() const { return closeCountdown_; }
    bool isClosed() const { return closed_; }

private:
    UpdateNoticeView& view_;
    const platform::Shell& shell_;
    std::string productName_;
    std::string serverVersion_;
    std::string downloadUrl_;
    std::string homePage_;
    std::int64_t closeCountdown_ = kCloseTicks;
    bool shown_ = false;
    bool closed_ = false;
    bool linkPressed_ = false;
};
