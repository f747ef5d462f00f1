/*
 * Builds an AppController straight from its platform services, with fixtures for the executable's
 * folder, the version record and the network, and checks what start-up leaves behind. The
 * constructor runs the whole start-up, so every check reads state after it returns. The first slot
 * checks the identity read from the record, the settings file's path, the timers and the gadget
 * placed at the bottom right of the work area. A record source that throws shows a start-up error
 * reported in one box while the timers and the tray still come up.
 */
#include "fixtures.h"
#include "offline.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/locale.h"
#include "platform/profilestore.h"
#include "platform/shell.h"
#include "platform/statestore.h"
#include "platform/systemerror.h"
#include "platform/systeminfo.h"
#include "platform/versionresource.h"
#include "platform/volumes.h"
#include "qt/appcontroller.h"
#include "qt/gadgetwindow.h"
#include "qt/traymenu.h"
#include "widgettest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>

namespace {

using fixtures::BuiltRecord;
using fixtures::ExecutableIn;

// A version record source whose every read fails with ENODATA, so start-up fails before any gadget
// or settings object exists.
struct NoRecord : public platform::VersionResource {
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
        // Created before the controller, whose constructor is where any start-up box would appear.
        MessageBoxRecorder boxes;
        AppController controller({files, platform::profileStore(), record, platform::volumes(),
                                  platform::locale(), platform::shell(), fixtures::noNetwork(),
                                  platform::systemInfo(), platform::clock(),
                                  platform::stateStore()});
        const ProgramCore& program = controller.program();

        QVERIFY(boxes.shown.empty());
        // These values come from the BuiltRecord fixture; the caption joins company and product
        // with " - " and also titles the controller and the gadget.
        QCOMPARE(program.identity().companyName, std::string("OMBRANE"));
        QCOMPARE(program.identity().productName, std::string("Volumetta"));
        QCOMPARE(program.identity().appCaption, std::string("OMBRANE - Volumetta"));
        QCOMPARE(program.identity().appVersion, std::string("2.0"));
        // The data folder is the ExecutableIn folder with a trailing slash, and settings.ini sits
        // in it.
        QCOMPARE(program.identity().dataFolder, dir.path().toStdString() + "/");
        QCOMPARE(program.settings()->fileName(), dir.filePath("settings.ini").toStdString());
        QCOMPARE(controller.windowTitle(), QString("OMBRANE - Volumetta"));
        QVERIFY(!controller.isVisible());
        // All values are in milliseconds: the hint hides after a minute, the refresh repeats every
        // second, and the update check fires once, a second after start.
        QCOMPARE(runningApplication()->hintHidePause(), 60000);
        QCOMPARE(controller.refreshTimer()->interval(), 1000);
        QVERIFY(controller.refreshTimer()->isActive());
        QCOMPARE(controller.updateCheckTimer()->interval(), 1000);
        QVERIFY(controller.updateCheckTimer()->isSingleShot());
        QVERIFY(controller.updateCheckTimer()->isActive());

        QVERIFY(controller.gadget() && controller.gadget()->isVisible());
        QCOMPARE(controller.gadget()->windowTitle(), QString("OMBRANE - Volumetta"));
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // QTRY because the frame may only reach its place after the window is shown; its right
        // edge must meet the work area's width and its bottom the work area's height.
        QTRY_COMPARE(controller.gadget()->frameGeometry().x() +
                         controller.gadget()->frameGeometry().width(),
                     work.width());
        QCOMPARE(controller.gadget()->frameGeometry().y() +
                     controller.gadget()->frameGeometry().height(),
                 work.height());
        QVERIFY(program.gadget()->storesPlacement());
        // Start-up itself writes nothing, settling included; the first move afterwards does.
        QTRY_VERIFY(!controller.gadget()->isSettling());
        QVERIFY(!QFile::exists(dir.filePath("settings.ini")));
        // chk.tmp is checked as well, so not even a temporary file beside the settings is created
        // during start-up.
        QVERIFY(!QFile::exists(dir.filePath("chk.tmp")));
        // Moving the window stores its placement; QTRY waits for the write, after which Left reads
        // as the new x, 10.
        controller.gadget()->move(10, 20);
        QTRY_VERIFY(QFile::exists(dir.filePath("settings.ini")));
        QCOMPARE(program.settings()->file().readString("Settings", "Left", ""), std::string("10"));
    }

    void aStartUpErrorIsReportedAndTheProgramRunsOn() {
        QTemporaryDir dir;
        ExecutableIn files(dir.path().toStdString());
        NoRecord record;
        MessageBoxRecorder boxes;
        AppController controller({files, platform::profileStore(), record, platform::volumes(),
                                  platform::locale(), platform::shell(), fixtures::noNetwork(),
                                  platform::systemInfo(), platform::clock(),
                                  platform::stateStore()});
        const ProgramCore& program = controller.program();

        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].title, QString("Volumetta"));
        // The text carries the errno number and its strerror text, each followed by a full stop.
        QCOMPARE(boxes.shown[0].text,
                 QString("System Error.  Code: %1.\n%2.").arg(ENODATA).arg(strerror(ENODATA)));
        // After the failure there is no gadget and no settings object, yet the refresh timer runs
        // and the tray icon exists, so the program goes on without them.
        QVERIFY(controller.gadget() == nullptr);
        QVERIFY(program.gadget() == nullptr);
        QVERIFY(program.settings() == nullptr);
        QVERIFY(controller.refreshTimer()->isActive());
        QVERIFY(controller.tray().trayIcon() != nullptr);
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(StartupTest)
#include "startup_test.moc"
