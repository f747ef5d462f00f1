// The controller's update-check timer, with the program started in-process and its
// check going to the real service on loopback.

#include "fixtures.h"
#include "platform/clock.h"
#include "platform/httpclient.h"
#include "platform/profilestore.h"
#include "platform/statestore.h"
#include "platform/systeminfo.h"
#include "qt/appcontroller.h"
#include "qt/traymenu.h"
#include "qt/updatenotice.h"
#include "servicerunner.h"
#include "widgettest.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

// Starts one local service for the whole case and one program per test; the service and its checks
// table outlive each test, so request counts add up from one test to the next.
class UpdateTimerTest : public QObject {
    Q_OBJECT

private:
    // Started in initTestCase and kept to the end; its database is where requests() counts the
    // checks received.
    std::unique_ptr<servicerunner::LocalService> service_;
    std::unique_ptr<platform::HttpClient> http_;

    // Everything one program instance needs, kept together so each test starts from an empty
    // temporary folder.
    struct Run {
        QTemporaryDir dir;
        // Built from dir's path, so dir must stay declared above it, since members initialise in
        // declaration order.
        fixtures::ExecutableIn files{dir.path().toStdString()};
        fixtures::BuiltRecord record;
        fixtures::Locale locale;
        fixtures::Shell shell;
        // Declared last so it is destroyed first, before the fixtures it was built with.
        std::unique_ptr<AppController> controller;

        std::string stateFile() const {
            return dir.filePath("config/OMBRANE/Volumetta/state.ini").toStdString();
        }
        // Yields "<absent>" when the key was never written, so a test can tell an unwritten key
        // from an empty one.
        std::string stored(const char* key) const {
            return platform::profileStore().readString(stateFile(), "Settings", key, "<absent>");
        }
    };

    // Passes the run's fakes together with the shared HTTP client and the platform's own stores;
    // the tests only wait after this, so the check starts without any further call.
    void start(Run& run) const {
        run.controller = std::make_unique<AppController>(ProgramServices{
            run.files, platform::profileStore(), run.record, platform::volumes(), run.locale,
            run.shell, *http_, platform::systemInfo(), platform::clock(), platform::stateStore()});
    }
    // Counts every row in the service's checks table, including rows left by earlier tests.
    std::size_t requests() const {
        return servicerunner::query(service_->database(), "SELECT id FROM checks").size();
    }

private slots:
    void initTestCase() {
        service_ = std::make_unique<servicerunner::LocalService>();
        // Read once by the program, at its first check.
        qputenv("VOLUMETTA_SERVICE_HOST", QByteArray::fromStdString(service_->httpsAddress()));
        // The client is given the service's certificate authority file, which the HTTPS check on
        // loopback uses.
        http_ = platform::createHttpClient(service_->caFile());
    }

    void theCheckAnnouncesThenHandsTheMenuItsState() {
        Run run;
        start(run);
        AppController& controller = *run.controller;
        // Before the check ends, the item is greyed out but already ticked.
        QVERIFY(!controller.tray().updateNotificationsAction()->isEnabled());
        QVERIFY(controller.tray().updateNotificationsAction()->isChecked());
        QVERIFY(!controller.program().checkStarted());

        // The item becomes usable only once the check has finished, which is allowed up to 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(controller.tray().updateNotificationsAction()->isEnabled(), 20000);
        QVERIFY(controller.program().checkStarted());
        // The timer does not restart after its one check.
        QVERIFY(!controller.updateCheckTimer()->isActive());
        QVERIFY(controller.tray().updateNotificationsAction()->isChecked());
        QCOMPARE(requests(), std::size_t{1});
        // The check records the run count and the installed version in the state file.
        QCOMPARE(run.stored("HowMany"), std::string("1"));
        QCOMPARE(run.stored("InstalledVersion"), std::string("2.0"));

        QVERIFY(controller.updateNotice());
        QTRY_VERIFY(controller.updateNotice()->isVisible());
        QCOMPARE(controller.updateNotice()->linkLabel()->text(),
                 QString("Click to download Volumetta 2.1"));

        // The menu writes through the state the check opened.
        QVERIFY(controller.program().updateState());
        QCOMPARE(controller.program().updateState()->fileName(), run.stateFile());
        // Each trigger flips the tick and writes ShowUpdate at once: 0 after the first, 1 after
        // the second.
        controller.tray().updateNotificationsAction()->trigger();
        QVERIFY(!controller.tray().updateNotificationsAction()->isChecked());
        QCOMPARE(run.stored("ShowUpdate"), std::string("0"));
        controller.tray().updateNotificationsAction()->trigger();
        QCOMPARE(run.stored("ShowUpdate"), std::string("1"));

        QTest::mouseClick(controller.updateNotice()->linkLabel(), Qt::LeftButton);
        // The link leads to the download page on the service's own address, and the click also
        // hides the notice.
        QCOMPARE(run.shell.opened, std::vector<std::string>{"https://" + service_->httpsAddress() +
                                                            "/download/volumetta/"});
        QVERIFY(!controller.updateNotice()->isVisible());
    }

    // With ShowUpdate already 0, the program makes no request, yet it still counts the run and
    // enables the item.
    void withNotificationsOffNothingIsAskedAndTheItemIsUnchecked() {
        Run run;
        // Creates the state file's folder so that ShowUpdate can be written before the program
        // starts.
        QDir(run.dir.path()).mkpath("config/OMBRANE/Volumetta");
        QVERIFY(
            platform::profileStore().writeString(run.stateFile(), "Settings", "ShowUpdate", "0"));
        // Taken before start because the service keeps the checks from the previous test.
        const std::size_t before = requests();
        start(run);
        AppController& controller = *run.controller;
        QTRY_VERIFY_WITH_TIMEOUT(controller.tray().updateNotificationsAction()->isEnabled(), 20000);
        QVERIFY(!controller.tray().updateNotificationsAction()->isChecked());
        QVERIFY(!controller.updateNotice());
        QCOMPARE(requests(), before);
        QCOMPARE(run.stored("HowMany"), std::string("1"));

        // Turning the item on writes ShowUpdate=1 even though no check ran in this run.
        controller.tray().updateNotificationsAction()->trigger();
        QVERIFY(controller.tray().updateNotificationsAction()->isChecked());
        QCOMPARE(run.stored("ShowUpdate"), std::string("1"));
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(UpdateTimerTest)
#include "update_timer_test.moc"
