/*
 * Lays out one drive row and keeps its label, gauge and hover text in step. The label column width
 * comes from the shared labelColumnWidth rule, measured in the label's font and the optional
 * design font; the gauge and hover area take what is left. fitDriveText shortens each label line
 * to that width and records whether anything was cut. showHoverText then pushes the resulting text
 * to both the tool tip and the gauge's accessible description. Resizes, a new design font, new
 * gauge margins and a label font change all end in layoutChildren, which places the children
 * before refitting the text.
 */
#include "qt/driverow.h"

#include "drives/driverows.h"
#include "drives/shortpath.h"
#include "qt/bargauge.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

DriveRow::DriveRow(int margin, QWidget* parent)
    : QWidget(parent), margin_(margin), gaugeTop_(margin), gaugeBottom_(margin) {
    setObjectName("driveRow");
    gauge_ = new BarGauge(this);
    labelPanel_ = new QWidget(this);
    labelPanel_->setObjectName("labelPanel");
    driveLabel_ = new QLabel("C", labelPanel_);
    driveLabel_->setObjectName("driveLabel");
    driveLabel_->setAlignment(Qt::AlignCenter);
    // Lines too wide are shortened to fit, never wrapped; and the label never asks the column
    // for the width of its text, so the column keeps the width its font gives it.
    driveLabel_->setSizePolicy(QSizePolicy::Ignored, driveLabel_->sizePolicy().verticalPolicy());
    // The filter catches the label's font changes, which alter both the column width and how much
    // of the text fits.
    driveLabel_->installEventFilter(this);
    auto* fill = new QVBoxLayout(labelPanel_);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(driveLabel_);
    // Lies above the gauge and paints nothing, so the gauge shows through.
    hoverArea_ = new QWidget(this);
    hoverArea_->setObjectName("hoverArea");
    // Kept on top of the stack so the pointer over the gauge reaches it and its tool tip shows.
    hoverArea_->raise();
    // Names the gauge and fits the text once, before the row has a real width.
    setDriveText("C");
}

void DriveRow::setDriveText(const QString& text) {
    driveText_ = text;
    // The accessible name stays on one line: the drive name and volume label are joined by a
    // space.
    gauge_->setAccessibleName(QString(text).replace('\n', ' '));
    const bool wasShortened = shortened_;
    fitDriveText();
    // Still shortened, the hover text's first line must follow the new text.
    if (wasShortened && shortened_)
        showHoverText();
}

int DriveRow::labelColumnWidth() const {
    // The gauge fills what the label column leaves.
    const QFontMetrics label(driveLabel_->font());
    // Without a design font the second measure returns 0 for every text.
    const auto design = designFont_ ? std::optional<QFontMetrics>(*designFont_) : std::nullopt;
    return ::labelColumnWidth(
        width(),
        [&](const std::string& text) {
            return label.horizontalAdvance(QString::fromStdString(text));
        },
        [&](const std::string& text) {
            return design ? design->horizontalAdvance(QString::fromStdString(text)) : 0;
        });
}

void DriveRow::setDesignFont(const QFont& font) {
    designFont_ = font;
    layoutChildren();
}

void DriveRow::fitDriveText() {
    const QFontMetrics metrics(driveLabel_->font());
    const int room = labelColumnWidth();
    QStringList lines = driveText_.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each line is judged on its own; a line that fits is kept whole even when another is
        // shortened.
        if (metrics.horizontalAdvance(lines[i]) <= room)
            continue;
        // The first line is the drive's name: a path, shortened by whole folders where it can.
        const std::string byFolders =
            i == 0
                ? shortenedPath(lines[i].toStdString(), room,
                                [&](const std::string& part) {
                                    return metrics.horizontalAdvance(QString::fromStdString(part));
                                })
                : std::string();
        // An empty result from shortenedPath (or any line after the first) falls back to eliding
        // the middle of the line.
        lines[i] = byFolders.empty() ? metrics.elidedText(lines[i], Qt::ElideMiddle, room)
                                     : QString::fromStdString(byFolders);
    }
    const QString shown = lines.join('\n');
    // Setting the text only when it differs spares the label a needless update.
    if (shown != driveLabel_->text())
        driveLabel_->setText(shown);
    const bool shortened = shown != driveText_;
    // The hover text is rebuilt only when the shortened state flips; setDriveText covers a new
    // text that stays shortened.
    if (shortened != shortened_) {
        shortened_ = shortened;
        showHoverText();
    }
}

bool DriveRow::eventFilter(QObject* watched, QEvent* event) {
    // A label in another font may need a wider column, or fewer of its letters shortened.
    if (watched == driveLabel_ && event->type() == QEvent::FontChange)
        layoutChildren();
    return QWidget::eventFilter(watched, event);
}

void DriveRow::setHoverText(const QString& hint) {
    if (hint == hint_)
        return;
    hint_ = hint;
    showHoverText();
}

void DriveRow::setDimmed(bool dimmed) {
    if (dimmed == dimmed_)
        return;
    dimmed_ = dimmed;
    gauge_->setDimmed(dimmed);
    // With no colour stored yet, the label's current text colour is taken; setLabelColor keeps it
    // in labelColor_, so undimming later restores it unfaded.
    setLabelColor(labelColor_.isValid() ? labelColor_
                                        : driveLabel_->palette().color(QPalette::WindowText));
}

void DriveRow::setLabelColor(const QColor& color) {
    labelColor_ = color;
    QColor shown = color;
    // Alpha 110 of 255 lets the background through, fading the label.
    if (isDimmed())
        shown.setAlpha(110);
    QPalette colours = driveLabel_->palette();
    colours.setColor(QPalette::WindowText, shown);
    driveLabel_->setPalette(colours);
}

QString DriveRow::hoverText() const {
    QStringList lines;
    // Example: a shortened "/media/x\n[DATA]" with hint "12 GB free" gives "/media/x\r[DATA]\r12
    // GB free". With neither part present the result is empty.
    if (shortened_)
        lines << QString(driveText_).replace('\n', '\r');
    if (!hint_.isEmpty())
        lines << hint_;
    return lines.join('\r');
}

void DriveRow::showHoverText() {
    QString shown = hoverText();
    shown.replace('\r', '\n');
    hoverArea_->setToolTip(shown);
    gauge_->setAccessibleDescription(shown);
}

void DriveRow::setGaugeMargins(int top, int bottom) {
    gaugeTop_ = top;
    gaugeBottom_ = bottom;
    layoutChildren();
}

void DriveRow::layoutChildren() {
    const int w = width();
    const int h = height();
    const int labelWidth = labelColumnWidth();
    // Example: margin 3, width 200, label column 40 gives right 46, gauge x 49 and width 148, and
    // hover area 46..200. The max(0, …) calls keep small rows from negative sizes.
    labelPanel_->setGeometry(margin_, margin_, labelWidth, std::max(0, h - 2 * margin_));
    const int right = margin_ + labelWidth + margin_;
    gauge_->setGeometry(right + margin_, gaugeTop_, std::max(0, w - right - 2 * margin_),
                        std::max(0, h - gaugeTop_ - gaugeBottom_));
    hoverArea_->setGeometry(right, 0, std::max(0, w - right), h);
    // Refitting comes last because the room for the text depends on the width just laid out.
    fitDriveText();
}

void DriveRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}
