#pragma once

// A face that records what the core told it, one line per call, in one log shared by the
// gadget, its rows, the tray menu and the program's own windows, so that tests see the order.

#include "app/program.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace fakeface {

// A folder of the test's own, removed with everything in it.
struct TempDir {
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "volumetta-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct Log {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    bool has(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
};

struct GadgetWindow : public GadgetView {
    explicit GadgetWindow(Log& into) : log(into) {}
    Log& log;
    ScreenBox screen{0, 0, 1280, 800};
    bool tray = true;
    OuterPlacement placement;
    int opacity = 255;
    FontSpec font;
    bool topmost = false;

    void setCaption(const std::string& caption) override { log.add("caption " + caption); }
    void setBackgroundColor(std::uint32_t color) override {
        log.add("background " + std::to_string(color));
    }
    void setTextColor(std::uint32_t color) override { log.add("text " + std::to_string(color)); }
    void setFontSpec(const FontSpec& spec) override {
        font = spec;
        log.add("font " + spec.family + " " + std::to_string(spec.points));
    }
    void setOpacity(int alpha) override {
        opacity = alpha;
        log.add("opacity " + std::to_string(alpha));
    }
    ScreenBox screenSize() const override { return screen; }
    void placeOuter(const OuterPlacement& p) override {
        placement = p;
        log.add("place");
    }
    void showWindow() override { log.add("show"); }
    void bringBack() override { log.add("bring back"); }
    void keepOnTop(bool on) override {
        topmost = on;
        log.add(on ? "on top" : "not on top");
    }
    bool hasTray() const override { return tray; }
    void showBalloon(const std::string& title, const std::string& text) override {
        log.add("balloon " + title + " / " + text);
    }
    void openMenu() override { log.add("menu"); }
    void endProgram() override { log.add("end"); }
};

struct Rows : public GadgetRows {
    explicit Rows(Log& into) : log(into) {}
    Log& log;
    GaugeColors gauges;
    WarningLimits warnings;
    VolumeChoice choice;
    void rebuild() override { log.add("rows rebuild"); }
    void refresh() override { log.add("rows refresh"); }
    void setGaugeColors(const GaugeColors& colors) override { gauges = colors; }
    void setWarnings(const WarningLimits& limits) override { warnings = limits; }
    void setVolumeChoice(const VolumeChoice& c) override { choice = c; }
    void setLabelLook(const FontSpec& font, std::uint32_t color) override {
        log.add("labels " + font.family + " " + std::to_string(color));
    }
};

struct Tray : public TrayView, public TrayFace {
    explicit Tray(Log& into) : log(into) {}
    Log& log;
    bool stayOnTop = false;
    bool updates = false;
    bool updatesEnabled = true;
    int settingsOpened = 0;
    std::string aboutHost;
    std::string aboutFolder;

    void setStayOnTopChecked(bool checked) override { stayOnTop = checked; }
    void setUpdateNotificationsChecked(bool checked) override { updates = checked; }
    void setUpdateNotificationsEnabled(bool enabled) override { updatesEnabled = enabled; }
    void openSettings(GadgetLook&, Settings&, const ProgramIdentity& identity) override {
        ++settingsOpened;
        log.add("settings window for " + identity.appCaption);
    }
    void openFeedback(const ProgramIdentity& identity) override {
        log.add("feedback window for " + identity.appCaption);
    }
    void openAbout(const ProgramIdentity& identity, const std::string& host,
                   const std::string& folder) override {
        aboutHost = host;
        aboutFolder = folder;
        log.add("about window for " + identity.appCaption);
    }
    void exitProgram() override { log.add("exit"); }
};

struct Face : public ProgramFace, public EventQueue {
    Log log;
    GadgetWindow gadgetWindow{log};
    Rows rowsView{log};
    Tray tray{log};
    Gadget* gadget = nullptr;
    std::vector<std::string> notice;

    void setCaption(const std::string& caption) override { log.add("main caption " + caption); }
    GadgetView& makeGadget() override {
        log.add("make gadget");
        return gadgetWindow;
    }
    void gadgetMade(Gadget& g) override { gadget = &g; }
    GadgetRows& driveRows() override { return rowsView; }
    void showUpdateNotice(const std::string& product, const std::string& version,
                          const std::string& url, const std::string& home) override {
        notice = {product, version, url, home};
        log.add("notice");
    }

    // Posted calls wait until the test runs them, as on the face's thread.
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> calls;
    void post(std::function<void()> call) override {
        const std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
        posted.notify_all();
    }
    // Waits for the first posted call and runs it; false when none came in time.
    bool runPosted() {
        std::unique_lock lock(mutex);
        if (!posted.wait_for(lock, std::chrono::seconds(30), [this] { return !calls.empty(); }))
            return false;
        auto call = std::move(calls.front());
        calls.pop_front();
        lock.unlock();
        call();
        return true;
    }
};

} // namespace fakeface
