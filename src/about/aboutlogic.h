#pragma once

#include "about/letterrain.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProgramIdentity;

namespace platform {
class Shell;
}

// The pages of the about window's info menu, in the menu's order.
enum class InfoItem { Credits, Uninstall, License };

struct InfoMenuItem {
    InfoItem item;
    std::string text;
};

struct AboutTexts {
    std::string title;
    std::string version;
    std::string ok;
    std::string info;
    // The maker's host, shown as the link, and the address the link opens.
    std::string link;
    std::string linkAddress;
    std::vector<InfoMenuItem> menu;
};

// The licence text of the running program: "license.txt" beside the executable in
// `exeFolder` (a build folder, and on Windows, where it is installed there too), else where a
// Linux installation keeps it, share/doc/volumetta under the executable folder's parent (/usr
// for /usr/bin). Empty when neither is a file.
std::string findLicenseFile(const std::string& exeFolder);

// What the about window shows and does, without a window.
class AboutView {
public:
    virtual ~AboutView() = default;
    virtual void showTexts(const AboutTexts& texts) = 0;
    // Wipes the surface the rain draws on to the black background.
    virtual void clearRain() = 0;
    // Starts or stops the timers: a rain step every AboutLogic::kRainInterval ms, a slide step
    // every AboutLogic::kSlideInterval ms.
    virtual void runRain(bool run) = 0;
    virtual void runSlide(bool run) = 0;
    virtual void showHiddenPicture(bool shown) = 0;
    // The central panel's left edge, in the window's pixels; it keeps its height.
    virtual void placeMainPanel(int left) = 0;
    // A message box with an error sign and an OK button.
    virtual void showError(const std::string& title, const std::string& text) = 0;
    virtual void closeWindow() = 0;
};

// The about window: product and version, the maker's pages, a rain of letters on the black
// background, and a picture under the central panel that a double click on the icon reveals.
class AboutLogic {
public:
    static constexpr int kRainInterval = 50;
    static constexpr int kSlideInterval = 5;
    static constexpr int kSlideStep = 5;

    // `makerHost` names the maker's web site for the link and the pages.
    AboutLogic(AboutView& view, const ProgramIdentity& identity, const platform::Shell& shell,
               std::string makerHost, std::string exeFolder);

    // Gives the view its texts and starts the rain on a grid of the window's outer size, in
    // cells scaled to the screen's `dpi`.
    void open(int outerWidth, int outerHeight, int dpi);
    // The window's outer size as the window manager framed it, and its client size. The letter
    // grid is the outer window's, frame included, but the frame comes only once the window is
    // on screen: the first outer size that differs from the client size starts the rain
    // afresh on that grid. Later sizes keep it.
    void frameKnown(int outerWidth, int outerHeight, int clientWidth, int clientHeight);
    // The window changed size: the drops are sown anew on the grid they have.
    void resized();
    // The window went to a screen of another resolution: the drops are sown anew in cells of
    // that screen's size.
    void dpiChanged(int dpi);
    // The window goes: the rain and the slide stop.
    void closing();

    // A double click on the icon slides the central panel away to the right and shows the
    // picture under it; one on the picture brings the panel back to the middle at once.
    // Neither does anything while the panel slides.
    void doubleClickIcon(bool left);
    void doubleClickPicture(bool left, int windowWidth, int panelWidth);
    // One step of the slide; it ends once the panel's left edge is past the window's width.
    void slideStep(int panelLeft, int windowWidth);
    bool isSliding() const { return sliding_; }

    // Escape on OK, Info or the link.
    void escape();
    void openHomePage() const;
    void choose(InfoItem item) const;

    LetterRain& rain() { return rain_; }
    const LetterRain& rain() const { return rain_; }

private:
    void openPage(const std::string& address) const;

    AboutView& view_;
    const ProgramIdentity& identity_;
    const platform::Shell& shell_;
    std::string makerHost_;
    std::string exeFolder_;
    LetterRain rain_;
    bool rainFramed_ = false;
    bool sliding_ = false;
};

// A click on the button that opened a popup menu, within kPause of that menu closing, opens
// nothing: it is the very click that closed the menu. Times are milliseconds of a counter
// that wraps round.
class ReclickGuard {
public:
    static constexpr std::uint32_t kPause = 100;

    // Whether a click at `now` opens the menu. A click it stops is used up: the next opens.
    bool letsOpen(std::uint32_t now);
    void menuClosed(std::uint32_t now);
    // The click is on another button or menu than the last one closed.
    void forget() { armed_ = false; }

private:
    std::uint32_t closedAt_ = 0;
    bool armed_ = false;
};
