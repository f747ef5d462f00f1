#include "drives/diskframe.h"
#include "drives/gauge.h"
#include "program.h"
#include "widgettest.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

constexpr std::int64_t kGB = 1073741824;

TFrame1* row(const Program& p, int slot) {
    return p.form->Gauges[static_cast<std::size_t>(slot)];
}

// Drives as on a typical machine: a system volume, a data volume and an empty optical drive.
void typicalMachine(fixtures::Volumes& v) {
    v.add("/", {500107862016, 256060514304, "système", true});
    v.add("/data", {100 * kGB, 58 * kGB, "", true});
    v.add("/media/cdrom", {0, 0, "", false});
}

} // namespace

class RowsTest : public QObject {
    Q_OBJECT

private slots:
    void oneRowPerReadyDriveInListOrderWithSlotZeroAtTheBottom() {
        Program p;
        typicalMachine(p.volumes);
        p.start();

        QCOMPARE(p.form->GaugeCount, 2);
        QCOMPARE(p.form->LastDriveCount, 3);
        QCOMPARE(row(p, 0)->DriveRoot(), std::string("/data"));
        QCOMPARE(row(p, 1)->DriveRoot(), std::string("/"));
        QCOMPARE(row(p, 1)->LabelDrive->text(), QString("/\n[SYSTÈME]"));
        QCOMPARE(row(p, 0)->LabelDrive->text(), QString("/data"));
        QCOMPARE(p.form->Form2->height(), p.dim(100));
        QCOMPARE(row(p, 1)->geometry(), QRect(0, 0, p.form->Form2->width(), p.dim(50)));
        QCOMPARE(row(p, 0)->geometry(), QRect(0, p.dim(50), p.form->Form2->width(), p.dim(50)));
        // The label column is a fifth of the row.
        QCOMPARE(row(p, 0)->Panel1->width(), p.form->Form2->width() * 2 / 10);
        QCOMPARE(row(p, 0)->Gauge1->BackColor(), QColor(Qt::white));
        QCOMPARE(row(p, 0)->Gauge1->ForeColor(), QColor(68, 102, 163));
        QCOMPARE(row(p, 0)->LabelDrive->font(), p.form->Form2->font());
    }

    void theFirstRefreshFillsGaugesAndHoverTexts() {
        Program p;
        p.locale.separator = U',';
        typicalMachine(p.volumes);
        p.start();
        QCOMPARE(row(p, 1)->SizeHintText(),
                 QString("Used Size: 227,29 GB\rFree Size: 238,47 GB\rTotal Size: 465,76 GB"));
        QCOMPARE(row(p, 1)->Panel2->toolTip(),
                 QString("Used Size: 227,29 GB\nFree Size: 238,47 GB\nTotal Size: 465,76 GB"));
        QCOMPARE(row(p, 1)->Gauge1->Progress(), 48);
        QCOMPARE(row(p, 0)->Gauge1->Progress(), 42);
        QCOMPARE(row(p, 1)->Panel2->toolTipDuration(), 60000);
    }

    void drivesComingAndGoingRebuildTheRows() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        QSignalSpy rebuilt(row(p, 0), &QObject::destroyed);

        p.volumes.add("/media/usb", {16 * kGB, 15 * kGB, "STICK", true});
        p.form->Timer1Timer();
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(p.form->GaugeCount, 3);
        QCOMPARE(row(p, 0)->DriveRoot(), std::string("/media/usb"));
        QCOMPARE(p.form->Form2->height(), p.dim(150));
        QCOMPARE(row(p, 0)->Gauge1->Progress(), 6);

        p.volumes.roots.pop_back();
        p.form->Timer1Timer();
        QCOMPARE(p.form->GaugeCount, 2);
        QCOMPARE(p.form->Form2->height(), p.dim(100));
    }

    void aSwapThatKeepsTheCountRebuildsNothing() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        TFrame1* dataRow = row(p, 0);
        const QString hint = dataRow->SizeHintText();

        // /data goes and /backup comes between two ticks.
        p.volumes.roots[1] = "/backup";
        p.volumes.add("/backup", {kGB, kGB / 2, "", true});
        p.volumes.roots.pop_back();
        p.volumes.facts["/data"].ready = false;
        const int labelQueries = p.volumes.labelQueries;
        p.form->Timer1Timer();

        QCOMPARE(row(p, 0), dataRow);
        QCOMPARE(p.form->GaugeCount, 2);
        QCOMPARE(p.volumes.labelQueries, labelQueries);
        // The drive that stopped answering drops to 0 and keeps its last hover text.
        QCOMPARE(dataRow->Gauge1->Progress(), 0);
        QCOMPARE(dataRow->SizeHintText(), hint);
    }

    void aQueryFailingAfterTheReadinessTestShowsMinusOne() {
        Program p;
        p.locale.separator = U',';
        p.volumes.add("/", {1000, 400, "", true, true});
        p.start();
        QCOMPARE(row(p, 0)->SizeHintText(),
                 QString("Used Size: 1001,00 bytes\rFree Size: -1,00 bytes\rTotal Size: "
                         "1000,00 bytes"));
        QCOMPARE(row(p, 0)->Gauge1->Progress(), 100);
    }

    void noDriveListedLeavesTheWindowAsItIsAndNoneReadyEmptiesIt() {
        Program p;
        p.start();
        QCOMPARE(p.form->GaugeCount, 0);
        QCOMPARE(p.form->Form2->height(), p.dim(62));

        p.volumes.add("/media/cdrom", {0, 0, "", false});
        p.form->Timer1Timer();
        QCOMPARE(p.form->GaugeCount, 0);
        QCOMPARE(p.form->Form2->height(), 0);
    }

    void laterRowsTakeTheWindowsCurrentFont() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        QFont font("DejaVu Serif");
        font.setPixelSize(17);
        font.setItalic(true);
        p.form->Form2->setFont(font);
        p.volumes.add("/media/usb", {kGB, 0, "", true});
        p.form->Timer1Timer();
        QCOMPARE(row(p, 0)->LabelDrive->font(), font);
        QCOMPARE(row(p, 2)->LabelDrive->font(), font);
    }

    void aRebuildThatChangesTheHeightStoresTheSize() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        QVERIFY(p.state.SavePlacement);
        p.volumes.add("/media/usb", {kGB, 0, "", true});
        p.form->Timer1Timer();
        QCOMPARE(p.state.SettingsIni->ReadString("Settings", "Height", ""),
                 std::to_string(p.form->Form2->frameGeometry().height()));
        QCOMPARE(p.state.SettingsIni->ReadString("Settings", "Width", ""),
                 std::to_string(p.form->Form2->frameGeometry().width()));
    }

    void pressingOnARowDragsTheWindow() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        for (QWidget* element :
             {static_cast<QWidget*>(row(p, 0)->LabelDrive), row(p, 0)->Panel1, row(p, 0)->Panel2}) {
            QTest::mousePress(element, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY2(p.form->Form2->drag().dragging, qPrintable(element->objectName()));
            QTest::mouseRelease(element, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(!p.form->Form2->drag().dragging);
        }
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(RowsTest)
#include "rows_test.moc"
