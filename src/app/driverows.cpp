#include "app/driverows.h"

#include "app/gadgetwindow.h"
#include "drives/bargauge.h"
#include "drives/drivefacts.h"
#include "drives/driverow.h"
#include "drives/sizetext.h"
#include "platform/locale.h"
#include "platform/volumes.h"
#include "settings/appstate.h"
#include "ui/application.h"
#include "ui/colors.h"

#include <QLabel>

DriveRows::DriveRows(const AppState& state, const platform::Volumes& volumes,
                     const platform::Locale& locale)
    : state_(state), volumes_(volumes), locale_(locale) {}

void DriveRows::listDrives() {
    driveList_ = ::listDrives(volumes_);
}

void DriveRows::rebuild() {
    lastDriveCount_ = static_cast<int>(driveList_.size());
    for (int slot = 0; slot < count_; ++slot) {
        DriveRow* row = rows_[static_cast<std::size_t>(slot)];
        rows_[static_cast<std::size_t>(slot)] = nullptr;
        delete row;
    }
    count_ = 0;
    if (!window_)
        return;

    // Walked backwards, each new row going on top, so the rows read in list order.
    int built = 0;
    for (auto it = driveList_.rbegin(); it != driveList_.rend(); ++it) {
        const std::string& root = *it;
        if (driveReady(root, volumes_)) {
            auto* row = new DriveRow(window_->scaleDimension(3), window_);
            rows_[static_cast<std::size_t>(built)] = row;
            row->resize(window_->width(), window_->scaleDimension(50));
            window_->alignTop(row);

            const std::string label = volumeLabel(root, volumes_, locale_);
            QString text = QString::fromStdString(driveName(root, volumes_));
            if (!label.empty())
                text += "\n[" + QString::fromStdString(label) + "]";
            row->driveLabel()->setText(text);
            row->setDriveRoot(root);

            row->driveLabel()->setFont(window_->font());
            setPaletteColor(row->driveLabel(), QPalette::WindowText,
                            window_->palette().color(QPalette::WindowText));

            row->setGaugeMargins(window_->scaleDimension(3), window_->scaleDimension(3));
            row->gauge()->setBackColor(toQColor(state_.gaugeBackColor));
            row->gauge()->setForeColor(toQColor(state_.gaugeForeColor));
            if (runningApplication())
                row->hoverArea()->setToolTipDuration(runningApplication()->hintHidePause());

            for (QWidget* element :
                 {static_cast<QWidget*>(row->driveLabel()), row->labelPanel(), row->hoverArea()})
                window_->wireMouse(element);
            row->show();
            ++built;
        }
        window_->resize(window_->width(), window_->scaleDimension(built * 50));
        count_ = built;
    }
}

void DriveRows::refresh() {
    // Without the gadget window (a start-up error before it existed) there is nothing to
    // keep current.
    if (!window_)
        return;
    listDrives();
    if (static_cast<int>(driveList_.size()) != lastDriveCount_)
        rebuild();

    const char32_t separator = locale_.decimalSeparator();
    try {
        for (int slot = 0; slot < count_; ++slot) {
            DriveRow* row = rows_[static_cast<std::size_t>(slot)];
            const std::string& root = row->driveRoot();
            const platform::Volumes::Space space =
                root.empty() ? platform::Volumes::Space{} : volumes_.space(root);
            if (!space.ready) {
                row->gauge()->setProgress(0);
                continue;
            }
            const std::int64_t free = space.free;
            const std::int64_t total = space.total;
            // Wraps rather than overflows when a failed query (-1) meets a huge total.
            const auto used = static_cast<std::int64_t>(static_cast<std::uint64_t>(total) -
                                                        static_cast<std::uint64_t>(free));
            if (row->noteSizeFigures(used, free, total, separator))
                row->setHoverText(
                    QString::fromStdString(sizeHoverText(used, free, total, separator)));
            row->gauge()->setProgress(percentUsed(used, total));
        }
    } catch (const std::exception&) {
        // A failing drive ends this tick's pass quietly; the next tick tries again.
    }
    // No forced repaint of the whole window: a gauge whose figure changed has already
    // asked for its own, and Qt paints those together in the next pass of the event loop.
}

void DriveRows::setLabelLook(const QFont& font, const QColor& color) {
    for (int slot = 0; slot < count_; ++slot) {
        QLabel* label = at(slot)->driveLabel();
        label->setFont(font);
        setPaletteColor(label, QPalette::WindowText, color);
    }
}

void DriveRows::setGaugeColors(const QColor& back, const QColor& fore) {
    for (int slot = 0; slot < count_; ++slot) {
        BarGauge* gauge = at(slot)->gauge();
        gauge->setBackColor(back);
        gauge->setForeColor(fore);
    }
}
