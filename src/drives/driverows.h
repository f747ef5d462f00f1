#pragma once

#include "drives/filltrend.h"
#include "drives/rowsview.h"
#include "drives/volumewatch.h"
#include "settings/gadgetlook.h"
#include "settings/volumechoice.h"
#include "settings/warninglimits.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The width of a drive row's label column: a fifth of the row in the design font, and in a
// font that writes text wider by as much as it does (measured on a volume label's upper case
// and a mount point's lower case, the one that grows most), so that a label that reads whole
// in the design font does in any larger one. Never narrower than the fifth, never more than
// half the row, so that the gauge keeps its room. `measure` and `measureDesign` give the width
// of UTF-8 text in the label's font and in the design font.
int labelColumnWidth(int rowWidth, const std::function<int(const std::string&)>& measure,
                     const std::function<int(const std::string&)>& measureDesign);

namespace platform {
class Clock;
class Locale;
class Volumes;
} // namespace platform

// The gadget's rows: one per ready drive, rebuilt whenever the number of drives changes,
// brought up to date once a second. The drives are asked through a VolumeWatch, so a drive
// that stops answering (a hung network share) keeps its row, faded, and holds up nothing.
// Each listed volume's used bytes are sampled once a minute by the clock, and a volume that
// fills steadily says in its hover text when it will be full. The rows are shown through a
// RowsView, which is told only what changed.
class DriveRows {
public:
    DriveRows(const platform::Volumes& volumes, const platform::Locale& locale,
              const platform::Clock& clock);

    // The face the rows are shown in; rows are built from the next rebuild on. Without one
    // there are none.
    void setView(RowsView* view) { view_ = view; }
    // Who hears of each rebuild; none, nobody.
    void setListener(RowsListener* listener) { listener_ = listener; }

    // The volumes listed from the next listing on.
    void setVolumeChoice(const VolumeChoice& choice) { volumeChoice_ = choice; }
    // Every row's gauge in these colours at once; a row at a warning limit keeps its
    // warning colour.
    void setGaugeColors(const GaugeColors& colors);
    // The limits the next refresh colours the gauges by.
    void setWarnings(const WarningLimits& limits) { warnings_ = limits; }

    // The clock the fill trends are sampled by from now on; the samples of another clock
    // are let go, as their times mean nothing on this one.
    void setClock(const platform::Clock& clock) {
        clock_ = &clock;
        trends_.clear();
    }

    // Reads the list of drive roots anew.
    void listDrives();
    // Throws all rows away and builds one per ready drive of the last list.
    void rebuild();

    // How long a refresh waits for the drives' answers before it goes on without a late one.
    static constexpr std::chrono::milliseconds kAnswerWait{200};
    // Lists the drives, rebuilds when their number changed, then sets every row's gauge and
    // hover text from its drive's figures.
    void refresh();

    // The drive roots of the last listing.
    const std::vector<std::string>& driveList() const { return driveList_; }
    // The number of rows, one per drive shown.
    int count() const { return static_cast<int>(rows_.size()); }
    // The number of drives listed at the last rebuild.
    int lastDriveCount() const { return lastDriveCount_; }
    // The fill trend of a listed volume; null for one not listed at the last refresh.
    const FillTrend* trend(const std::string& root) const;

private:
    struct Row {
        RowModel shown;
        // Where the root stood in the listing the row was built from.
        std::size_t listed = 0;
        // The hover lines of the figures, kept while the drive does not answer.
        std::string figuresText;
        // The figures `figuresText` was made from, so that the same text is not made again
        // every second.
        std::array<std::int64_t, 4> figures{};
        bool figuresKnown = false;
        // At or past a warning limit, so that a new gauge colour leaves the warning colour.
        bool warned = false;
    };

    void rebuild(const std::vector<VolumeWatch::Reading>& readings);
    // Brings one row up to date with its drive's reading; true when the row changed.
    bool update(Row& row, const VolumeWatch::Reading& reading, FillTrend::Time now);
    // The reading of a row's drive in this round.
    const VolumeWatch::Reading& readingOf(const Row& row,
                                          const std::vector<VolumeWatch::Reading>& readings) const;
    // Lets go of the trends of volumes no longer listed: a volume that comes back starts
    // afresh (it may well be another medium at the same place), and volumes that come and go
    // leave nothing behind.
    void forgetUnlisted();

    const platform::Volumes& volumes_;
    const platform::Locale& locale_;
    const platform::Clock* clock_;
    VolumeWatch watch_;
    RowsView* view_ = nullptr;
    RowsListener* listener_ = nullptr;
    VolumeChoice volumeChoice_;
    GaugeColors gaugeColors_;
    WarningLimits warnings_;
    std::vector<std::string> driveList_;
    // As many rows as ready drives: a machine has as many volumes as it mounts, not one per
    // letter.
    std::vector<Row> rows_;
    int lastDriveCount_ = 0;
    std::map<std::string, FillTrend> trends_;
    // The listing the trends were last matched against.
    std::vector<std::string> trendList_;
};
