// The gadget's rows as they decide what each row shows, told to a face that only records
// what it is told.
#include "base/log.h"
#include "drives/driverows.h"
#include "fixtures.h"
#include "platform/clock.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kGB = 1073741824;
constexpr std::int64_t kMB = 1048576;

// Keeps what the rows told it: the rows as last built with every update applied since, and
// the height the window was to take after each rebuild (rows 50 pixels high).
struct RecordingView : RowsView, RowsListener, fixtures::ShownRows {
    void rebuildRows(const std::vector<RowModel>& rows) override {
        shown = rows;
        ++rebuilds;
    }
    int rowsHeight() const override { return static_cast<int>(shown.size()) * 50; }
    void rowsRebuilt(int height) override { heights.push_back(height); }
    void updateRow(std::size_t index, const RowModel& row) override {
        ASSERT_LT(index, shown.size());
        // The rows never change what a row was built for.
        EXPECT_EQ(row.root, shown[index].root);
        EXPECT_EQ(row.driveText, shown[index].driveText);
        shown[index] = row;
        ++updates;
    }

    int rebuilds = 0;
    std::vector<int> heights;
    int updates = 0;
};

// A clock that stands still until the test moves it.
struct SteppedClock : platform::Clock {
    platform::LocalDate today() const override { return {2026, 3, 14}; }
    std::chrono::steady_clock::time_point now() const override { return at; }
    std::chrono::steady_clock::time_point at{std::chrono::hours(1000)};
};

// Volumes of which some hang until the test lets them go, as a network share whose server
// stopped answering; and a mount table with mounts the rule does not call drives.
struct Machine : fixtures::Volumes {
    Space space(const std::string& root) const override {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return !hung.count(root); });
        return fixtures::Volumes::space(root);
    }
    std::vector<platform::MountFacts> listMounts() const override {
        std::vector<platform::MountFacts> all = fixtures::Volumes::listMounts();
        all.insert(all.end(), otherMounts.begin(), otherMounts.end());
        return all;
    }
    void hang(const std::string& root) {
        const std::lock_guard lock(mutex);
        hung.insert(root);
    }
    void release(const std::string& root) {
        const std::lock_guard lock(mutex);
        hung.erase(root);
        released.notify_all();
    }

    std::vector<platform::MountFacts> otherMounts;
    mutable std::mutex mutex;
    mutable std::condition_variable released;
    std::set<std::string> hung;
};

// Drives as on a typical machine: a system volume, a data volume and an empty optical drive.
void typicalMachine(fixtures::Volumes& v) {
    v.add("/", {500107862016, 256060514304, "système", true});
    v.add("/data", {100 * kGB, 58 * kGB, "", true});
    v.add("/media/cdrom", {0, 0, "", false});
}

struct Rows : testing::Test {
    Machine volumes;
    fixtures::Locale locale;
    SteppedClock clock;
    RecordingView view;
    std::optional<DriveRows> watched{std::in_place, volumes, locale, clock};
    DriveRows& rows = *watched;

    // As the program starts the rows: a listing, a rebuild and the first refresh.
    void start() {
        rows.setView(&view);
        rows.setListener(&view);
        rows.listDrives();
        rows.rebuild();
        rows.refresh();
    }
    ~Rows() override {
        // The watch's threads, a hung one too, must end before the volumes go.
        for (const std::string& root : std::set<std::string>(volumes.hung))
            volumes.release(root);
        watched.reset();
        for (int i = 0; i < 500 && VolumeWatch::threadsRunning() != 0; ++i)
            std::this_thread::sleep_for(10ms);
    }
};

TEST_F(Rows, OneRowPerReadyDriveInListOrderWithTheFiguresOfTheFirstRefresh) {
    locale.separator = U',';
    typicalMachine(volumes);
    start();

    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.lastDriveCount(), 3);
    EXPECT_EQ(rows.driveList(), (std::vector<std::string>{"/", "/data", "/media/cdrom"}));
    EXPECT_EQ(view.rebuilds, 1);
    EXPECT_EQ(view.heights, std::vector<int>{100});
    ASSERT_EQ(view.roots(), (std::vector<std::string>{"/", "/data"}));
    const RowModel& system = view.row("/");
    EXPECT_EQ(system.driveText, "/\n[SYSTÈME]");
    EXPECT_EQ(system.percent, 48);
    EXPECT_EQ(system.hoverText,
              "Used Size: 227,29 GB\rFree Size: 238,47 GB\rTotal Size: 465,76 GB");
    EXPECT_EQ(system.gaugeBack, 16777215u);
    EXPECT_EQ(system.gaugeFore, 10708548u);
    EXPECT_FALSE(system.faded);
    EXPECT_EQ(system.silentSince, "");
    EXPECT_EQ(view.row("/data").driveText, "/data");
    EXPECT_EQ(view.row("/data").percent, 42);

    // Figures that did not change tell the face nothing.
    const int updates = view.updates;
    rows.refresh();
    EXPECT_EQ(view.updates, updates);
    volumes.facts["/data"].free = 50 * kGB;
    rows.refresh();
    EXPECT_EQ(view.updates, updates + 1);
    EXPECT_EQ(view.row("/data").percent, 50);
}

