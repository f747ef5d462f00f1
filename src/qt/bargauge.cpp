#include "qt/bargauge.h"

#include "ui/windowrules.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kDesignFontPixels = 11; // Tahoma 8 pt at 96 dpi

// Without it the gauge is a nameless client area: its per cent, painted, is never read.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(BarGauge* gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(gauge()->progress()) + "%";
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QVariant currentValue() const override { return gauge()->progress(); }
    // The figure is the drive's, not the user's to set.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    BarGauge* gauge() const { return static_cast<BarGauge*>(widget()); }
};

QAccessibleInterface* gaugeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("BarGauge"))
        if (auto* gauge = qobject_cast<BarGauge*>(object))
            return new GaugeAccessible(gauge);
    return nullptr;
}

} // namespace

BarGauge::BarGauge(QWidget* parent) : QWidget(parent) {
    setObjectName("gauge");
    static const bool accessible = (QAccessible::installFactory(gaugeAccessible), true);
    (void)accessible;
    foreColor_ = QColor(0x44, 0x66, 0xA3);
    // The gauge paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The per cent has a font of its own, never the window's. Every property of it counts as
    // set, so a font the window is given later (a bold or italic one too) has nothing left to
    // pass on to it.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int dpi = s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : 96;
    QFont own("Tahoma");
    own.setPixelSize(scaleDimension(kDesignFontPixels, dpi));
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
}

void BarGauge::setProgress(std::int64_t value) {
    const int clamped = static_cast<int>(std::clamp<std::int64_t>(value, 0, 100));
    if (clamped == progress_)
        return;
    progress_ = clamped;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, progress_);
        QAccessible::updateAccessibility(&changed);
    }
}

void BarGauge::setForeColor(const QColor& color) {
    if (color != foreColor_) {
        foreColor_ = color;
        update();
    }
}

void BarGauge::setBackColor(const QColor& color) {
    if (color != backColor_) {
        backColor_ = color;
        update();
    }
}

void BarGauge::setDimmed(bool dimmed) {
    if (dimmed != dimmed_) {
        dimmed_ = dimmed;
        update();
    }
}

namespace {

// Two thirds of the way to a light grey: the colour still shows, but faded.
QColor faded(const QColor& c) {
    return QColor((c.red() + 2 * 200) / 3, (c.green() + 2 * 200) / 3, (c.blue() + 2 * 200) / 3);
}

} // namespace

void BarGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    painter.setPen(Qt::NoPen);
    painter.fillRect(outer, Qt::black);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    painter.fillRect(inner, dimmed_ ? faded(backColor_) : backColor_);
    const int filled = static_cast<int>(progress_ * 0.01 * inner.width());
    if (filled > 0)
        painter.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()),
                         dimmed_ ? faded(foreColor_) : foreColor_);

    // Every glyph pixel inverts what is under it, so the text reads on the bar and on the
    // background alike. Antialiasing would blend half-covered pixels instead of inverting
    // them.
    QFont textFont = font();
    textFont.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(textFont);
    painter.setPen(Qt::white);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawText(inner, Qt::AlignCenter, QString::number(progress_) + "%");
}
