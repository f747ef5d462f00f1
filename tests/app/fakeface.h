#pragma once

// A face that records what the core told it, one line per call, in one log shared by the
// gadget, its rows, the tray menu and the program's own windows, so that tests see the order.

#include "app/program.h"
#include "drives/driverows.h"
#include "fixtures.h"
#include "platform/clock.h"
#include "tempdir.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Boxes named by their numbers when a test fails.
inline void PrintTo(const ScreenBox& box, std::ostream* out) {
    *out << box.x << "," << box.y << " " << box.width << "x" << box.height;
}

namespace fakeface {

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
    bool tray = true;
    OuterPlacement placement;
    // Where the window is, as the last placement put it by the program's own rule, framed
    // as `frame` says, on the screens of `layout` (one, with a panel along the top, unless a
    // test gives others).
    ScreenBox outer{0, 0, 355, 62};
    FrameExtents frame;
    ScreenLayout layout{{{0, 0, 1280, 800}, {0, 30, 1280, 770}}};
    int minClientHeight = 0;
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
    ScreenLayout screens() const override { return layout; }
    void placeOuter(const OuterPlacement& p) override {
        placement = p;
        outer = outerBox(p, outer.width - frame.left - frame.right,
                         outer.height - frame.top - frame.bottom, minClientHeight, frame, layout);
        log.add("place");
    }
    ScreenBox outerGeometry() const override { return outer; }
    FrameExtents frameExtents() const override { return frame; }
    void setMinimumClientHeight(int height) override {
        minClientHeight = height;
        log.add("minimum height " + std::to_string(height));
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
    void showWriteFailure(const std::string& message) override {
        log.add("write failure " + message);
    }
};

// The rows as the core last showed them, logging each build ("rows rebuild") and each row it
// brought up to date ("row <root> <per cent>"); each row is 50 pixels high.
struct Rows : public RowsView, public fixtures::ShownRows {
    explicit Rows(Log& into) : log(into) {}
    Log& log;
    static constexpr int kRowHeight = 50;

    void rebuildRows(const std::vector<RowModel>& rows) override {
        shown = rows;
        log.add("rows rebuild");
    }
    int rowsHeight() const override { return static_cast<int>(shown.size()) * kRowHeight; }
    void updateRow(std::size_t index, const RowModel& row) override {
        if (index >= shown.size())
            throw std::out_of_range("no row " + std::to_string(index));
        shown[index] = row;
        log.add("row " + row.root + " " + std::to_string(row.percent));
    }
};

// The core's drive rows over the test's volumes, shown in a recording view: a system volume
// 60 % used and a data volume 75 % used.
struct DriveRowsOn {
    explicit DriveRowsOn(Log& log) : view(log) {
        volumes.add("/", {100 * kGB, 40 * kGB, "", true});
        volumes.add("/data", {200 * kGB, 50 * kGB, "", true});
        rows.setView(&view);
    }
    // Listed and built, then brought up to date, as start-up does.
    void build() {
        rows.listDrives();
        rows.rebuild();
        rows.refresh();
    }

    static constexpr std::int64_t kGB = 1073741824;
    fixtures::Volumes volumes;
    fixtures::Locale locale;
    Rows view;
    // Last: its threads ask the volumes above.
    DriveRows rows{volumes, locale, platform::clock()};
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
    Rows rows{log};
    Tray tray{log};
    Gadget* gadget = nullptr;
    std::vector<std::string> notice;

    void setCaption(const std::string& caption) override { log.add("main caption " + caption); }
    GadgetView& makeGadget() override {
        log.add("make gadget");
        return gadgetWindow;
    }
    RowsView& rowsView() override { return rows; }
    void gadgetMade(Gadget& g) override { gadget = &g; }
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
