#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>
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

    // Sets the hover text the rows decided on; a carriage return is a line break.
    void setHoverText(const QString& hint);
    // A drive that does not answer is drawn dimmed with its last figures.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return dimmed_; }
    // The drive label's colour, faded while the row is dimmed.
    void setLabelColor(const QColor& color);
    // What the hover text shows, carriage returns between its lines.
    QString hoverText() const;

    void setGaugeMargins(int top, int bottom);
    // The gadget's design font at this screen's resolution: the label column is a fifth of
    // the row in it, and wider in a font that writes wider. Without one, always the fifth.
    void setDesignFont(const QFont& font);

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

    std::optional<QFont> designFont_;
    QColor labelColor_;
    QString hint_;
    bool dimmed_ = false;
    QString driveText_;
    bool shortened_ = false;
    std::string driveRoot_;
};
