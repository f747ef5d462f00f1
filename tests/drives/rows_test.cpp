#include "app/appstate.h"
#include "app/gadgetwindow.h"
#include "app/main.h"
#include "drives/diskframe.h"
#include "drives/gauge.h"
#include "fixtures.h"
#include "platform/profilestore.h"
#include "widgettest.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr std::int64_t kGB = 1073741824;

struct Program {
    QTemporaryDir dir;
    fixtures::ExecutableIn files{dir.path().toStdString()};
    fixtures::BuiltRecord record;
    fixtures::Volumes volumes;
    fixtures::Locale locale{U','};
    AppState state;
    std::unique_ptr<TAppForm> form;

    void start() {
        form = std::make_unique<TAppForm>(
            state, StartupServices{files, platform::profileStore(), record, volumes, locale});
    }
    TFrame1* row(int slot) const { return form->Gauges[static_cast<std::size_t>(slot)]; }
    int dim(int x) const { return form->Form2->ScaleDimension(x); }
};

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
        QCOMPARE(p.row(0)->DriveRoot(), std::string("/data"));
        QCOMPARE(p.row(1)->DriveRoot(), std::string("/"));
        QCOMPARE(p.row(1)->LabelDrive->text(), QString("/\n[SYSTÈME]"));
        QCOMPARE(p.row(0)->LabelDrive->text(), QString("/data"));
        QCOMPARE(p.form->Form2->height(), p.dim(100));
        QCOMPARE(p.row(1)->geometry(), QRect(0, 0, p.form->Form2->width(), p.dim(50)));
        QCOMPARE(p.row(0)->geometry(), QRect(0, p.dim(50), p.form->Form2->width(), p.dim(50)));
        // The label column is a fifth of the row.
        QCOMPARE(p.row(0)->Panel1->width(), p.form->Form2->width() * 2 / 10);
        QCOMPARE(p.row(0)->Gauge1->BackColor(), QColor(Qt::white));
        QCOMPARE(p.row(0)->Gauge1->ForeColor(), QColor(68, 102, 163));
        QCOMPARE(p.row(0)->LabelDrive->font(), p.form->Form2->font());
    }

    void theFirstRefreshFillsGaugesAndHoverTexts() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        QCOMPARE(p.row(1)->SizeHintText(),
                 QString("Used Size: 227,29 GB\rFree Size: 238,47 GB\rTotal Size: 465,76 GB"));
        QCOMPARE(p.row(1)->Panel2->toolTip(),
                 QString("Used Size: 227,29 GB\nFree Size: 238,47 GB\nTotal Size: 465,76 GB"));
        QCOMPARE(p.row(1)->Gauge1->Progress(), 48);
        QCOMPARE(p.row(0)->Gauge1->Progress(), 42);
        QCOMPARE(p.row(1)->Panel2->toolTipDuration(), 60000);
    }

    void drivesComingAndGoingRebuildTheRows() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        QSignalSpy rebuilt(p.row(0), &QObject::destroyed);

        p.volumes.add("/media/usb", {16 * kGB, 15 * kGB, "STICK", true});
        p.form->Timer1Timer();
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(p.form->GaugeCount, 3);
        QCOMPARE(p.row(0)->DriveRoot(), std::string("/media/usb"));
        QCOMPARE(p.form->Form2->height(), p.dim(150));
        QCOMPARE(p.row(0)->Gauge1->Progress(), 6);

        p.volumes.roots.pop_back();
        p.form->Timer1Timer();
        QCOMPARE(p.form->GaugeCount, 2);
        QCOMPARE(p.form->Form2->height(), p.dim(100));
    }

    void aSwapThatKeepsTheCountRebuildsNothing() {
        Program p;
        typicalMachine(p.volumes);
        p.start();
        TFrame1* dataRow = p.row(0);
        const QString hint = dataRow->SizeHintText();

        // /data goes and /backup comes between two ticks.
        p.volumes.roots[1] = "/backup";
        p.volumes.add("/backup", {kGB, kGB / 2, "", true});
        p.volumes.roots.pop_back();
        p.volumes.facts["/data"].ready = false;
        const int labelQueries = p.volumes.labelQueries;
        p.form->Timer1Timer();

        QCOMPARE(p.row(0), dataRow);
        QCOMPARE(p.form->GaugeCount, 2);
        QCOMPARE(p.volumes.labelQueries, labelQueries);
        // The drive that stopped answering drops to 0 and keeps its last hover text.
        QCOMPARE(dataRow->Gauge1->Progress(), 0);
        QCOMPARE(dataRow->SizeHintText(), hint);
    }

    void aQueryFailingAfterTheReadinessTestShowsMinusOne() {
        Program p;
        p.volumes.add("/", {1000, 400, "", true, true});
        p.start();
        QCOMPARE(p.row(0)->SizeHintText(),
                 QString("Used Size: 1001,00 bytes\rFree Size: -1,00 bytes\rTotal Size: "
                         "1000,00 bytes"));
        QCOMPARE(p.row(0)->Gauge1->Progress(), 100);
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
        QCOMPARE(p.row(0)->LabelDrive->font(), font);
        QCOMPARE(p.row(2)->LabelDrive->font(), font);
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
             {static_cast<QWidget*>(p.row(0)->LabelDrive), p.row(0)->Panel1, p.row(0)->Panel2}) {
            QTest::mousePress(element, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY2(p.form->Form2->drag().dragging, qPrintable(element->objectName()));
            QTest::mouseRelease(element, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(!p.form->Form2->drag().dragging);
        }
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(RowsTest)
#include "rows_test.moc"