TEST_F(Rows, DrivesComingAndGoingRebuildTheRowsAndASwapThatKeepsTheCountDoesNot) {
    typicalMachine(volumes);
    start();

    volumes.add("/media/usb", {16 * kGB, 15 * kGB, "STICK", true});
    rows.refresh();
    EXPECT_EQ(view.rebuilds, 2);
    EXPECT_EQ(view.heights, (std::vector<int>{100, 150}));
    EXPECT_EQ(view.roots(), (std::vector<std::string>{"/", "/data", "/media/usb"}));
    EXPECT_EQ(view.row("/media/usb").driveText, "/media/usb\n[STICK]");
    EXPECT_EQ(view.row("/media/usb").percent, 6);

    volumes.roots.pop_back();
    rows.refresh();
    EXPECT_EQ(view.rebuilds, 3);
    EXPECT_EQ(rows.count(), 2);

    // /data goes and /backup comes between two ticks.
    const std::string hint = view.row("/data").hoverText;
    volumes.roots[1] = "/backup";
    volumes.add("/backup", {kGB, kGB / 2, "", true});
    volumes.roots.pop_back();
    volumes.facts["/data"].ready = false;
    const int labelQueries = volumes.labelQueries;
    rows.refresh();
    EXPECT_EQ(view.rebuilds, 3);
    EXPECT_EQ(volumes.labelQueries, labelQueries);
    EXPECT_EQ(view.roots(), (std::vector<std::string>{"/", "/data"}));
    // The drive no longer listed drops to 0 and keeps its last hover text.
    EXPECT_EQ(view.row("/data").percent, 0);
    EXPECT_EQ(view.row("/data").hoverText, hint);
}

TEST_F(Rows, NoDriveListedLeavesTheWindowAsItIsAndNoneReadyLeavesNoRows) {
    start();
    EXPECT_EQ(rows.count(), 0);
    EXPECT_TRUE(view.heights.empty());

    volumes.add("/media/cdrom", {0, 0, "", false});
    rows.refresh();
    EXPECT_EQ(view.rebuilds, 2);
    EXPECT_TRUE(view.shown.empty());
    EXPECT_EQ(view.heights, std::vector<int>{0});
}

TEST_F(Rows, AQueryFailingAfterTheReadinessTestShowsMinusOne) {
    locale.separator = U',';
    volumes.add("/", {1000, 400, "", true, true});
    start();
    EXPECT_EQ(view.row("/").hoverText,
              "Used Size: 1001,00 bytes\rFree Size: -1,00 bytes\rTotal Size: 1000,00 bytes");
    EXPECT_EQ(view.row("/").percent, 100);
}

TEST_F(Rows, WithoutAViewThereAreNoRows) {
    typicalMachine(volumes);
    rows.listDrives();
    rows.rebuild();
    rows.refresh();
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(rows.lastDriveCount(), 3);
}

// A drive that stops answering keeps its row and its last figures, faded, and says since
// when it has not answered; when it answers again it shows its new figures.
TEST_F(Rows, ASilentVolumeIsFadedWithItsLastFiguresAndTheTime) {
    typicalMachine(volumes);
    start();
    const RowModel before = view.row("/data");

    volumes.hang("/data");
    const auto asked = std::chrono::system_clock::now();
    rows.refresh();
    const auto answered = std::chrono::system_clock::now();
    const RowModel& silent = view.row("/data");
    EXPECT_TRUE(silent.faded);
    EXPECT_TRUE(silent.silentSince == locale.shortTime(asked) ||
                silent.silentSince == locale.shortTime(answered))
        << silent.silentSince;
    EXPECT_EQ(silent.hoverText, "No answer since " + silent.silentSince + "\r" + before.hoverText);
    EXPECT_EQ(silent.percent, before.percent);
    EXPECT_EQ(silent.gaugeFore, before.gaugeFore);
    EXPECT_FALSE(view.row("/").faded);

    // Ticks while it hangs tell the face nothing new.
    const int updates = view.updates;
    rows.refresh();
    EXPECT_EQ(view.updates, updates);

    volumes.facts["/data"].free = 10 * kGB;
    volumes.release("/data");
    rows.refresh();
    // The thread it hung on answers once it has woken; the rows see that at a later round.
    for (int i = 0; i < 100 && view.row("/data").faded; ++i) {
        std::this_thread::sleep_for(10ms);
        rows.refresh();
    }
    EXPECT_FALSE(view.row("/data").faded);
    EXPECT_EQ(view.row("/data").silentSince, "");
    EXPECT_EQ(view.row("/data").percent, 90);
    EXPECT_EQ(view.row("/data").hoverText.rfind("Used Size: 90.00 GB\r", 0), 0u);
}

