#include "qt/driverows.h"

#include "drives/drivefacts.h"
#include "drives/filltrend.h"
#include "drives/sizetext.h"
#include "platform/locale.h"
#include "platform/volumes.h"
#include "qt/application.h"
#include "qt/bargauge.h"
#include "qt/colors.h"
#include "qt/driverow.h"
#include "qt/gadgetwindow.h"
#include "settings/appstate.h"
#include "settings/volumechoice.h"
#include "settings/warninglimits.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <algorithm>

DriveRows::DriveRows(const AppState& state, const platform::Volumes& volumes,
                     const platform::Locale& locale, const platform::Clock& clock)
    : state_(state), volumes_(volumes), locale_(locale), clock_(&clock),
      watch_(volumes, kAnswerWait) {}

void DriveRows::listDrives() {
    driveList_ = chosenRoots(volumes_, state_.volumeChoice);
}

void DriveRows::rebuild() {
    rebuild(watch_.ask(driveList_, true));
}

void DriveRows::rebuild(const std::vector<VolumeWatch::Reading>& readings) {
    lastDriveCount_ = static_cast<int>(driveList_.size());
    // Each slot is emptied before its row goes, so nothing can reach a destroyed row.
    while (!rows_.empty()) {
        DriveRow* row = rows_.back();
        rows_.pop_back();
        delete row;
    }
    if (!window_)
        return;

    // Walked backwards, each new row going on top, so the rows read in list order.
    for (std::size_t i = driveList_.size(); i-- > 0;) {
        const std::string& root = driveList_[i];
        const VolumeWatch::Reading& reading = readings[i];
        // A drive that answered that it is not ready gets no row; one that has not answered
        // yet gets one, dimmed, until it does.
        if (!root.empty() && (!reading.answering || reading.space.ready)) {
            auto* row = new DriveRow(window_->scaleDimension(3), window_);
            rows_.push_back(row);
            row->resize(window_->width(), window_->scaleDimension(50));
            window_->alignTop(row);

            const std::string label = labelAsShown(reading.label, locale_);
            QString text = QString::fromStdString(driveName(root, volumes_));
            if (!label.empty())
                text += "\n[" + QString::fromStdString(label) + "]";
            row->setDriveText(text);
            row->setDriveRoot(root);

            row->driveLabel()->setFont(window_->font());
            row->setLabelColor(window_->palette().color(QPalette::WindowText));

            row->setGaugeMargins(window_->scaleDimension(3), window_->scaleDimension(3));
            row->gauge()->setBackColor(toQColor(state_.gaugeBackColor));
            row->gauge()->setForeColor(toQColor(state_.gaugeForeColor));
            if (runningApplication())
                row->hoverArea()->setToolTipDuration(runningApplication()->hintHidePause());

            for (QWidget* element :
                 {static_cast<QWidget*>(row->driveLabel()), row->labelPanel(), row->hoverArea()})
                window_->wireMouse(element);
            row->show();
        }
        window_->resize(window_->width(),
                        window_->scaleDimension(static_cast<int>(rows_.size()) * 50));
    }
}

void DriveRows::refresh() {
    // Without the gadget window (a start-up error before it existed) there is nothing to
    // keep current.
    if (!window_)
        return;
    listDrives();
    // Labels are read only for a rebuild, as the rows show them from then on.
    const bool changed = static_cast<int>(driveList_.size()) != lastDriveCount_;
    const std::vector<VolumeWatch::Reading> readings = watch_.ask(driveList_, changed);
    if (changed)
        rebuild(readings);
    forgetUnlisted();

    const char32_t separator = locale_.decimalSeparator();
    const FillTrend::Time now = clock_->now();
    try {
        for (DriveRow* row : rows_) {
            const auto listed = std::find(driveList_.begin(), driveList_.end(), row->driveRoot());
            const VolumeWatch::Reading reading =
                listed == driveList_.end()
                    ? VolumeWatch::Reading{true, true, {}, {}, {}}
                    : readings[static_cast<std::size_t>(listed - driveList_.begin())];
            // A drive that does not answer keeps its last figures, faded.
            if (!reading.answering) {
                row->setSilentSince(timeText(reading.silentSince));
                continue;
            }
            row->setSilentSince({});
            const platform::Volumes::Space& space = reading.space;
            if (!space.ready) {
                row->gauge()->setProgress(0);
                continue;
            }
            const std::int64_t free = space.free;
            const std::int64_t total = space.total;
            // Wraps rather than overflows when a failed query (-1) meets a huge total.
            const auto used = static_cast<std::int64_t>(static_cast<std::uint64_t>(total) -
                                                        static_cast<std::uint64_t>(free));
            // Only figures the volume really gave make a sample: a failed query reads -1.
            FillTrend* trend = nullptr;
            bool sampled = false;
            if (listed != driveList_.end() && free >= 0 && total > 0) {
                trend = &trends_[row->driveRoot()];
                sampled = trend->note(now, used);
            }
            // The hover text changes with the figures, its last line at most once a minute.
            const bool figuresChanged = row->noteSizeFigures(used, free, total, separator);
            if (figuresChanged || sampled) {
                std::string hint = sizeHoverText(used, free, total, separator);
                if (const auto left = trend ? trend->timeToFull(total) : std::nullopt)
                    hint += "\r" + fullInText(*left);
                row->setHoverText(QString::fromStdString(hint));
            }
            row->gauge()->setProgress(percentUsed(used, total));
            const bool warned = atWarning(state_.warnings, used, free, total);
            if (warned)
                warned_.insert(row->driveRoot());
            else
                warned_.erase(row->driveRoot());
            row->gauge()->setForeColor(
                toQColor(warned ? state_.warnings.color : state_.gaugeForeColor));
        }
    } catch (const std::exception&) {
        // A failing drive ends this tick's pass quietly; the next tick tries again.
    }
    // No forced repaint of the whole window: a gauge whose figure changed has already
    // asked for its own, and Qt paints those together in the next pass of the event loop.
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

QString DriveRows::timeText(std::chrono::system_clock::time_point when) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    return QLocale::system().toString(QDateTime::fromMSecsSinceEpoch(ms).time(),
                                      QLocale::ShortFormat);
}

void DriveRows::setLabelLook(const QFont& font, const QColor& color) {
    for (DriveRow* row : rows_) {
        row->driveLabel()->setFont(font);
        row->setLabelColor(color);
    }
}

void DriveRows::setGaugeColors(const QColor& back, const QColor& fore) {
    for (DriveRow* row : rows_) {
        BarGauge* gauge = row->gauge();
        gauge->setBackColor(back);
        gauge->setForeColor(warned_.count(row->driveRoot()) ? toQColor(state_.warnings.color)
                                                            : fore);
    }
}
