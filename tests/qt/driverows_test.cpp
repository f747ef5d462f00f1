#include "program.h"
#include "qt/bargauge.h"
#include "qt/driverow.h"
#include "qt/gadgetwindow.h"
#include "widgettest.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QToolTip>
#include <algorithm>
#include <set>

namespace {

constexpr std::int64_t kGB = 1073741824;

// Whether every line of the row's label fits the label column, in the label's own font.
bool labelFits(const DriveRow* r) {
    const QFontMetrics metrics(r->driveLabel()->font());
    const QStringList lines = r->driveLabel()->text().split('\n');
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        return metrics.horizontalAdvance(line) <= r->labelPanel()->width();
    });
}

DriveRow* row(const Program& p, int slot) {
    return p.controller->rowsView().at(static_cast<std::size_t>(slot));
}

// Drives as on a typical machine: a system volume, a data volume and an empty optical drive.
void typicalMachine(fixtures::Volumes& v) {
    v.add("/", {500107862016, 256060514304, "système", true});
    v.add("/data", {100 * kGB, 58 * kGB, "", true});
    v.add("/media/cdrom", {0, 0, "", false});
}

} // namespace

class DriveRowsTest : public QObject {
    Q_OBJECT

private slots:
    void oneRowPerReadyDriveInListOrderWithSlotZeroAtTheBottom() {
        Program p;
        typicalMachine(p.volumes);
        p.start();

        QCOMPARE(p.controller->rowsView().count(), 2);
        QCOMPARE(p.controller->rows().lastDriveCount(), 3);
        QCOMPARE(row(p, 0)->driveRoot(), std::string("/data"));
        QCOMPARE(row(p, 1)->driveRoot(), std::string("/"));
        QCOMPARE(row(p, 1)->driveLabel()->text(), QString("/\n[SYSTÈME]"));
        QCOMPARE(row(p, 0)->driveLabel()->text(), QString("/data"));
        QCOMPARE(p.controller->gadget()->height(), p.dim(100));
        QCOMPARE(row(p, 1)->geometry(), QRect(0, 0, p.controller->gadget()->width(), p.dim(50)));
        QCOMPARE(row(p, 0)->geometry(),
                 QRect(0, p.dim(50), p.controller->gadget()->width(), p.dim(50)));
        // The label column is a fifth of the row.
        QCOMPARE(row(p, 0)->labelPanel()->width(), p.controller->gadget()->width() * 2 / 10);
        QCOMPARE(row(p, 0)->gauge()->backColor(), QColor(Qt::white));
        QCOMPARE(row(p, 0)->gauge()->foreColor(), QColor(68, 102, 163));
        QCOMPARE(row(p, 0)->driveLabel()->font(), p.controller->gadget()->font());
    }

    void theFirstRefreshFillsGaugesAndHoverTexts() {
        Program p;
        p.locale.separator = U',';
        typicalMachine(p.volumes);
        p.start();
        QCOMPARE(row(p, 1)->hoverText(),
                 QString("Used Size: 227,29 GB\rFree Size: 238,47 GB\rTotal Size: 465,76 GB"));
        QCOMPARE(row(p, 1)->hoverArea()->toolTip(),
                 QString("Used Size: 227,29 GB\nFree Size: 238,47 GB\nTotal Size: 465,76 GB"));
        QCOMPARE(row(p, 1)->gauge()->progress(), 48);
        QCOMPARE(row(p, 0)->gauge()->progress(), 42);
        QCOMPARE(row(p, 1)->hoverArea()->toolTipDuration(), 60000);
    }

