/*
 * Holds the about window's behaviour without any widgets: AboutLogic turns window events into
 * calls on an AboutView and on its own LetterRain. Texts are looked up once, in open. rainFramed_
 * lets the rain restart only on the first framed size, and sliding_ blocks double clicks until
 * slideStep ends the slide. Pages open through the platform shell, and failures are logged rather
 * than raised. ReclickGuard keeps the popup menu's pause check on a counter that wraps.
 */
#include "about/aboutlogic.h"

#include "base/log.h"
#include "platform/shell.h"
#include "textlookup/textlookup.h"
#include "ui/programidentity.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// The error_code overload returns false for a missing or unreadable path instead of throwing.
bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string findLicenseFile(const std::string& exeFolder) {
    const std::filesystem::path folder(exeFolder);
    const std::filesystem::path beside = folder / "license.txt";
    if (isFile(beside))
        return beside.string();
    const std::filesystem::path installed =
        (folder / ".." / "share" / "doc" / "volumetta" / "license.txt").lexically_normal();
    if (isFile(installed))
        return installed.string();
    return {};
}

AboutLogic::AboutLogic(AboutView& view, const ProgramIdentity& identity,
                       const platform::Shell& shell, std::string makerHost, std::string exeFolder)
    : view_(view), identity_(identity), shell_(shell), makerHost_(std::move(makerHost)),
      exeFolder_(std::move(exeFolder)) {
    rain_.setLetters("omb");
}

void AboutLogic::open(int outerWidth, int outerHeight, int dpi) {
    std::string title = lookupText("About %s");
    // Replaces only the first "%s" in the translation.
    if (const auto at = title.find("%s"); at != std::string::npos)
        title.replace(at, 2, identity_.productName);
    view_.showTexts({title,
                     identity_.productName + " " + identity_.appVersion,
                     lookupText("OK"),
                     lookupText("Info"),
                     makerHost_,
                     "http://" + makerHost_ + "/",
                     {{InfoItem::Credits, lookupText("Acknowledgements...")},
                      {InfoItem::Uninstall, lookupText("How to uninstall...")},
                      {InfoItem::License, lookupText("License...")}}});
    // The surface is wiped before the rain starts, so no letters from a previous grid remain.
    view_.clearRain();
    rain_.setDpi(dpi);
    rain_.start(outerWidth, outerHeight);
    view_.runRain(true);
}

void AboutLogic::frameKnown(int outerWidth, int outerHeight, int clientWidth, int clientHeight) {
    if (rainFramed_ || (outerWidth == clientWidth && outerHeight == clientHeight))
        return;
    // Set before restarting, so later framed sizes keep this grid.
    rainFramed_ = true;
    view_.clearRain();
    rain_.start(outerWidth, outerHeight);
}

void AboutLogic::resized() {
    view_.clearRain();
    rain_.reseed();
}

void AboutLogic::dpiChanged(int dpi) {
    view_.clearRain();
    rain_.setDpi(dpi);
    rain_.reseed();
}

void AboutLogic::closing() {
    sliding_ = false;
    view_.runRain(false);
    view_.runSlide(false);
}

void AboutLogic::doubleClickIcon(bool left) {
    if (!left || sliding_)
        return;
    view_.showHiddenPicture(true);
    sliding_ = true;
    view_.runSlide(true);
}

// Example: a window of 446 and a panel of 350 put the panel's left edge at 48.
void AboutLogic::doubleClickPicture(bool left, int windowWidth, int panelWidth) {
    if (!left || sliding_)
        return;
    view_.showHiddenPicture(false);
    view_.placeMainPanel((windowWidth - panelWidth) / 2);
}

void AboutLogic::slideStep(int panelLeft, int windowWidth) {
    // The next position comes from the caller's current left edge; the logic keeps no position of
    // its own.
    const int left = panelLeft + kSlideStep;
    view_.placeMainPanel(left);
    if (windowWidth < left) {
        sliding_ = false;
        view_.runSlide(false);
    }
}

void AboutLogic::escape() {
    view_.closeWindow();
}

void AboutLogic::openHomePage() const {
    openPage("http://" + makerHost_ + "/");
}

void AboutLogic::choose(InfoItem item) const {
    switch (item) {
    case InfoItem::Credits:
        openPage("https://" + makerHost_ + "/blog/credits-and-acknowledgements/");
        return;
    case InfoItem::Uninstall:
        openPage("http://" + makerHost_ + "/blog/how-to-uninstall-ombrane-software/");
        return;
    case InfoItem::License:
        // The desktop's viewer for text files stands in for notepad.
        if (const std::string path = findLicenseFile(exeFolder_); !path.empty())
            openPage(path);
        else
            view_.showError(lookupText("License"), lookupText("File not found!"));
        return;
    }
}

void AboutLogic::openPage(const std::string& address) const {
    // A page the desktop cannot open is not the about window's business.
    try {
        shell_.open(address);
    } catch (const std::exception& e) {
        logging::warning("about", "could not open " + address + ": " + e.what());
    } catch (...) {
        logging::warning("about", "could not open " + address);
    }
}

// Unsigned subtraction stays correct across the wrap. A close at 4294967200 and a click at 50 give
// 146, which is not below kPause, so the menu opens.
bool ReclickGuard::letsOpen(std::uint32_t now) {
    if (armed_ && now - closedAt_ < kPause) {
        armed_ = false;
        return false;
    }
    return true;
}

// Arms the guard, so that only the next click within kPause is stopped.
void ReclickGuard::menuClosed(std::uint32_t now) {
    closedAt_ = now;
    armed_ = true;
}
