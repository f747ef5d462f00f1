/*
 * Lays out one drive row widget from three children: a label panel on the left, a gauge, and a
 * raised, unpainted panel over the gauge that carries the hover text. FrameResize places all three
 * whenever the row's size or the gauge margins change.
 */
#include "drives/diskframe.h"

#include "drives/gauge.h"

#include <QLabel>
#include <QVBoxLayout>

TFrame1::TFrame1(int margin, QWidget* parent)
    : QWidget(parent), margin_(margin), gaugeTop_(margin), gaugeBottom_(margin) {
    setObjectName("Frame1");
    Gauge1 = new TGauge(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    LabelDrive = new QLabel("C", Panel1);
    LabelDrive->setObjectName("LabelDrive");
    LabelDrive->setAlignment(Qt::AlignCenter);
    LabelDrive->setWordWrap(true);
    auto* fill = new QVBoxLayout(Panel1);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(LabelDrive);
    // Lies above the gauge and paints nothing, so the gauge shows through.
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    // The panel is raised so that it sits above the gauge and receives the mouse hover.
    Panel2->raise();
}

void TFrame1::setSizeHint(const QString& hint) {
    // The stored text is the raw hint, so repeating an unchanged hint never resets the tooltip.
    if (hint == sizeHint_)
        return;
    sizeHint_ = hint;
    QString shown = hint;
    shown.replace('\r', '\n');
    Panel2->setToolTip(shown);
}

bool TFrame1::noteSizeFigures(std::int64_t used, std::int64_t free, std::int64_t total,
                              char32_t separator) {
    const std::array<std::int64_t, 4> figures{used, free, total, separator};
    // The known flag makes the first call return true whatever the figures are. The separator is
    // kept as a number beside the three byte counts.
    if (sizeFiguresKnown_ && figures == sizeFigures_)
        return false;
    sizeFigures_ = figures;
    sizeFiguresKnown_ = true;
    return true;
}

void TFrame1::setGaugeMargins(int top, int bottom) {
    gaugeTop_ = top;
    gaugeBottom_ = bottom;
    FrameResize();
}

void TFrame1::FrameResize() {
    const int w = width();
    const int h = height();
    // The label column takes a fifth of the row; the gauge fills what is left.
    const int labelWidth = w * 2 / 10;
    Panel1->setGeometry(margin_, margin_, labelWidth, std::max(0, h - 2 * margin_));
    const int right = margin_ + labelWidth + margin_;
    Gauge1->setGeometry(right + margin_, gaugeTop_, std::max(0, w - right - 2 * margin_),
                        std::max(0, h - gaugeTop_ - gaugeBottom_));
    Panel2->setGeometry(right, 0, std::max(0, w - right), h);
}

void TFrame1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}
