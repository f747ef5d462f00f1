/*
 * Decides what the update notice shows and does, leaving the drawing and timers to an
 * UpdateNoticeView. The notice is filled, shown once by slideIn, and taken away when the
 * one-second countdown reaches zero. A left press and release over the link opens the vetted
 * download address. closed_ blocks any later showing, shown_ decides whether the last tick shrinks
 * the notice, and linkPressed_ pairs a press with its release.
 */
#include "online/updatenoticelogic.h"

#include "base/log.h"
#include "online/updatecheck.h"
#include "platform/shell.h"
#include "settings/settingvalues.h"
#include "textlookup/textlookup.h"

#include <exception>
#include <utility>

UpdateNoticeLogic::UpdateNoticeLogic(UpdateNoticeView& view, const platform::Shell& shell,
                                     std::string productName, std::string serverVersion,
                                     std::string downloadUrl, std::string homePage)
    : view_(view), shell_(shell), productName_(std::move(productName)),
      serverVersion_(std::move(serverVersion)), downloadUrl_(std::move(downloadUrl)),
      homePage_(std::move(homePage)) {}

void UpdateNoticeLogic::fill() {
    view_.showTexts(lookupText("UPDATE AVAILABLE"),
                    lookupText("Click to download") + " " + productName_ + " " + serverVersion_);
    view_.setLinkColor(kWindowTextColor);
}

// Calls after the notice was shown or closed do nothing.
void UpdateNoticeLogic::slideIn() {
    if (closed_ || shown_)
        return;
    shown_ = true;
    view_.growIntoView();
}

// From 11, calls one to ten return true and the eleventh closes the notice and returns false;
// later calls return false and do nothing.
bool UpdateNoticeLogic::countDown() {
    if (closeCountdown_ == 0)
        return false;
    --closeCountdown_;
    if (closeCountdown_ != 0)
        return true;
    // Closed earlier by the user: the last step has nothing left to take away.
    if (!closed_) {
        closed_ = true;
        if (shown_)
            view_.shrinkAway();
    }
    return false;
}

void UpdateNoticeLogic::pointerOverLink(bool inside) {
    view_.setLinkColor(inside ? kLinkHoverColor : kWindowTextColor);
}

// A right press clears a pending left press.
void UpdateNoticeLogic::pressLink(bool left) {
    linkPressed_ = left;
}

void UpdateNoticeLogic::releaseLink(bool left, bool inside) {
    // The press must also have been made with the left button; only where the release happens is
    // checked.
    const bool click = linkPressed_ && left && inside;
    linkPressed_ = false;
    if (click)
        openDownload();
}

void UpdateNoticeLogic::openDownload() {
    try {
        // An empty vetted address, possible only with an empty home page, opens nothing. The
        // notice is dismissed whether or not the shell threw.
        if (const std::string address = downloadAddress(downloadUrl_, homePage_); !address.empty())
            shell_.open(address);
    } catch (const std::exception& e) {
        // Not worth a message; the notice closes all the same.
        logging::warning("update",
                         std::string("the download page could not be opened: ") + e.what());
    } catch (...) {
        logging::warning("update", "the download page could not be opened");
    }
    dismiss();
}

void UpdateNoticeLogic::dismiss() {
    closed_ = true;
    view_.hideNow();
}

// Leaves the view alone, since the window is already going.
void UpdateNoticeLogic::noteClosed() {
    closed_ = true;
}