    // The gadget is seldom the active window; a pointer resting on a gauge shows its hover
    // text all the same.
    void theHoverTextShowsWhileAnotherWindowIsActive() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        GadgetWindow* gadget = p.controller->gadget();
        QVERIFY(QTest::qWaitForWindowExposed(gadget));
        QWidget other;
        other.setGeometry(gadget->geometry().right() + 20, 0, 50, 50);
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());

        QWidget* area = row(p, 1)->hoverArea();
        QTest::mouseMove(gadget->windowHandle(), area->mapTo(gadget, area->rect().center()));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), area->toolTip());
    }

    void drivesComingAndGoingRebuildTheRows() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        QSignalSpy rebuilt(row(p, 0), &QObject::destroyed);

        p.volumes.add("/media/usb", {16 * kGB, 15 * kGB, "STICK", true});
        p.controller->refreshDrives();
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(p.controller->rowsView().count(), 3);
        QCOMPARE(row(p, 0)->driveRoot(), std::string("/media/usb"));
        QCOMPARE(p.controller->gadget()->height(), p.dim(150));
        QCOMPARE(row(p, 0)->gauge()->progress(), 6);

        p.volumes.roots.pop_back();
        p.controller->refreshDrives();
        QCOMPARE(p.controller->rowsView().count(), 2);
        QCOMPARE(p.controller->gadget()->height(), p.dim(100));
    }

    void aSwapThatKeepsTheCountRebuildsNothing() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        DriveRow* dataRow = row(p, 0);
        const QString hint = dataRow->hoverText();

        // /data goes and /backup comes between two ticks.
        p.volumes.roots[1] = "/backup";
        p.volumes.add("/backup", {kGB, kGB / 2, "", true});
        p.volumes.roots.pop_back();
        p.volumes.facts["/data"].ready = false;
        const int labelQueries = p.volumes.labelQueries;
        p.controller->refreshDrives();

        QCOMPARE(row(p, 0), dataRow);
        QCOMPARE(p.controller->rowsView().count(), 2);
        QCOMPARE(p.volumes.labelQueries, labelQueries);
        // The drive that stopped answering drops to 0 and keeps its last hover text.
        QCOMPARE(dataRow->gauge()->progress(), 0);
        QCOMPARE(dataRow->hoverText(), hint);
    }

    void noDriveListedLeavesTheWindowAsItIsAndNoneReadyEmptiesIt() {
        Program p;
        p.start();
        QCOMPARE(p.controller->rowsView().count(), 0);
        QCOMPARE(p.controller->gadget()->height(), p.dim(62));

        p.volumes.add("/media/cdrom", {0, 0, "", false});
        p.controller->refreshDrives();
        QCOMPARE(p.controller->rowsView().count(), 0);
        QCOMPARE(p.controller->gadget()->height(), 0);
    }

    void laterRowsTakeTheWindowsCurrentFont() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        QFont font("DejaVu Serif");
        font.setPixelSize(17);
        font.setItalic(true);
        p.controller->gadget()->setFont(font);
        p.volumes.add("/media/usb", {kGB, 0, "", true});
        p.controller->refreshDrives();
        QCOMPARE(row(p, 0)->driveLabel()->font(), font);
        QCOMPARE(row(p, 2)->driveLabel()->font(), font);
    }

    // The gadget's font is the labels'; the gauge writes its per cent in a font of its own
    // (Tahoma, 11 design pixels), whatever the window's is or becomes.
    // At any resolution (the dpi runs give 120, 144 and 192) the rows and their gauges are
    // their design sizes scaled, and every label and gauge text shows whole.
    void theRowsScaleWithTheScreenAndShowTheirTextsWhole() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p.gadget()));
        QCOMPARE(p.gadget().width(), p.dim(355));
        QCOMPARE(p.gadget().height(), 2 * p.dim(50));
        for (int slot : {0, 1}) {
            const DriveRow* r = row(p, slot);
            QCOMPARE(r->height(), p.dim(50));
            QCOMPARE(r->gauge()->font().pixelSize(), p.dim(11));
            QVERIFY(labelFits(r));
            QVERIFY(r->gauge()->fontMetrics().height() <= r->gauge()->height());
        }
        QVERIFY2(clippedTexts(p.gadget()).isEmpty(),
                 qPrintable(clippedTexts(p.gadget()).join("; ")));
    }

    void theGaugeKeepsItsOwnFontWhateverTheGadgets() {
        Program plain;
        Program styled;
        for (Program* p : {&plain, &styled})
            p->volumes.add("/", {100 * kGB, 58 * kGB, "", true});
        styled.writeSettings("[Settings]\nFontname=DejaVu Serif\nFontsize=24\nFontstyle=7\n");
        plain.start();
        styled.start();

        const QFont label = row(styled, 0)->driveLabel()->font();
        QCOMPARE(label.family(), QString("DejaVu Serif"));
        QVERIFY(label.pixelSize() > plain.dim(24));
        QVERIFY(label.bold() && label.italic() && label.underline());
        auto ownFont = [](const Program& p) {
            const QFont gauge = row(p, 0)->gauge()->font();
            return gauge.family() == "Tahoma" && gauge.pixelSize() == p.dim(11) && !gauge.bold() &&
                   !gauge.italic() && !gauge.underline() && !gauge.strikeOut();
        };
        QVERIFY(ownFont(plain));
        QVERIFY(ownFont(styled));
        // The rows are alike (the larger font's label column is wider, its gauge narrower),
        // and gauges of one size show the very same picture.
        QCOMPARE(row(styled, 0)->geometry(), row(plain, 0)->geometry());
        QCOMPARE(row(styled, 0)->gauge()->height(), row(plain, 0)->gauge()->height());
        auto samePicture = [&] {
            BarGauge* gauge = row(styled, 0)->gauge();
            gauge->resize(row(plain, 0)->gauge()->size());
            return gauge->grab().toImage() == row(plain, 0)->gauge()->grab().toImage();
        };
        QVERIFY(samePicture());

        // A font given to the window later does not reach the gauges it has already.
        QFont later("DejaVu Sans Mono");
        later.setPixelSize(30);
        later.setStrikeOut(true);
        styled.gadget().setFont(later);
        QVERIFY(ownFont(styled));
        QVERIFY(samePicture());
    }

    // Rows coming and going size the window, which grows and shrinks upward from the work
    // area's bottom edge where it sits on it, else downward from its top; the file keeps the
    // size only the user chose.
    void aRebuildSizesTheWindowAndStoresNothing() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        GadgetWindow& g = p.gadget();
        QVERIFY(p.look().storesPlacement());
        QTRY_VERIFY(!g.isSettling());
        const int bottom = QGuiApplication::primaryScreen()->availableGeometry().bottom();
        QCOMPARE(g.frameGeometry().bottom(), bottom);

        p.volumes.add("/media/usb", {kGB, 0, "", true});
        p.controller->refreshDrives();
        QCOMPARE(g.height(), p.dim(150));
        QCOMPARE(g.minimumHeight(), p.dim(150));
        QCOMPARE(g.frameGeometry().bottom(), bottom);
        QTRY_VERIFY(!g.isSettling());
        p.volumes.roots.pop_back();
        p.controller->refreshDrives();
        QCOMPARE(g.height(), p.dim(100));
        QCOMPARE(g.frameGeometry().bottom(), bottom);
        QTRY_VERIFY(!g.isSettling());
        QCOMPARE(p.stored("Height"), std::string("<absent>"));
        QCOMPARE(p.stored("Width"), std::string("<absent>"));
        QCOMPARE(p.stored("Top"), std::string("<absent>"));

        // The user's own size is stored, and stays stored as rows come; away from the bottom
        // edge the window keeps its top.
        g.move(100, 80);
        g.resize(400, p.dim(120));
        QTRY_COMPARE(p.stored("Height"), std::to_string(g.frameGeometry().height()));
        const std::string height = p.stored("Height");
        const std::string width = p.stored("Width");
        p.volumes.add("/media/usb", {kGB, 0, "", true});
        p.controller->refreshDrives();
        QCOMPARE(g.height(), p.dim(150));
        QCOMPARE(g.frameGeometry().topLeft(), QPoint(100, 80));
        QTRY_VERIFY(!g.isSettling());
        QCOMPARE(p.stored("Height"), height);
        QCOMPARE(p.stored("Width"), width);
        QCOMPARE(p.stored("Top"), std::string("80"));

        // No size makes the window hide a row.
        g.resize(400, p.dim(60));
        QCOMPARE(g.height(), p.dim(150));
    }

    // Rows that come while the user drags the window give it their height at once, and the
    // drag goes on as the user's: where it ends is stored.
    void rowsComingDuringADragLeaveTheDragToTheUser() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        GadgetWindow& g = p.gadget();
        QTRY_VERIFY(!g.isSettling());
        const QPoint pressed = g.mapToGlobal(QPoint(5, 5));
        QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(5, 5));
        p.volumes.add("/media/usb", {kGB, 0, "", true});
        p.controller->refreshDrives();
        QCOMPARE(g.height(), p.dim(150));
        QVERIFY(!g.isSettling());
        const QPoint from = g.frameGeometry().topLeft();
        QTest::mouseMove(&g, g.mapFromGlobal(pressed - QPoint(30, 20)));
        QTRY_COMPARE(g.frameGeometry().topLeft(), from - QPoint(30, 20));
        QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(p.stored("Left"), std::to_string(from.x() - 30));
        QCOMPARE(p.stored("Top"), std::to_string(from.y() - 20));
        QCOMPARE(p.stored("Height"), std::string("<absent>"));
    }

    // A height stored while fewer volumes were mounted does not hide the rows of the
    // volumes mounted since.
    void aStoredHeightTooSmallForTheRowsIsRaised() {
        Program p;
        for (const char* root : {"/", "/a", "/b", "/c", "/d"})
            p.volumes.add(root, {100 * kGB, 58 * kGB, "", true});
        p.writeSettings("[Settings]\nLeft=100\nTop=90\nHeight=234\nWidth=365\n");
        p.start();
        QTRY_VERIFY(!p.gadget().isSettling());
        QCOMPARE(p.gadget().height(), p.dim(250));
        QCOMPARE(p.gadget().frameGeometry().topLeft(), QPoint(100, 90));
        QCOMPARE(p.stored("Height"), std::string("234"));
    }

    // Mount points are no drive letters: a machine can have far more of them than the
    // 26 letters, or any fixed number of rows.
    void anyNumberOfVolumesGetsARowEach() {
        constexpr int kVolumes = 1500;
        Program p;
        for (int i = 0; i < kVolumes; ++i)
            p.volumes.add(QString("/srv/v%1").arg(i, 4, 10, QChar('0')).toStdString(),
                          {100 * kGB, (i % 100) * kGB, "", true});
        p.start();
        const DriveRows& rows = p.controller->rows();
        QCOMPARE(rows.count(), kVolumes);
        QCOMPARE(rows.lastDriveCount(), kVolumes);
        std::set<const DriveRow*> distinct;
        for (int slot = 0; slot < kVolumes; ++slot) {
            // Slot 0 is the bottom row, the last volume listed; the first refresh filled
            // every row, the last ones built too.
            const int listed = kVolumes - 1 - slot;
            const DriveRow* r = row(p, slot);
            QCOMPARE(r->driveRoot(), rows.driveList()[static_cast<std::size_t>(listed)]);
            QCOMPARE(r->gauge()->progress(), 100 - listed % 100);
            QCOMPARE(r->parentWidget(), p.controller->gadget());
            distinct.insert(r);
        }
        QCOMPARE(distinct.size(), std::size_t{kVolumes});

        // Most of them go: every old row goes with them.
        p.volumes.roots.resize(2);
        p.controller->refreshDrives();
        QCOMPARE(rows.count(), 2);
        QCOMPARE(p.controller->gadget()->findChildren<DriveRow*>().size(), qsizetype{2});
        QCOMPARE(row(p, 0)->driveRoot(), std::string("/srv/v0001"));
        QCOMPARE(p.controller->gadget()->height(), p.dim(100));
    }

    // The text of a silent row is the rows' to decide (drives/driverows_test); the row draws
    // itself faded and shows the text's lines.
    void aRowThatStopsAnsweringIsFadedAndSaysSinceWhen() {
        const QString figures = "Used Size: 1.00 GB\rFree Size: 2.00 GB\rTotal Size: 3.00 GB";
        QWidget window;
        window.resize(355, 50);
        DriveRow row(3, &window);
        row.resize(355, 50);
        row.gauge()->setProgress(40);
        row.setLabelColor(Qt::black);
        row.setHoverText(figures);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint bar(row.gauge()->width() / 5, row.gauge()->height() / 2);
        const QColor live = row.gauge()->grab().toImage().pixelColor(bar);

        row.setDimmed(true);
        row.setHoverText("No answer since 14:03\r" + figures);
        QVERIFY(row.isDimmed() && row.gauge()->isDimmed());
        QCOMPARE(row.hoverText(), "No answer since 14:03\r" + figures);
        QCOMPARE(row.hoverArea()->toolTip(), QString("No answer since 14:03\nUsed Size: 1.00 GB\n"
                                                     "Free Size: 2.00 GB\nTotal Size: 3.00 GB"));
        QVERIFY(row.gauge()->grab().toImage().pixelColor(bar) != live);
        QVERIFY(row.driveLabel()->palette().color(QPalette::WindowText).alpha() < 255);

        row.setDimmed(false);
        row.setHoverText(figures);
        QVERIFY(!row.isDimmed());
        QCOMPARE(row.hoverText(), figures);
        QCOMPARE(row.gauge()->grab().toImage().pixelColor(bar), live);
        QCOMPARE(row.driveLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    // A mount point wider than the label column shows as many whole folders of its two ends
    // as fit, on one line; the hover text then begins with it in full. A wider window shows
    // it whole again, a larger font shortens it anew.
    void aLongMountPointIsShortenedInTheMiddleAndNamedInFullInTheHoverText() {
        const QString deep = "/media/someone/Holiday pictures/DATA";
        const QString labelled = "/mnt/ü";
        Program p;
        p.volumes.add("/", {100 * kGB, 58 * kGB, "", true});
        p.volumes.add(deep.toStdString(), {100 * kGB, 58 * kGB, "", true});
        p.volumes.add(labelled.toStdString(),
                      {100 * kGB, 58 * kGB, "a volume label far too long for the column", true});
        p.start();
        DriveRow* system = row(p, 2);
        DriveRow* long1 = row(p, 1);
        DriveRow* long2 = row(p, 0);

        QVERIFY(!system->isShortened());
        QCOMPARE(system->driveLabel()->text(), QString("/"));
        QVERIFY(system->hoverText().startsWith("Used Size: "));

        const QString shown = long1->driveLabel()->text();
        QVERIFY2(long1->isShortened() && labelFits(long1), qPrintable(shown));
        QVERIFY(!shown.contains('\n'));
        // Whole folders at both ends, the ones between given up for an ellipsis.
        const qsizetype dots = shown.indexOf(QString("\u2026"));
        QVERIFY2(dots > 0 && shown.endsWith("/DATA"), qPrintable(shown));
        QVERIFY(deep.startsWith(shown.left(dots)) && shown.left(dots).endsWith('/'));
        QVERIFY(deep.endsWith(shown.mid(dots + 1)) && shown.mid(dots + 1).startsWith('/'));
        QVERIFY2(long1->hoverText().startsWith(deep + "\rUsed Size: "),
                 qPrintable(long1->hoverText()));
        QVERIFY(long1->hoverArea()->toolTip().startsWith(deep + "\nUsed Size: "));

        // The label line is shortened too; the name line here fits.
        QVERIFY(long2->isShortened() && labelFits(long2));
        const QStringList lines = long2->driveLabel()->text().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], labelled);
        QVERIFY(lines[1].startsWith("[A") && lines[1].contains(QString("\u2026")));
        QVERIFY(long2->hoverText().startsWith(
            labelled + "\r[A VOLUME LABEL FAR TOO LONG FOR THE COLUMN]\rUsed Size: "));

        p.gadget().resize(1200, p.gadget().height());
        QVERIFY(!long1->isShortened());
        QCOMPARE(long1->driveLabel()->text(), deep);
        QVERIFY(long1->hoverText().startsWith("Used Size: "));

        p.look().setTextLook({"DejaVu Sans", 40, {}}, 0x000000);
        QVERIFY(long1->isShortened() && labelFits(long1));
        QVERIFY(long1->hoverText().startsWith(deep + "\r"));
    }

    // A larger font widens the label column by as much as it writes wider, so that the last
    // folder of a mount point and its volume label, which read whole in the design font,
    // still do at the default width.
    void aLargerFontWidensTheLabelColumn() {
        Program design;
        Program larger;
        for (Program* p : {&design, &larger}) {
            p->volumes.add("/", {100 * kGB, 58 * kGB, "", true});
            p->volumes.add("/media/user/Photos", {100 * kGB, 58 * kGB, "Photos", true});
        }
        larger.writeSettings("[Settings]\nFontsize=12\nFontstyle=1\n");
        design.start();
        larger.start();
        QCOMPARE(larger.gadget().width(), design.gadget().width());
        const DriveRow* photos = row(larger, 0);
        const DriveRow* designed = row(design, 0);
        QCOMPARE(designed->labelPanel()->width(), design.gadget().width() * 2 / 10);
        QVERIFY2(photos->labelPanel()->width() > designed->labelPanel()->width(),
                 qPrintable(QString::number(photos->labelPanel()->width())));
        QVERIFY(labelFits(photos));
        const QStringList lines = photos->driveLabel()->text().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith("/Photos"), qPrintable(lines[0]));
        QCOMPARE(lines[1], QString("[PHOTOS]"));
        QCOMPARE(photos->driveLabel()->text(), designed->driveLabel()->text());
        // The gauge fills what the column leaves.
        QCOMPARE(photos->gauge()->geometry().right(), designed->gauge()->geometry().right());
        QVERIFY(photos->gauge()->x() > designed->gauge()->x());
    }

    // A screen reader meets each gauge as a progress bar named after its row, with the per
    // cent as its value and the hover text as its description, a silent drive's included.
    void theGaugeReadsAsAProgressBarNamedAfterItsRow() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        DriveRow* system = row(p, 1);
        QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(system->gauge());
        QVERIFY(gauge);
        QCOMPARE(gauge->role(), QAccessible::ProgressBar);
        QCOMPARE(gauge->text(QAccessible::Name), QString("/ [SYSTÈME]"));
        QCOMPARE(gauge->text(QAccessible::Description),
                 QString("Used Size: 227.29 GB\nFree Size: 238.47 GB\nTotal Size: 465.76 GB"));
        QCOMPARE(gauge->text(QAccessible::Value), QString("48%"));
        QAccessibleValueInterface* value = gauge->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 48);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);
        value->setCurrentValue(5);
        QCOMPARE(system->gauge()->progress(), 48);
        QCOMPARE(QAccessible::queryAccessibleInterface(row(p, 0)->gauge())->text(QAccessible::Name),
                 QString("/data"));

        // The top row, counted from the top as the rows count them, falls silent.
        RowModel silent{"/",      "/\n[SYSTÈME]",
                        48,       0xFFFFFF,
                        0xA36644, "No answer since 14:03\rUsed Size: 227.29 GB",
                        "14:03",  true};
        p.controller->rowsView().updateRow(0, silent);
        QVERIFY(system->isDimmed());
        QCOMPARE(gauge->text(QAccessible::Description),
                 QString("No answer since 14:03\nUsed Size: 227.29 GB"));
        system->gauge()->setProgress(100);
        QCOMPARE(value->currentValue().toInt(), 100);
    }

    void pressingOnARowDragsTheWindow() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        for (QWidget* element : {static_cast<QWidget*>(row(p, 0)->driveLabel()),
                                 row(p, 0)->labelPanel(), row(p, 0)->hoverArea()}) {
            QTest::mousePress(element, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY2(p.controller->gadget()->drag().isDragging(),
                     qPrintable(element->objectName()));
            QTest::mouseRelease(element, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(!p.controller->gadget()->drag().isDragging());
        }
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(DriveRowsTest)
#include "driverows_test.moc"
