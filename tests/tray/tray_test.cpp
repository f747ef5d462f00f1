#include "app/application.h"
#include "online/service.h"
#include "program.h"
#include "settings/settingsform.h"
#include "widgettest.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

class TrayTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Program> p;

private slots:
    void init() {
        p = std::make_unique<Program>();
        p->volumes.add("/", {1000, 500, "", true});
    }
    void cleanup() {
        p.reset();
        Application()->Terminated = false;
    }

    void theMenuAsCreated() {
        p->start();
        TAppForm& f = *p->form;
        const struct {
            QAction* action;
            const char* name;
            const char* caption;
            bool picture;
        } items[] = {
            {f.ShowWindow1, "ShowWindow1", "Show &Form", false},
            {f.Settings1, "Settings1", "Settings...", true},
            {f.StayOnTop1, "StayOnTop1", "Stay On Top", true},
            {f.N2, "N2", "", false},
            {f.UpdateNotifications1, "UpdateNotifications1", "Update Notifications", false},
            {f.Help1, "Help1", "Online Help", true},
            {f.SendFeedback1, "SendFeedback1", "S&end Feedback...", true},
            {f.About1, "About1", "&About...", true},
            {f.N1, "N1", "", false},
            {f.Exit1, "Exit1", "E&xit", true},
        };
        const QList<QAction*> actions = f.PopupMenu1->actions();
        QCOMPARE(actions.size(), qsizetype(std::size(items)));
        for (std::size_t i = 0; i < std::size(items); ++i) {
            QCOMPARE(actions[static_cast<qsizetype>(i)], items[i].action);
            QCOMPARE(items[i].action->objectName(), QString(items[i].name));
            QCOMPARE(items[i].action->text(), QString(items[i].caption));
            QCOMPARE(!items[i].action->icon().isNull(), items[i].picture);
        }
        QVERIFY(f.N1->isSeparator() && f.N2->isSeparator());
        QVERIFY(f.StayOnTop1->isCheckable() && !f.StayOnTop1->isChecked());
        QVERIFY(f.UpdateNotifications1->isChecked() && !f.UpdateNotifications1->isEnabled());
        QCOMPARE(f.PopupMenu1->defaultAction(), f.Exit1);
        QVERIFY(f.Exit1->font().bold());
        QCOMPARE(f.TrayIcon1->toolTip(), QString("Volumetta"));
        QCOMPARE(f.TrayIcon1->contextMenu(), f.PopupMenu1);
        QVERIFY(f.TrayIcon1->isVisible());
        for (int size : {16, 32, 48, 64, 128})
            QVERIFY(f.TrayIcon1->icon().availableSizes().contains(QSize(size, size)));
    }

    void stayOnTopFromTheMenuSwitchesTheFileAndTheWindow() {
        p->start();
        TAppForm& f = *p->form;
        const QPoint place = p->gadget().frameGeometry().topLeft();

        f.StayOnTop1->trigger();
        QVERIFY(f.StayOnTop1->isChecked());
        QCOMPARE(p->stored("StayOnTop"), std::string("1"));
        QVERIFY(p->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(p->gadget().isVisible());
        QVERIFY(QApplication::activeWindow() != &p->gadget());
        QTRY_COMPARE(p->gadget().frameGeometry().topLeft(), place);

        f.StayOnTop1->trigger();
        QVERIFY(!f.StayOnTop1->isChecked());
        QCOMPARE(p->stored("StayOnTop"), std::string("0"));
        QVERIFY(!p->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(p->gadget().isVisible());
    }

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
        QCOMPARE(p->form->StayOnTop1->isChecked(), topmost);
        QCOMPARE(p->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        QVERIFY(p->gadget().isVisible());
    }

    void theTrayIconAndShowFormBringTheWindowBack() {
        p->start();
        p->gadget().move(120, 140);
        QTRY_COMPARE(p->gadget().frameGeometry().topLeft(), QPoint(120, 140));
        p->gadget().hide();
        p->form->TrayIcon1Click();
        QVERIFY(p->gadget().isVisible());
        QTRY_COMPARE(p->gadget().frameGeometry().topLeft(), QPoint(120, 140));
        p->gadget().hide();
        p->form->ShowWindow1->trigger();
        QVERIFY(p->gadget().isVisible());
    }

    void closingTheGadgetHidesItOrEndsWithoutATray() {
        p->start();
        QVERIFY(p->gadget().close());
        QVERIFY(!p->gadget().isVisible());
        // Without a notification area nothing could bring the window back.
        QCOMPARE(Application()->Terminated, !QSystemTrayIcon::isSystemTrayAvailable());
    }

    void eachSettingsChoiceOpensAnotherWindow() {
        p->start();
        p->form->Settings1->trigger();
        p->form->Settings1->trigger();
        QCOMPARE(p->form->SettingsForms().size(), std::size_t{2});
        QVERIFY(p->form->SettingsForms()[0]->isVisible());
        QVERIFY(p->form->SettingsForms()[1]->isVisible());
    }

    void onlineHelpOpensTheProductsPage() {
        p->start();
        p->form->Help1->trigger();
        QCOMPARE(p->shell.opened,
                 std::vector<std::string>{"http://" + ServiceHost() + "/help/volumetta/"});
    }

    void updateNotificationsWritesThroughTheUpdateState() {
        p->start();
        p->state.UpdateState = std::make_unique<TSettingsFile>(
            p->dir.filePath("state.ini").toStdString(), platform::profileStore());
        p->form->UpdateNotifications1->setEnabled(true);
        p->form->UpdateNotifications1->trigger();
        QVERIFY(!p->form->UpdateNotifications1->isChecked());
        QCOMPARE(p->state.UpdateState->ReadString("Settings", "ShowUpdate", ""), std::string("0"));
        p->form->UpdateNotifications1->trigger();
        QCOMPARE(p->state.UpdateState->ReadString("Settings", "ShowUpdate", ""), std::string("1"));
    }

    void feedbackAndAboutOpenTheirModalWindows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("feedback") << "SendFeedback1"
                                  << "Volumetta feedback";
        QTest::newRow("about") << "About1"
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
        p->form->findChild<QAction*>(item)->trigger();
        QCOMPARE(seen, caption);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void exitEndsTheProgramAlsoWithTheWindowHidden() {
        p->start();
        p->gadget().hide();
        p->form->Exit1->trigger();
        QVERIFY(Application()->Terminated);
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(TrayTest)
#include "tray_test.moc"