// One that hangs from the start has a row, with no figures yet.
TEST_F(Rows, AVolumeSilentFromTheStartHasAFadedRowWithoutFigures) {
    volumes.add("/", {100 * kGB, 58 * kGB, "", true});
    volumes.add("/mnt/share", {100 * kGB, 58 * kGB, "share", true});
    volumes.hang("/mnt/share");
    start();
    ASSERT_EQ(view.roots(), (std::vector<std::string>{"/", "/mnt/share"}));
    const RowModel& share = view.row("/mnt/share");
    EXPECT_EQ(share.driveText, "/mnt/share");
    EXPECT_TRUE(share.faded);
    EXPECT_EQ(share.hoverText, "No answer since " + share.silentSince);
    EXPECT_EQ(share.silentSince.size(), 5u);
    EXPECT_EQ(share.percent, 0);
}

// A gauge at or past a warning limit takes the warning colour; new gauge colours are shown
// at once and leave it its warning colour.
TEST_F(Rows, WarningAndGaugeColours) {
    typicalMachine(volumes);
    rows.setWarnings({45, 0, 0x0000FF});
    start();
    EXPECT_EQ(view.row("/").gaugeFore, 0x0000FFu);     // 48 %
    EXPECT_EQ(view.row("/data").gaugeFore, 10708548u); // 42 %

    rows.setGaugeColors({0x00FF00, 0x123456});
    for (const RowModel& r : view.shown)
        EXPECT_EQ(r.gaugeBack, 0x00FF00u);
    EXPECT_EQ(view.row("/").gaugeFore, 0x0000FFu);
    EXPECT_EQ(view.row("/data").gaugeFore, 0x123456u);

    // New limits count from the next refresh on: a free-space limit, in mebibytes.
    rows.setWarnings({0, 60 * 1024, 0x00FFFF});
    rows.refresh();
    EXPECT_EQ(view.row("/").gaugeFore, 0x123456u);     // 238 GB free
    EXPECT_EQ(view.row("/data").gaugeFore, 0x00FFFFu); // 58 GB free

    rows.setWarnings({});
    rows.refresh();
    EXPECT_EQ(view.row("/data").gaugeFore, 0x123456u);
    // Rows built later take the colours too.
    volumes.add("/media/usb", {kGB, 0, "", true});
    rows.refresh();
    EXPECT_EQ(view.row("/media/usb").gaugeBack, 0x00FF00u);
    EXPECT_EQ(view.row("/media/usb").gaugeFore, 0x123456u);
}

// Sampled once a minute, a volume filling by 100 MB a minute says when it will be full
// from ten minutes of samples on; one that goes away and comes back starts afresh.
TEST_F(Rows, AVolumeFillingSteadilySaysWhenItWillBeFull) {
    volumes.add("/", {100 * kGB, 58 * kGB, "", true});
    volumes.add("/data", {100 * kGB, 60 * kGB, "", true});
    start();
    auto fill = [&](int minute) {
        volumes.facts["/data"].free = 60 * kGB - minute * 100 * kMB;
        rows.refresh();
    };
    // The start sampled minute 0 already; its clock has not moved.
    for (int minute = 0; minute < 10; ++minute) {
        fill(minute);
        // The ticks within a minute take no sample.
        clock.at += 30s;
        rows.refresh();
        clock.at += 30s;
        EXPECT_EQ(view.row("/data").hoverText.find("Full"), std::string::npos);
    }
    EXPECT_EQ(rows.trend("/data")->sampleCount(), 10u);
    fill(10);
    // 60 GB less 1000 MB left, at 100 MB a minute: 604 minutes.
    EXPECT_EQ(view.row("/data").hoverText, "Used Size: 40.98 GB\rFree Size: 59.02 GB\r"
                                           "Total Size: 100.00 GB\rFull in about 10 hours");
    // "/" did not change, so says nothing.
    EXPECT_EQ(view.row("/").hoverText.find("Full"), std::string::npos);

    volumes.roots.pop_back();
    rows.refresh();
    EXPECT_EQ(rows.trend("/data"), nullptr);
    volumes.roots.push_back("/data");
    clock.at += 1min;
    fill(11);
    EXPECT_EQ(rows.trend("/data")->sampleCount(), 1u);
    EXPECT_EQ(view.row("/data").hoverText.find("Full"), std::string::npos);

    // Another clock's times mean nothing on this one.
    SteppedClock other;
    rows.setClock(other);
    EXPECT_EQ(rows.trend("/data"), nullptr);
    rows.refresh();
    EXPECT_EQ(rows.trend("/data")->sampleCount(), 1u);
}

