/*
 * Builds the whole application form against real platform services, with the executable placed in
 * a temporary folder and the version record either built in or failing, then checks what start-up
 * leaves behind. A MessageBoxRecorder collects every message box. The first test shows that
 * start-up is silent and places its window. The second shows that a failing version record gives
 * exactly one report while the program keeps running.
 */
#include "app/appstate.h"
#include "app/gadgetwindow.h"
#include "app/main.h"
#include "fixtures.h"
#include "offline.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/locale.h"
#include "platform/oserror.h"
#include "platform/profilestore.h"
#include "platform/shell.h"
#include "platform/systeminfo.h"
#include "platform/versionresource.h"
#include "platform/volumes.h"
#include "widgettest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>

namespace {

using fixtures::BuiltRecord;
using fixtures::ExecutableIn;

// Reading the version record always throws the OS error ENODATA, so the record can never be read.
class NoRecord : public platform::VersionResource {
public:
    std::vector<std::uint8_t> read(const std::string&) const override {
        throw platform::osError(ENODATA);
    }
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void startsAtTheBottomRightOfTheWorkArea() {
        QTemporaryDir dir;
        ExecutableIn files(dir.path().toStdString());
        BuiltRecord record;
        MessageBoxRecorder boxes;
        AppState state;
        TAppForm form(state, {files, platform::profileStore(), record, platform::volumes(),
                              platform::locale(), platform::shell(), fixtures::noNetwork(),
                              platform::systemInfo(), platform::clock()});

        QVERIFY(boxes.shown.empty());
        QCOMPARE(state.CompanyName, std::string("OMBRANE"));
        QCOMPARE(state.ProductName, std::string("Volumetta"));
        QCOMPARE(state.AppCaption, std::string("OMBRANE - Volumetta"));
        QCOMPARE(state.AppVersion, std::string("2.0"));
        // The temporary executable folder is writable, so it becomes the data folder and holds
        // settings.ini.
        QCOMPARE(state.DataFolder, dir.path().toStdString() + "/");
        QCOMPARE(state.SettingsIni->FileName(), dir.filePath("settings.ini").toStdString());
        QCOMPARE(form.windowTitle(), QString("OMBRANE - Volumetta"));
        QVERIFY(!form.isVisible());
        QCOMPARE(Application()->HintHidePause, 60000);
        QCOMPARE(form.Timer1->interval(), 1000);
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.TimerChecker->interval(), 1000);
        QVERIFY(form.TimerChecker->isActive());

        QVERIFY(form.Form2 && form.Form2->isVisible());
        QCOMPARE(form.Form2->windowTitle(), QString("OMBRANE - Volumetta"));
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // QTRY_COMPARE retries while events run, since placement may land later; the frame must
        // touch the right and bottom edges of the primary screen's work area.
        QTRY_COMPARE(form.Form2->frameGeometry().x() + form.Form2->frameGeometry().width(),
                     work.width());
        QCOMPARE(form.Form2->frameGeometry().y() + form.Form2->frameGeometry().height(),
                 work.height());
        QVERIFY(state.SavePlacement);
        // Start-up itself writes nothing; the first move afterwards does.
        QApplication::processEvents();
        // After pending events run, neither the settings file nor a leftover chk.tmp from the
        // writability probe may exist.
        QVERIFY(!QFile::exists(dir.filePath("settings.ini")));
        QVERIFY(!QFile::exists(dir.filePath("chk.tmp")));
        form.Form2->move(10, 20);
        // Moving the window saves its placement, writing Left under Settings.
        QTRY_VERIFY(QFile::exists(dir.filePath("settings.ini")));
        QCOMPARE(state.SettingsIni->ReadString("Settings", "Left", ""), std::string("10"));
    }

    void aStartUpErrorIsReportedAndTheProgramRunsOn() {
        QTemporaryDir dir;
        ExecutableIn files(dir.path().toStdString());
        NoRecord record;
        MessageBoxRecorder boxes;
        AppState state;
        TAppForm form(state, {files, platform::profileStore(), record, platform::volumes(),
                              platform::locale(), platform::shell(), fixtures::noNetwork(),
                              platform::systemInfo(), platform::clock()});

        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].title, QString("Volumetta"));
        // The report carries the error code and its system message, each ending in a full stop.
        QCOMPARE(boxes.shown[0].text,
                 QString("System Error.  Code: %1.\n%2.").arg(ENODATA).arg(strerror(ENODATA)));
        // After the failure no window is made and placement is not saved, yet the timer and tray
        // icon still come up.
        QVERIFY(form.Form2 == nullptr);
        QVERIFY(!state.SavePlacement);
        QVERIFY(state.SettingsIni == nullptr);
        QVERIFY(form.Timer1->isActive());
        QVERIFY(form.TrayIcon1 != nullptr);
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(StartupTest)
#include "startup_test.moc"
