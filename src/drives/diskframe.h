#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class QLabel;
class TGauge;

// One drive row: the drive's name (and volume label) on the left, the bar gauge on the
// right, and over the gauge a transparent panel that carries the size hover text.
class TFrame1 : public QWidget {
    Q_OBJECT

public:
    // `margin` is the scaled design margin of three pixels.
    TFrame1(int margin, QWidget* parent);

    TGauge* Gauge1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* LabelDrive = nullptr;
    QWidget* Panel2 = nullptr;

    // The root text of the row's drive, kept with the label but never shown.
    const std::string& DriveRoot() const { return driveRoot_; }
    void setDriveRoot(std::string root) { driveRoot_ = std::move(root); }

    // Sets Panel2's hover text; a carriage return is a line break.
    void setSizeHint(const QString& hint);
    // Notes the figures the hover text is made from; false when they are those of the last
    // call, so the same text need not be made again every second.
    bool noteSizeFigures(std::int64_t used, std::int64_t free, std::int64_t total,
                         char32_t separator);
    QString SizeHintText() const { return sizeHint_; }

    void setGaugeMargins(int top, int bottom);

    void FrameResize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int margin_;
    int gaugeTop_;
    int gaugeBottom_;
    QString sizeHint_;
    std::array<std::int64_t, 4> sizeFigures_{-1, -1, -1, -1};
    bool sizeFiguresKnown_ = false;
    std::string driveRoot_;
};
