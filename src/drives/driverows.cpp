#include "drives/driverows.h"

#include "base/log.h"
#include "drives/drivefacts.h"
#include "drives/sizetext.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/volumes.h"

#include <algorithm>
#include <exception>

int labelColumnWidth(int rowWidth, const std::function<int(const std::string&)>& measure,
                     const std::function<int(const std::string&)>& measureDesign) {
    static const char* const samples[] = {"[ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789]",
                                          "/abcdefghijklmnopqrstuvwxyz/"};
    const int fifth = rowWidth * 2 / 10;
    long long widest = fifth;
    for (const char* sample : samples)
        if (const int design = measureDesign(sample); design > 0)
            widest = std::max(widest, static_cast<long long>(fifth) * measure(sample) / design);
    return static_cast<int>(
        std::min(widest, static_cast<long long>(std::max(fifth, rowWidth / 2))));
}

DriveRows::DriveRows(const platform::Volumes& volumes, const platform::Locale& locale,
                     const platform::Clock& clock)
    : volumes_(volumes), locale_(locale), clock_(&clock), watch_(volumes, kAnswerWait) {}

void DriveRows::setGaugeColors(const GaugeColors& colors) {
    gaugeColors_ = colors;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const RowModel before = row.shown;
        row.shown.gaugeBack = colors.back;
        row.shown.gaugeFore = row.warned ? warnings_.color : colors.fore;
        if (view_ && row.shown != before)
            view_->updateRow(i, row.shown);
    }
}

void DriveRows::listDrives() {
    driveList_ = chosenRoots(volumes_, volumeChoice_);
}

void DriveRows::rebuild() {
    rebuild(watch_.ask(driveList_, true));
}

void DriveRows::rebuild(const std::vector<VolumeWatch::Reading>& readings) {
    lastDriveCount_ = static_cast<int>(driveList_.size());
    rows_.clear();
    if (!view_)
        return;
    for (std::size_t i = 0; i < driveList_.size(); ++i) {
        const std::string& root = driveList_[i];
        const VolumeWatch::Reading& reading = readings[i];
        // A drive that answered that it is not ready gets no row; one that has not answered
        // yet gets one, faded once the refresh sees it silent, until it does.
        if (root.empty() || (reading.answering && !reading.space.ready))
            continue;
        Row row;
        row.listed = i;
        row.shown.root = root;
        row.shown.driveText = driveName(root, volumes_);
        if (const std::string label = labelAsShown(reading.label, locale_); !label.empty())
            row.shown.driveText += "\n[" + label + "]";
        row.shown.gaugeBack = gaugeColors_.back;
        row.shown.gaugeFore = gaugeColors_.fore;
        rows_.push_back(std::move(row));
    }
    std::vector<RowModel> shown;
    shown.reserve(rows_.size());
    for (const Row& row : rows_)
        shown.push_back(row.shown);
    view_->rebuildRows(shown);
    // A listing with no drive at all leaves the window as it is; one whose drives are none of
    // them ready leaves it with no rows and no height.
    if (listener_ && !driveList_.empty())
        listener_->rowsRebuilt(view_->rowsHeight());
}

void DriveRows::refresh() {
    // Without a face (a start-up error before the gadget existed) there is nothing to keep
    // current.
    if (!view_)
        return;
    listDrives();
    // Labels are read only for a rebuild, as the rows show them from then on.
    const bool changed = static_cast<int>(driveList_.size()) != lastDriveCount_;
    const std::vector<VolumeWatch::Reading> readings = watch_.ask(driveList_, changed);
    if (changed)
        rebuild(readings);
    forgetUnlisted();

    const FillTrend::Time now = clock_->now();
    try {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (update(rows_[i], readingOf(rows_[i], readings), now))
                view_->updateRow(i, rows_[i].shown);
    } catch (const std::exception& error) {
        // A failing drive ends this tick's pass; the next tick tries again.
        logging::warning("rows", std::string("a refresh stopped: ") + error.what());
    }
}

const VolumeWatch::Reading&
DriveRows::readingOf(const Row& row, const std::vector<VolumeWatch::Reading>& readings) const {
    // Between rebuilds the rows follow the listing they were built from, unless drives went
    // and came in equal numbers.
    if (row.listed < driveList_.size() && driveList_[row.listed] == row.shown.root)
        return readings[row.listed];
    const auto listed = std::find(driveList_.begin(), driveList_.end(), row.shown.root);
    if (listed != driveList_.end())
        return readings[static_cast<std::size_t>(listed - driveList_.begin())];
    // A drive no longer listed answers as one that is not ready.
    static const VolumeWatch::Reading gone{true, true, {}, {}, {}};
    return gone;
}

bool DriveRows::update(Row& row, const VolumeWatch::Reading& reading, FillTrend::Time now) {
    // Made aside, so that a row a failure interrupts is told of it whole at the next tick.
    RowModel shown = row.shown;
    // A drive that does not answer keeps its last figures, faded.
    shown.faded = !reading.answering;
    shown.silentSince = shown.faded ? locale_.shortTime(reading.silentSince) : std::string();
    if (reading.answering) {
        const platform::Volumes::Space& space = reading.space;
        if (!space.ready) {
            shown.percent = 0;
        } else {
            const std::int64_t free = space.free;
            const std::int64_t total = space.total;
            // Wraps rather than overflows when a failed query (-1) meets a huge total.
            const auto used = static_cast<std::int64_t>(static_cast<std::uint64_t>(total) -
                                                        static_cast<std::uint64_t>(free));
            // Only figures the volume really gave make a sample: a failed query reads -1.
            FillTrend* trend = nullptr;
            bool sampled = false;
            if (free >= 0 && total > 0) {
                trend = &trends_[shown.root];
                sampled = trend->note(now, used);
            }
            const char32_t separator = locale_.decimalSeparator();
            // The hover text changes with the figures, its last line at most once a minute.
            const std::array<std::int64_t, 4> figures{used, free, total, separator};
            if (!row.figuresKnown || figures != row.figures || sampled) {
                row.figures = figures;
                row.figuresKnown = true;
                row.figuresText = sizeHoverText(used, free, total, separator);
                if (const auto left = trend ? trend->timeToFull(total) : std::nullopt)
                    row.figuresText += "\r" + fullInText(*left);
            }
            shown.percent =
                static_cast<int>(std::clamp<std::int64_t>(percentUsed(used, total), 0, 100));
            row.warned = atWarning(warnings_, used, free, total);
            shown.gaugeFore = row.warned ? warnings_.color : gaugeColors_.fore;
        }
    }
    shown.hoverText = row.figuresText;
    if (shown.faded)
        shown.hoverText = "No answer since " + shown.silentSince +
                          (row.figuresText.empty() ? "" : "\r" + row.figuresText);
    if (shown == row.shown)
        return false;
    row.shown = std::move(shown);
    return true;
}

void DriveRows::forgetUnlisted() {
    if (driveList_ == trendList_)
        return;
    trendList_ = driveList_;
    std::vector<std::string> listed = driveList_;
    std::sort(listed.begin(), listed.end());
    std::erase_if(trends_, [&](const auto& entry) {
        return !std::binary_search(listed.begin(), listed.end(), entry.first);
    });
}

const FillTrend* DriveRows::trend(const std::string& root) const {
    const auto it = trends_.find(root);
    return it == trends_.end() ? nullptr : &it->second;
}