// A small volume filled by 1 MiB every 15 s for ten minutes, then left alone: its forecast
// counts from the figures now while it grows and is gone a few minutes after it stopped.
TEST_F(Rows, AForecastEndsWhenTheVolumeStopsGrowing) {
    volumes.add("/data", {64 * kMB, 54 * kMB, "", true});
    start();
    const auto begin = clock.at;
    const auto tickUntil = [&](std::chrono::seconds end) {
        while (clock.at < begin + end) {
            clock.at += 5s;
            const std::int64_t added = std::min<std::int64_t>((clock.at - begin) / 15s, 40);
            volumes.facts["/data"].free = (54 - added) * kMB;
            rows.refresh();
        }
    };
    tickUntil(10min);
    // 14 MiB left at 4 MiB a minute.
    EXPECT_EQ(view.row("/data").hoverText, "Used Size: 50.00 MB\rFree Size: 14.00 MB\r"
                                           "Total Size: 64.00 MB\rFull in about 4 minutes");
    tickUntil(18min);
    EXPECT_EQ(view.row("/data").hoverText,
              "Used Size: 50.00 MB\rFree Size: 14.00 MB\rTotal Size: 64.00 MB");
}

// The rows follow the listing's order, with the volumes the user hid left out and the mounts
// the user chose to show added, from the next listing on.
TEST_F(Rows, TheRowsFollowTheListingAndTheVolumeChoice) {
    volumes.add("/", {100 * kGB, 58 * kGB, "", true});
    volumes.add("/mnt/v2", {100 * kGB, 58 * kGB, "", true});
    volumes.add("/mnt/v10", {100 * kGB, 58 * kGB, "", true});
    volumes.facts["/snap/core/1"] = {kGB, 0, "", true};
    volumes.otherMounts.push_back(
        {"/snap/core/1", "squashfs", "/dev/loop0", platform::MountVerdict::SnapImage});
    start();
    EXPECT_EQ(view.roots(), (std::vector<std::string>{"/", "/mnt/v2", "/mnt/v10"}));

    rows.setVolumeChoice({{"/snap/core/1"}, {"/mnt/v2"}});
    EXPECT_EQ(view.roots(), (std::vector<std::string>{"/", "/mnt/v2", "/mnt/v10"}));
    rows.refresh();
    EXPECT_EQ(rows.driveList(), (std::vector<std::string>{"/", "/mnt/v10", "/snap/core/1"}));
    EXPECT_EQ(view.rebuilds, 1); // as many as before
    rows.rebuild();
    EXPECT_EQ(view.roots(), (std::vector<std::string>{"/", "/mnt/v10", "/snap/core/1"}));
    rows.refresh();
    EXPECT_EQ(view.row("/snap/core/1").percent, 100);
}

// A locale that fails once the rows have been built, as a drive's query might.
struct FailingLocale : fixtures::Locale {
    char32_t decimalSeparator() const override {
        if (fail)
            throw std::runtime_error("no separator");
        return U'.';
    }
    bool fail = false;
};

TEST(RowsErrors, AFailingRefreshIsLoggedAndTheNextOneTriesAgain) {
    fixtures::Volumes volumes;
    volumes.add("/", {100 * kGB, 58 * kGB, "", true});
    FailingLocale locale;
    RecordingView view;
    DriveRows rows(volumes, locale, platform::clock());
    rows.setView(&view);
    std::vector<std::string> logged;
    logging::setSink([&](std::string_view category, std::string_view message) {
        logged.push_back(std::string(category) + ": " + std::string(message));
    });

    locale.fail = true;
    rows.refresh();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("rows: ", 0), 0u);
    EXPECT_NE(logged[0].find("no separator"), std::string::npos);
    EXPECT_EQ(view.row("/").hoverText, "");

    locale.fail = false;
    rows.refresh();
    logging::setSink({});
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(view.row("/").percent, 42);
}

} // namespace
