/*
 * Tests how BarGauge paints and how its progress setter behaves. The first test renders a gauge
 * into an RGB32 image and checks three things: a one-pixel black frame, a bar filled from the left
 * in the fore colour, and percentage text that only inverts pixels. The second test counts paint
 * events to check that progress is clamped and repaints only on change.
 */
#include "qt/bargauge.h"
#include "widgettest.h"

#include <QImage>
#include <set>

namespace {

struct PaintCounter : public QObject {
    int paints = 0;
    // Returning false lets the gauge still handle and draw each paint it counts.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class BarGaugeTest : public QObject {
    Q_OBJECT

private slots:
    void paintsFrameBarAndInvertedText() {
        BarGauge gauge;
        const QColor fore(68, 102, 163);
        gauge.setForeColor(fore);
        gauge.setBackColor(Qt::white);
        gauge.resize(202, 40);
        gauge.setProgress(42);
        const QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);

        const int innerWidth = 200;
        // The inner width is 202 minus the two frame columns. So 42% fills 84 columns, x = 1..84,
        // and x = 85 shows the back colour.
        const int filled = static_cast<int>(42 * 0.01 * innerWidth); // 84
        for (int x = 0; x < 202; ++x) {
            QCOMPARE(QColor(image.pixel(x, 0)), QColor(Qt::black));
            QCOMPARE(QColor(image.pixel(x, 39)), QColor(Qt::black));
        }
        QCOMPARE(QColor(image.pixel(0, 20)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(201, 20)), QColor(Qt::black));
        // The top inner line lies above the text.
        QCOMPARE(QColor(image.pixel(1, 1)), fore);
        QCOMPARE(QColor(image.pixel(filled, 1)), fore);
        QCOMPARE(QColor(image.pixel(filled + 1, 1)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(200, 1)), QColor(Qt::white));

        // The text only ever inverts: every inner pixel is the bar, the back, or their
        // inverses, and some pixels are inverted.
        const QColor inverseFore(255 - 68, 255 - 102, 255 - 163);
        std::set<QRgb> seen;
        for (int y = 1; y < 39; ++y)
            for (int x = 1; x < 201; ++x)
                seen.insert(image.pixel(x, y) & 0xFFFFFF);
        for (QRgb c : seen)
            QVERIFY2(c == (fore.rgb() & 0xFFFFFF) || c == 0xFFFFFF || c == 0x000000 ||
                         c == (inverseFore.rgb() & 0xFFFFFF),
                     qPrintable(QString::number(c, 16)));
        // Black is the inverse of the white back, so finding either inverse proves the text drew.
        QVERIFY(seen.count(0x000000) || seen.count(inverseFore.rgb() & 0xFFFFFF));
    }

    void progressIsClampedAndRepaintsOnlyOnChange() {
        BarGauge gauge;
        gauge.resize(100, 20);
        gauge.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gauge));
        PaintCounter counter;
        gauge.installEventFilter(&counter);

        gauge.setProgress(150);
        QCOMPARE(gauge.progress(), 100);
        // Clamped to 100, a change from 0, so exactly one queued paint arrives.
        QTRY_COMPARE(counter.paints, 1);
        gauge.setProgress(100);
        // 100 is unchanged and 101 clamps to 100, so neither may repaint.
        gauge.setProgress(101);
        QTest::qWait(50);
        QCOMPARE(counter.paints, 1);
        gauge.setProgress(-5);
        QCOMPARE(gauge.progress(), 0);
        QTRY_COMPARE(counter.paints, 2);
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(BarGaugeTest)
#include "bargauge_test.moc"
