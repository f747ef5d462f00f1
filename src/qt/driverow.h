#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class QLabel;
class BarGauge;

// One drive row: the drive's name (and volume label) on the left, the bar gauge on the
// right, and over the gauge a transparent panel that carries the size hover text.
class DriveRow : public QWidget {
    Q_OBJECT

public:
    // `margin` is the scaled design margin of three pixels.
    DriveRow(int margin, QWidget* parent);

    BarGauge* gauge() const { return gauge_; }
    QWidget* labelPanel() const { return labelPanel_; }
    QLabel* driveLabel() const { return driveLabel_; }
    QWidget* hoverArea() const { return hoverArea_; }

    // What the drive label says in full: the drive's name and, on a line of its own, its
    // volume label in brackets. The label shows each line whole when it fits the label
    // column, else shortened in the middle (a mount point by whole folders: "/media/…/DATA"),
    // never wrapped; the hover text then begins with the full text. The gauge is named after
    // it for a screen reader.
    void setDriveText(const QString& text);
    const QString& driveText() const { return driveText_; }
    // Whether the label shows less than the drive text.
    bool isShortened() const { return shortened_; }

    // The root text of the row's drive, kept with the label but never shown.
    const std::string& driveRoot() const { return driveRoot_; }
    void setDriveRoot(std::string root) { driveRoot_ = std::move(root); }

    // Sets the hover text of the drive's figures; a carriage return is a line break.
    void setHoverText(const QString& hint);
    // A drive that has not answered since `when` is drawn dimmed with its last figures, and
    // its hover text says since when; an empty `when` brings the row back to life.
    void setSilentSince(const QString& when);
    bool isDimmed() const { return !silentSince_.isEmpty(); }
    // The drive label's colour, faded while the row is dimmed.
    void setLabelColor(const QColor& color);
    // Notes the figures the hover text is made from; false when they are those of the last
    // call, so the same text need not be made again every second.
    bool noteSizeFigures(std::int64_t used, std::int64_t free, std::int64_t total,
                         char32_t separator);
    // What the hover text shows, carriage returns between its lines.
    QString hoverText() const;

    void setGaugeMargins(int top, int bottom);

    void layoutChildren();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BarGauge* gauge_ = nullptr;
    QWidget* labelPanel_ = nullptr;
    QLabel* driveLabel_ = nullptr;
    QWidget* hoverArea_ = nullptr;
    int margin_;
    int gaugeTop_;
    int gaugeBottom_;
    void showHoverText();
    int labelColumnWidth() const;
    void fitDriveText();

    QColor labelColor_;
    QString figuresText_;
    QString silentSince_;
    QString driveText_;
    bool shortened_ = false;
    std::array<std::int64_t, 4> sizeFigures_{-1, -1, -1, -1};
    bool sizeFiguresKnown_ = false;
    std::string driveRoot_;
};
