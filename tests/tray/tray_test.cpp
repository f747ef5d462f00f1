/*
 * Drives the whole program through its notification-area menu with Qt Test. Each test slot
 * triggers menu actions on a freshly built Program and checks the gadget window, the stored
 * settings and the program's recorded side effects. init builds the Program with one volume at
 * "/"; each test calls start before it reaches the controller's tray; cleanup destroys the Program
 * and clears the application's terminated flag, so one test's exit cannot leak into the next. The
 * rows from each _data slot feed the test of the same name.
 */
#include "online/service.h"
#include "program.h"
#include "settings/settingswindow.h"
#include "ui/application.h"
#include "widgettest.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

class TrayTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt for each test, so no window, setting or action state carries over.
    std::unique_ptr<Program> p;

private slots:
    void init() {
        p = std::make_unique<Program>();
        p->volumes.add("/", {1000, 500, "", true});
    }
    void cleanup() {
        p.reset();
        runningApplication()->clearTerminated();
    }

    // The menu must hold exactly these ten entries in this order, each with its object name, its
    // caption with any & mnemonic, and an icon only where the row says so.
    void theMenuAsCreated() {
        p->start();
        AppController& f = *p->controller;
        const struct {
            QAction* action;
            const char* name;
            const char* caption;
            bool picture;
        } items[] = {
            {f.tray().showGadgetAction(), "showGadgetAction", "Show &Form", false},
            {f.tray().settingsAction(), "settingsAction", "Settings...", true},
            {f.tray().stayOnTopAction(), "stayOnTopAction", "Stay On Top", true},
            {f.tray().upperSeparator(), "upperSeparator", "", false},
            {f.tray().updateNotificationsAction(), "updateNotificationsAction",
             "Update Notifications", false},
            {f.tray().helpAction(), "helpAction", "Online Help", true},
            {f.tray().feedbackAction(), "feedbackAction", "S&end Feedback...", true},
            {f.tray().aboutAction(), "aboutAction", "&About...", true},
            {f.tray().lowerSeparator(), "lowerSeparator", "", false},
            {f.tray().exitAction(), "exitAction", "E&xit", true},
        };
        const QList<QAction*> actions = f.tray().commandMenu()->actions();
        QCOMPARE(actions.size(), qsizetype(std::size(items)));
        for (std::size_t i = 0; i < std::size(items); ++i) {
            QCOMPARE(actions[static_cast<qsizetype>(i)], items[i].action);
            QCOMPARE(items[i].action->objectName(), QString(items[i].name));
            QCOMPARE(items[i].action->text(), QString(items[i].caption));
            QCOMPARE(!items[i].action->icon().isNull(), items[i].picture);
        }
        QVERIFY(f.tray().lowerSeparator()->isSeparator() &&
                f.tray().upperSeparator()->isSeparator());
        QVERIFY(f.tray().stayOnTopAction()->isCheckable() &&
                !f.tray().stayOnTopAction()->isChecked());
        // Update notifications starts ticked but disabled; the test for it enables the action by
        // hand before triggering it.
        QVERIFY(f.tray().updateNotificationsAction()->isChecked() &&
                !f.tray().updateNotificationsAction()->isEnabled());
        QCOMPARE(f.tray().commandMenu()->defaultAction(), f.tray().exitAction());
        QVERIFY(f.tray().exitAction()->font().bold());
        QCOMPARE(f.tray().trayIcon()->toolTip(), QString("Volumetta"));
        QCOMPARE(f.tray().trayIcon()->contextMenu(), f.tray().commandMenu());
        QVERIFY(f.tray().trayIcon()->isVisible());
        // The tray icon must carry every one of these square sizes, not just one close to them.
        for (int size : {16, 32, 48, 64, 128})
            QVERIFY(f.tray().trayIcon()->icon().availableSizes().contains(QSize(size, size)));
    }

    void stayOnTopFromTheMenuSwitchesTheFileAndTheWindow() {
        p->start();
        AppController& f = *p->controller;
        // Qt hides a widget whose window flags change, so the test records the position first and
        // then checks that the gadget is visible again, not activated, and back in the same place.
        // QTRY_COMPARE polls because the geometry may settle only after events are processed.
        const QPoint place = p->gadget().frameGeometry().topLeft();

        f.tray().stayOnTopAction()->trigger();
        QVERIFY(f.tray().stayOnTopAction()->isChecked());
        QCOMPARE(p->stored("StayOnTop"), std::string("1"));
        QVERIFY(p->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(p->gadget().isVisible());
        QVERIFY(QApplication::activeWindow() != &p->gadget());
        QTRY_COMPARE(p->gadget().frameGeometry().topLeft(), place);

        f.tray().stayOnTopAction()->trigger();
        QVERIFY(!f.tray().stayOnTopAction()->isChecked());
        QCOMPARE(p->stored("StayOnTop"), std::string("0"));
        QVERIFY(!p->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(p->gadget().isVisible());
    }

    // Only the stored text "1" turns stay-on-top on; "2" and other text read as off, and the
    // gadget shows in every case.
    void storedStayOnTopAtStart_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("topmost");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("junk") << QByteArray("yes") << false;
    }
    void storedStayOnTopAtStart() {
        QFETCH(QByteArray, value);
        QFETCH(bool, topmost);
        p->writeSettings("[Settings]\nStayOnTop=" + value + "\n");
        p->start();
        QCOMPARE(p->controller->tray().stayOnTopAction()->isChecked(), topmost);
        QCOMPARE(p->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        QVERIFY(p->gadget().isVisible());
    }

    // The gadget is moved, hidden and brought back twice, once by showGadget and once by the menu
    // action, and it must reappear each time; after the first it is also checked at its old place.
    void theTrayIconAndShowFormBringTheWindowBack() {
        p->start();
        p->gadget().move(120, 140);
        QTRY_COMPARE(p->gadget().frameGeometry().topLeft(), QPoint(120, 140));
        p->gadget().hide();
        p->controller->tray().showGadget();
        QVERIFY(p->gadget().isVisible());
        QTRY_COMPARE(p->gadget().frameGeometry().topLeft(), QPoint(120, 140));
        p->gadget().hide();
        p->controller->tray().showGadgetAction()->trigger();
        QVERIFY(p->gadget().isVisible());
    }

    void closingTheGadgetHidesItOrEndsWithoutATray() {
        p->start();
        QVERIFY(p->gadget().close());
        QVERIFY(!p->gadget().isVisible());
        // Without a notification area nothing could bring the window back.
        QCOMPARE(runningApplication()->terminated(), !QSystemTrayIcon::isSystemTrayAvailable());
    }

    // Each trigger adds a new window instead of raising the first, so two triggers leave two
    // visible windows.
    void eachSettingsChoiceOpensAnotherWindow() {
        p->start();
        p->controller->tray().settingsAction()->trigger();
        p->controller->tray().settingsAction()->trigger();
        QCOMPARE(p->controller->tray().settingsWindows().size(), std::size_t{2});
        QVERIFY(p->controller->tray().settingsWindows()[0]->isVisible());
        QVERIFY(p->controller->tray().settingsWindows()[1]->isVisible());
    }

    void onlineHelpOpensTheProductsPage() {
        p->start();
        p->controller->tray().helpAction()->trigger();
        QCOMPARE(p->shell.opened,
                 std::vector<std::string>{"http://" + serviceHost() + "/help/volumetta/"});
    }

    // The action starts disabled, so it is enabled by hand. The update state points at a state.ini
    // in the test folder, and each trigger flips the tick and writes ShowUpdate as 0 and then 1.
    void updateNotificationsWritesThroughTheUpdateState() {
        p->start();
        p->state.updateState = std::make_unique<SettingsFile>(
            p->dir.filePath("state.ini").toStdString(), platform::profileStore());
        p->controller->tray().updateNotificationsAction()->setEnabled(true);
        p->controller->tray().updateNotificationsAction()->trigger();
        QVERIFY(!p->controller->tray().updateNotificationsAction()->isChecked());
        QCOMPARE(p->state.updateState->readString("Settings", "ShowUpdate", ""), std::string("0"));
        p->controller->tray().updateNotificationsAction()->trigger();
        QCOMPARE(p->state.updateState->readString("Settings", "ShowUpdate", ""), std::string("1"));
    }

    void feedbackAndAboutOpenTheirModalWindows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("feedback") << "feedbackAction"
                                  << "Volumetta feedback";
        QTest::newRow("about") << "aboutAction"
                               << "About Volumetta";
    }
    void feedbackAndAboutOpenTheirModalWindows() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        p->start();
        QString seen;
        // The window is modal: look at it and close it from inside its own loop.
        QTimer::singleShot(200, [&seen] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = modal->windowTitle();
                modal->close();
            }
        });
        // The action is found by the object name that the menu test pins.
        p->controller->tray().commandMenu()->findChild<QAction*>(item)->trigger();
        QCOMPARE(seen, caption);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // Exit must end the program even when no window is visible.
    void exitEndsTheProgramAlsoWithTheWindowHidden() {
        p->start();
        p->gadget().hide();
        p->controller->tray().exitAction()->trigger();
        QVERIFY(runningApplication()->terminated());
    }
};

// The moc output included below supplies the meta-object code that Q_OBJECT in a .cpp file needs,
// without which the private slots would not be found as tests.
VOLUMETTA_WIDGET_TEST_MAIN(TrayTest)
#include "tray_test.moc"
