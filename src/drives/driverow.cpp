/*
 * Builds one drive row as a label panel, a gauge and a transparent hover panel above the gauge.
 * The row keeps two pieces of text state, the figures text and the "silent since" time, and
 * hoverText combines them into the tooltip. setSilentSince also re-applies the gauge's dimming and
 * the label's colour, so each caller only sets one value. layoutChildren places the children on
 * each resize or margin change.
 */
#include "drives/driverow.h"

#include "drives/bargauge.h"

#include <QLabel>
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
    driveLabel_->setWordWrap(true);
    auto* fill = new QVBoxLayout(labelPanel_);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(driveLabel_);
    // Lies above the gauge and paints nothing, so the gauge shows through.
    hoverArea_ = new QWidget(this);
    hoverArea_->setObjectName("hoverArea");
    hoverArea_->raise();
}

void DriveRow::setHoverText(const QString& hint) {
    // The comparison is against the figures text alone, not the combined hover text, so a silent
    // row still gets its figures updated.
    if (hint == figuresText_)
        return;
    figuresText_ = hint;
    showHoverText();
}

void DriveRow::setSilentSince(const QString& when) {
    if (when == silentSince_)
        return;
    silentSince_ = when;
    // Dimming follows whatever isDimmed() reports after the new time is stored. The label colour
    // is re-applied so that its alpha follows too, using the colour last set or, when none was,
    // the label's current text colour.
    gauge_->setDimmed(isDimmed());
    setLabelColor(labelColor_.isValid() ? labelColor_
                                        : driveLabel_->palette().color(QPalette::WindowText));
    showHoverText();
}

void DriveRow::setLabelColor(const QColor& color) {
    labelColor_ = color;
    // labelColor_ keeps the colour as given. Only the copy put into the palette gets alpha 110
    // while the row is dimmed.
    QColor shown = color;
    if (isDimmed())
        shown.setAlpha(110);
    QPalette colours = driveLabel_->palette();
    colours.setColor(QPalette::WindowText, shown);
    driveLabel_->setPalette(colours);
}

QString DriveRow::hoverText() const {
    if (silentSince_.isEmpty())
        return figuresText_;
    // For example, a silent time of "14:05" with figures "a\rb" gives "No answer since
    // 14:05\ra\rb".
    return "No answer since " + silentSince_ + (figuresText_.isEmpty() ? "" : "\r" + figuresText_);
}

void DriveRow::showHoverText() {
    QString shown = hoverText();
    // Carriage returns separate the lines in the stored text and become real line breaks only in
    // the tooltip.
    shown.replace('\r', '\n');
    hoverArea_->setToolTip(shown);
}

bool DriveRow::noteSizeFigures(std::int64_t used, std::int64_t free, std::int64_t total,
                               char32_t separator) {
    const std::array<std::int64_t, 4> figures{used, free, total, separator};
    // The first call always returns true because of the known flag. After that, only a change in
    // any of the four values returns true.
    if (sizeFiguresKnown_ && figures == sizeFigures_)
        return false;
    sizeFigures_ = figures;
    sizeFiguresKnown_ = true;
    return true;
}

void DriveRow::setGaugeMargins(int top, int bottom) {
    gaugeTop_ = top;
    gaugeBottom_ = bottom;
    layoutChildren();
}

void DriveRow::layoutChildren() {
    const int w = width();
    const int h = height();
    // The label column takes a fifth of the row; the gauge fills what is left.
    const int labelWidth = w * 2 / 10;
    labelPanel_->setGeometry(margin_, margin_, labelWidth, std::max(0, h - 2 * margin_));
    const int right = margin_ + labelWidth + margin_;
    gauge_->setGeometry(right + margin_, gaugeTop_, std::max(0, w - right - 2 * margin_),
                        std::max(0, h - gaugeTop_ - gaugeBottom_));
    hoverArea_->setGeometry(right, 0, std::max(0, w - right), h);
}

void DriveRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}
