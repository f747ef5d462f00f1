#pragma once

#include "drives/filltrend.h"
#include "drives/volumewatch.h"
#include "platform/clock.h"

#include <QColor>
#include <QString>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

struct AppState;
class DriveRow;
class GadgetWindow;
class QFont;

namespace platform {
class Locale;
class Volumes;
} // namespace platform

// The gadget's rows: one per ready drive, rebuilt whenever the number of drives changes,
// brought up to date once a second. The rows are the gadget window's children. The drives
// are asked through a VolumeWatch, so a drive that stops answering (a hung network share)
// keeps its row, faded, and holds up nothing. Each listed volume's used bytes are sampled
// once a minute by `clock`, and a volume that fills steadily says in its hover text when it
// will be full.
class DriveRows {
public:
    DriveRows(const AppState& state, const platform::Volumes& volumes,
              const platform::Locale& locale, const platform::Clock& clock = platform::clock());

    // The clock the fill trends are sampled by from now on; the samples of another clock
    // are let go, as their times mean nothing on this one.
    void setClock(const platform::Clock& clock) {
        clock_ = &clock;
        trends_.clear();
    }

    // The window the rows go into; without one there are none.
    void setWindow(GadgetWindow* window) { window_ = window; }

    // Reads the list of drive roots anew.
    void listDrives();
    // Throws all rows away and builds one per ready drive of the last list.
    void rebuild();

    // How long a refresh waits for the drives' answers before it goes on without a late one.
    static constexpr std::chrono::milliseconds kAnswerWait{200};
    // Lists the drives, rebuilds when their number changed, then sets every row's gauge and
    // hover text from its drive's figures.
    void refresh();

    // Every row's drive label in this font and colour.
    void setLabelLook(const QFont& font, const QColor& color);
    // Every row's gauge in these colours.
    void setGaugeColors(const QColor& back, const QColor& fore);

    // The drive roots of the last listing.
    const std::vector<std::string>& driveList() const { return driveList_; }
    // Slot 0 is the bottom row; slots up to count() - 1 are in use.
    DriveRow* at(int slot) const { return rows_[static_cast<std::size_t>(slot)]; }
    int count() const { return static_cast<int>(rows_.size()); }
    // The number of drives listed at the last rebuild.
    int lastDriveCount() const { return lastDriveCount_; }
    // The fill trend of a listed volume; null for one not listed at the last refresh.
    const FillTrend* trend(const std::string& root) const;

private:
    void rebuild(const std::vector<VolumeWatch::Reading>& readings);
    static QString timeText(std::chrono::system_clock::time_point when);
    // Lets go of the trends of volumes no longer listed: a volume that comes back starts
    // afresh (it may well be another medium at the same place), and volumes that come and go
    // leave nothing behind.
    void forgetUnlisted();

    const AppState& state_;
    const platform::Volumes& volumes_;
    const platform::Locale& locale_;
    const platform::Clock* clock_;
    VolumeWatch watch_;
    GadgetWindow* window_ = nullptr;
    std::vector<std::string> driveList_;
    // As many slots as rows: a machine has as many volumes as it mounts, not one per letter.
    std::vector<DriveRow*> rows_;
    int lastDriveCount_ = 0;
    std::map<std::string, FillTrend> trends_;
    // The rows whose volumes are at or past a warning limit, so that a new gauge colour
    // leaves their warning colour alone.
    std::set<std::string> warned_;
    // The listing the trends were last matched against.
    std::vector<std::string> trendList_;
};
