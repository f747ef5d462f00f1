/*
 * Checks how start-up reads the [Settings] section of the settings file into the gadget window,
 * its drive rows and the stored look. Each slot builds a fresh Program and writes the file text
 * with writeSettings before start(), so the file must be in place before start runs. It then reads
 * the result back through look(), gadget() and the controller's rows. The data-driven slots pair a
 * _data table with their slot through QFETCH, one run per row: font-style codes, malformed values
 * that fall back to defaults behind a single message, and the rules for place, size and
 * transparency.
 */
#include "program.h"
#include "qt/bargauge.h"
#include "qt/driverow.h"
#include "widgettest.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// One ready drive, so the window's rows give it a known height.
void oneDrive(Program& p) {
    // Added before start(), since the rows are built from the volumes during start-up.
    p.volumes.add("/", {1000, 500, "", true});
}

} // namespace

class StartupSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void storedAppearanceIsApplied() {
        Program p;
        oneDrive(p);
        // Colours come as cl names or $ hex values. The checks below show how the numbers are laid
        // out: $00FF0000 is read as 0xFF0000 and drawn as Qt::blue, and clRed gives 0x0000FF, so
        // blue sits in the high byte and red in the low.
        p.writeSettings("[Settings]\n"
                        "GaugeBackColor=clYellow\n"
                        "GaugeForeColor=$00FF0000\n"
                        "Textcolor=clRed\n"
                        "BackgroundColor=clbtnface\n"
                        "Fontname=DejaVu Serif\n"
                        "Fontsize=12\n"
                        "Fontstyle=5\n");
        // Created before start() so that any box raised during start-up lands in shown; an empty
        // list means every value was accepted.
        MessageBoxRecorder boxes;
        p.start();
        QVERIFY(boxes.shown.empty());
        QCOMPARE(p.look().gaugeColors(), (GaugeColors{0x00FFFFu, 0xFF0000u}));
        // The style code makes a round trip: 5 from the file gives styles that fontStyleCode maps
        // back to 5.
        QCOMPARE(fontStyleCode(p.look().font().styles), 5);
        GadgetWindow& g = p.gadget();
        QCOMPARE(g.fontColor(), 0x0000FFu);
        QCOMPARE(g.palette().color(QPalette::WindowText), QColor(Qt::red));
        // For clbtnface the window's palette takes the application palette's Button colour,
        // checked next, rather than a fixed RGB value.
        QCOMPARE(g.color(), 0xFF00000Fu);
        QCOMPARE(g.palette().color(QPalette::Window),
                 QGuiApplication::palette().color(QPalette::Button));
        QCOMPARE(g.font().family(), QString("DejaVu Serif"));
        QCOMPARE(g.fontSize(), 12);
        QVERIFY(g.font().bold() && g.font().italic() && !g.font().underline());
        // The rows are built after the colours and the font are read.
        DriveRow* row = p.controller->rowsView().at(0);
        // The gauge draws the gauge colours read above, yellow and the blue that $00FF0000 gives.
        QCOMPARE(row->gauge()->backColor(), QColor(Qt::yellow));
        QCOMPARE(row->gauge()->foreColor(), QColor(Qt::blue));
        QCOMPARE(row->driveLabel()->font(), g.font());
        QVERIFY(g.isVisible());
    }

    void fontStylesDecode_data() {
        // Each row gives a Fontstyle code and the bold, italic and underline it must produce: 6
        // gives italic and underline, 8 italic alone, and -1 bold alone.
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::newRow("6") << QByteArray("6") << false << true << true;
        QTest::newRow("8") << QByteArray("8") << false << true << false;
        QTest::newRow("-1") << QByteArray("-1") << true << false << false;
    }
    void fontStylesDecode() {
        QFETCH(QByteArray, code);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        Program p;
        // No drive is added, since only the font is checked; with only the Fontstyle line in the
        // file, every other key takes its default.
        p.writeSettings("[Settings]\nFontstyle=" + code + "\n");
        p.start();
        QCOMPARE(p.gadget().font().bold(), bold);
        QCOMPARE(p.gadget().font().italic(), italic);
        QCOMPARE(p.gadget().font().underline(), underline);
    }

    void aMalformedValueTakesItsDefaultAndStartUpGoesOn_data() {
        // Each row gives the bad lines and the expected box text, with %1 standing for the
        // settings path. The "all three" row writes Fontstyle first yet expects BackgroundColor,
        // Fontsize and Fontstyle in that order, one per line, so the messages follow a fixed key
        // order rather than the file's.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("colour")
            << QByteArray("BackgroundColor=clNoSuch")
            << "BackgroundColor in %1: 'clNoSuch' is not a valid integer value.";
        QTest::newRow("size") << QByteArray("Fontsize=big")
                              << "Fontsize in %1: 'big' is not a valid integer value.";
        QTest::newRow("style") << QByteArray("Fontstyle=1.5")
                               << "Fontstyle in %1: '1.5' is not a valid integer value.";
        QTest::newRow("all three")
            << QByteArray("Fontstyle=1.5\nBackgroundColor=clNoSuch\nFontsize=big")
            << "BackgroundColor in %1: 'clNoSuch' is not a valid integer value.\n"
               "Fontsize in %1: 'big' is not a valid integer value.\n"
               "Fontstyle in %1: '1.5' is not a valid integer value.";
    }
    void aMalformedValueTakesItsDefaultAndStartUpGoesOn() {
        QFETCH(QByteArray, line);
        QFETCH(QString, message);
        Program p;
        oneDrive(p);
        // Left, Top and Textcolor are well formed, so they show whether the good keys still apply
        // beside a bad one.
        p.writeSettings("[Settings]\nLeft=50\nTop=60\nTextcolor=clRed\n" + line + "\n");
        // Taken before start so the last check can prove start-up rewrites nothing, not even the
        // defaults it fell back to.
        const QByteArray before = p.settingsText();
        MessageBoxRecorder boxes;
        p.start();
        // One box names every key and the file.
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].title, QString("Volumetta"));
        // arg replaces every %1, so in the three-line message each line names the same path.
        QCOMPARE(boxes.shown[0].text, message.arg(p.settingsPath()));
        // The keys read well are in force, the gadget is placed where it was and shown, and the
        // file is left as it was.
        QCOMPARE(p.gadget().fontColor(), 0x0000FFu);
        QCOMPARE(p.controller->rows().count(), 1);
        QVERIFY(p.gadget().isVisible());
        QCOMPARE(p.gadget().frameGeometry().topLeft(), QPoint(50, 60));
        QVERIFY(p.look().storesPlacement());
        QCOMPARE(p.settingsText(), before);
    }

    void placeSizeAndTransparencyRules_data() {
        // left, top, height and width use -1 for the default, which the slot works out from the
        // work area and p.dim; opacity is always given as a concrete value.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("left"); // -1: the default place
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height"); // -1: the rows' height
        QTest::addColumn<int>("width");  // -1: the design width
        QTest::addColumn<int>("opacity");
        // Height=0x12C is read as hex and gives 300, and Top=-40 is taken although it is negative.
        QTest::newRow("taken") << QByteArray("Left=100\nTop=-40\nHeight=0x12C\nWidth=201\n"
                                             "Transparency=128")
                               << 100 << -40 << 300 << 201 << 128;
        // Zero for Left, Top or Transparency and 200 for Height count as unset: place and size
        // fall back to their defaults, and Transparency=0 gives full opacity, 255. Width=abc does
        // not parse and takes the design width.
        QTest::newRow("zero and 200 are not taken")
            << QByteArray("Left=0\nTop=0\nHeight=200\nWidth=abc\nTransparency=0") << -1 << -1 << -1
            << -1 << 255;
        // A place on no screen is taken and the window brought whole onto the nearest one,
        // here into the corner of the work area that is also the default place.
        QTest::newRow("beyond the screen")
            << QByteArray("Left=" + QByteArray::number(screen.width() + 1) +
                          "\nTop=" + QByteArray::number(screen.height()) + "\nTransparency=300")
            << -1 << -1 << -1 << -1 << 44;
        // Transparency=300 in the row before gives 44, that is 300 - 256, its low byte; a negative
        // value instead gives full opacity, 255.
        QTest::newRow("negative transparency")
            << QByteArray("Transparency=-5") << -1 << -1 << -1 << -1 << 255;
    }
    void placeSizeAndTransparencyRules() {
        QFETCH(QByteArray, settings);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(int, width);
        QFETCH(int, opacity);
        Program p;
        oneDrive(p);
        p.writeSettings("[Settings]\n" + settings + "\n");
        p.start();
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // Expected sizes come from p.dim: 50 for the height of the one row and 355 for the design
        // width.
        const int rowsHeight = p.dim(50);
        const int designWidth = p.dim(355);
        // The default place is worked out from the size before the stored size applies.
        const int defaultLeft = work.width() - designWidth;
        const int defaultTop = work.height() - rowsHeight;
        const QRect frame = p.gadget().frameGeometry();
        // Each coordinate falls back on its own, and with both at their defaults the frame's right
        // and bottom edges meet the work area's width and height.
        QCOMPARE(frame.x(), left == -1 ? defaultLeft : left);
        QCOMPARE(frame.y(), top == -1 ? defaultTop : top);
        QCOMPARE(frame.height(), height == -1 ? rowsHeight : height);
        QCOMPARE(frame.width(), width == -1 ? designWidth : width);
        QCOMPARE(p.gadget().opacity(), opacity);
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(StartupSettingsTest)
#include "startup_settings_test.moc"
