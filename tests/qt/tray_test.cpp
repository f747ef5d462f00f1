/*
 * Checks the tray's command menu and what its actions do once a Program has started: the items and
 * how they look, stay-on-top, showing and closing the gadget, settings windows, help, update
 * notifications, choices that cannot be stored, modal windows and exit. init gives each slot a
 * fresh Program with one ready drive, and cleanup drops it and clears the terminated mark, so no
 * state carries over. Most slots trigger actions directly. Where an error must reach the error
 * box, or a modal window must be able to block input, the helpers send real mouse input through
 * the menu or the window handle.
 */
#include "online/service.h"
#include "program.h"
#include "qt/application.h"
#include "qt/dialogs.h"
#include "qt/settingswindow.h"
#include "qt/updatenotice.h"
#include "widgettest.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>

class TrayTest : public QObject {
    Q_OBJECT

private:
    // A real click on an item of the open menu, so that an error travels the way a user's
    // does: to the error box.
    void clickMenuItem(QAction* item) {
        // The menu is popped up and waited on until exposed, because actionGeometry and the click
        // only reach an item of a menu on screen.
        QMenu* menu = program_->controller->tray().commandMenu();
        menu->popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    // The modal window on screen, if there is one.
    static QDialog* shownDialog() {
        // Returns the first visible top-level QDialog found, or null when none is shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    // Mouse input as the window system delivers it, so that whatever holds a window up
    // stands in its way.
    static void pressOnScreen(QWidget* w, QPoint local) {
        // The event goes to the top-level window's QWindow, so the point is mapped from the widget
        // into that window's coordinates, and a modal window can block it as it would a user's
        // press.
        QTest::mousePress(w->window()->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(w->window(), local));
    }
    static void releaseOnScreen(QWidget* w, QPoint local) {
        QTest::mouseRelease(w->window()->windowHandle(), Qt::LeftButton, {},
                            w->mapTo(w->window(), local));
    }
    static void clickOnScreen(QWidget* w) {
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(w->window(), w->rect().center()));
    }

    // Rebuilt by init for every slot and destroyed by cleanup.
    std::unique_ptr<Program> program_;

private slots:
    void init() {
        program_ = std::make_unique<Program>();
        program_->volumes.add("/", {1000, 500, "", true});
    }
    void cleanup() {
        program_.reset();
        // Clears the mark that exit, or a close without a tray, leaves behind, so the next slot
        // starts unterminated.
        runningApplication()->clearTerminated();
    }

    void theMenuAsCreated() {
        program_->start();
        AppController& f = *program_->controller;
        // The expected menu in order: the action, its objectName, its text with & marking the
        // mnemonic, and whether it has an icon. Both separators have empty captions and no icon.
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
        // The count is compared first, so the indexed loop cannot run past the menu's actions.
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
        // Update Notifications starts checked but disabled; enableUpdateNotifications, used in
        // later slots, is what enables it.
        QVERIFY(f.tray().updateNotificationsAction()->isChecked() &&
                !f.tray().updateNotificationsAction()->isEnabled());
        // Exit is the default action and is drawn bold.
        QCOMPARE(f.tray().commandMenu()->defaultAction(), f.tray().exitAction());
        QVERIFY(f.tray().exitAction()->font().bold());
        QCOMPARE(f.tray().trayIcon()->toolTip(), QString("Volumetta"));
        QCOMPARE(f.tray().trayIcon()->contextMenu(), f.tray().commandMenu());
        QVERIFY(f.tray().trayIcon()->isVisible());
        // The tray icon must hold a drawn picture at each of these square sizes.
        for (int size : {16, 32, 48, 64, 128})
            QVERIFY(f.tray().trayIcon()->icon().availableSizes().contains(QSize(size, size)));
    }

    // At any resolution (the dpi runs give 120, 144 and 192) the menu's pictures are drawn
    // at the size the menu gives them, its small-icon size scaled from 16, and the icon has
    // a picture drawn at least as large as any the tray and the notice ask for, so that
    // none is a small one blown up.
    void picturesAreDrawnAtTheSizeTheScreenAsks() {
        program_->start();
        AppController& f = *program_->controller;
        QMenu* menu = f.tray().commandMenu();
        const int size = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
        QCOMPARE(size, program_->dim(16));
        for (QAction* action : menu->actions())
            if (!action->icon().isNull()) {
                const QImage picture = action->icon().pixmap(size).toImage();
                QCOMPARE(picture.size(), QSize(size, size));
                // Drawn at that size, not a smaller picture scaled up.
                const QImage small = action->icon().pixmap(size / 2).toImage().scaled(size, size);
                QVERIFY2(picture != small, qPrintable(action->objectName()));
            }
        const QList<QSize> drawn = f.tray().trayIcon()->icon().availableSizes();
        // Compares by width alone, since the icon's sizes are square.
        const int largest = std::max_element(drawn.begin(), drawn.end(), [](QSize a, QSize b) {
                                return a.width() < b.width();
                            })->width();
        // A panel's tray at this resolution and the update notice's picture.
        QVERIFY(largest >= program_->dim(48));
    }

    void stayOnTopFromTheMenuSwitchesTheFileAndTheWindow() {
        program_->start();
        AppController& f = *program_->controller;
        // Kept so the place can be compared after the window flags change.
        const QPoint place = program_->gadget().frameGeometry().topLeft();

        f.tray().stayOnTopAction()->trigger();
        QVERIFY(f.tray().stayOnTopAction()->isChecked());
        QCOMPARE(program_->stored("StayOnTop"), std::string("1"));
        // Qt hides a shown widget whose window flags change, so the test checks that the window is
        // shown again, not activated, and back at its place; QTRY because the native window may
        // settle later.
        QVERIFY(program_->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(program_->gadget().isVisible());
        QVERIFY(QApplication::activeWindow() != &program_->gadget());
        QTRY_COMPARE(program_->gadget().frameGeometry().topLeft(), place);

        f.tray().stayOnTopAction()->trigger();
        QVERIFY(!f.tray().stayOnTopAction()->isChecked());
        // Switching off writes 0, so the file holds the current choice either way.
        QCOMPARE(program_->stored("StayOnTop"), std::string("0"));
        QVERIFY(!program_->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(program_->gadget().isVisible());
    }

    void storedStayOnTopAtStart_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("topmost");
        // Only 1 turns it on; 0, 2 and text that is not a number all leave the window normal.
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("junk") << QByteArray("yes") << false;
    }
    void storedStayOnTopAtStart() {
        QFETCH(QByteArray, value);
        QFETCH(bool, topmost);
        program_->writeSettings("[Settings]\nStayOnTop=" + value + "\n");
        program_->start();
        QCOMPARE(program_->controller->tray().stayOnTopAction()->isChecked(), topmost);
        QCOMPARE(program_->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        QVERIFY(program_->gadget().isVisible());
    }

    void theTrayIconAndShowFormBringTheWindowBack() {
        program_->start();
        program_->gadget().move(120, 140);
        // QTRY because the move may take effect only after events run.
        QTRY_COMPARE(program_->gadget().frameGeometry().topLeft(), QPoint(120, 140));
        program_->gadget().hide();
        // showGadget brings the hidden window back at the place it last had, not at the default
        // one.
        program_->controller->tray().showGadget();
        QVERIFY(program_->gadget().isVisible());
        QTRY_COMPARE(program_->gadget().frameGeometry().topLeft(), QPoint(120, 140));
        program_->gadget().hide();
        // The menu item gives the same result as the tray's showGadget call.
        program_->controller->tray().showGadgetAction()->trigger();
        QVERIFY(program_->gadget().isVisible());
    }

    void closingTheGadgetHidesItOrEndsWithoutATray() {
        program_->start();
        // close() returning true means the close was accepted, and the window is only hidden.
        QVERIFY(program_->gadget().close());
        QVERIFY(!program_->gadget().isVisible());
        // Without a notification area nothing could bring the window back.
        QCOMPARE(runningApplication()->terminated(), !QSystemTrayIcon::isSystemTrayAvailable());
    }

    void eachSettingsChoiceOpensAnotherWindow() {
        program_->start();
        program_->controller->tray().settingsAction()->trigger();
        program_->controller->tray().settingsAction()->trigger();
        // Each trigger makes a new window rather than raising the first, so both are kept and both
        // are shown.
        QCOMPARE(program_->controller->tray().settingsWindows().size(), std::size_t{2});
        QVERIFY(program_->controller->tray().settingsWindows()[0]->isVisible());
        QVERIFY(program_->controller->tray().settingsWindows()[1]->isVisible());
    }

    void onlineHelpOpensTheProductsPage() {
        program_->start();
        program_->controller->tray().helpAction()->trigger();
        QCOMPARE(program_->shell.opened,
                 std::vector<std::string>{"http://" + serviceHttpHost() + "/help/volumetta/"});
    }

    void updateNotificationsWritesThroughTheUpdateState() {
        program_->start();
        // A state file of its own in the Program's folder; the update choice is written here, not
        // to settings.ini.
        SettingsFile state(program_->dir.filePath("state.ini").toStdString(),
                           platform::profileStore());
        // Passing the state file enables the item; each trigger flips the check and writes
        // ShowUpdate, 0 when off and 1 when on.
        program_->controller->program().tray().enableUpdateNotifications(true, &state);
        QVERIFY(program_->controller->tray().updateNotificationsAction()->isEnabled());
        program_->controller->tray().updateNotificationsAction()->trigger();
        QVERIFY(!program_->controller->tray().updateNotificationsAction()->isChecked());
        QCOMPARE(state.readString("Settings", "ShowUpdate", ""), std::string("0"));
        program_->controller->tray().updateNotificationsAction()->trigger();
        QCOMPARE(state.readString("Settings", "ShowUpdate", ""), std::string("1"));
    }

    void updateNotificationsThatCannotBeStoredSayWhyAndKeepTheirMark() {
        program_->start();
        // The folder gone does not exist, so writing the state file fails.
        const QString path = program_->dir.filePath("gone/state.ini");
        SettingsFile state(path.toStdString(), platform::profileStore());
        program_->controller->program().tray().enableUpdateNotifications(true, &state);
        QAction* item = program_->controller->tray().updateNotificationsAction();
        MessageBoxRecorder boxes;
        // Clicked through the menu so that the write error reaches the error box; QTRY because the
        // box appears only after the click's events are handled.
        clickMenuItem(item);
        QTRY_COMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].text, QString("Unable to write to %1.").arg(path));
        // The failed write leaves the item checked, as it was before the click.
        QVERIFY(item->isChecked());
    }

    void stayOnTopThatCannotBeStoredSaysWhyAndChangesNothing() {
        program_->start();
        // A folder where the settings file was: no write reaches it, also not root's.
        QFile::remove(program_->settingsPath());
        QVERIFY(QDir().mkdir(program_->settingsPath()));
        MessageBoxRecorder boxes;
        // The same route through the menu; after the failed write both the check and the window
        // flag must still be off.
        clickMenuItem(program_->controller->tray().stayOnTopAction());
        QTRY_COMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].text,
                 QString("Unable to write to %1.").arg(program_->settingsPath()));
        QVERIFY(!program_->controller->tray().stayOnTopAction()->isChecked());
        QVERIFY(!program_->gadget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Removes the folder again.
        QDir().rmdir(program_->settingsPath());
    }

    // A modal window holds up the windows that were on screen when it opened, as Windows
    // has it, and only those: an update notice that comes while it is open answers clicks.
    void aModalWindowHoldsUpOnlyTheWindowsThatWereThere_data() {
        // Each row names the menu item that opens the modal window and the title that window must
        // have; the settings row opens a colour dialog from a settings window instead.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("feedback") << "feedbackAction"
                                  << "Volumetta feedback";
        QTest::newRow("about") << "aboutAction"
                               << "About Volumetta";
        QTest::newRow("a colour dialog of the settings") << "settingsAction"
                                                         << "Select Color";
    }
    void aModalWindowHoldsUpOnlyTheWindowsThatWereThere() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        program_->start();
        GadgetWindow& gadget = program_->gadget();
        QVERIFY(QTest::qWaitForWindowExposed(&gadget));
        SettingsWindow* settings = nullptr;
        // For the settings row a settings window is opened first, so it is among the windows the
        // colour dialog holds up.
        if (item == "settingsAction") {
            program_->controller->tray().settingsAction()->trigger();
            settings = program_->controller->tray().settingsWindows().back().get();
            QVERIFY(QTest::qWaitForWindowExposed(settings));
        }

        QString seen;
        bool noticeAnswered = false;
        bool gadgetHeldUp = false;
        bool settingsHeldUp = false;
        // The modal window runs its own event loop, so this zero-delay timer fires while the call
        // below is still blocked. All checks on the open dialog happen here, and closing the
        // dialog at the end lets that call return.
        QTimer::singleShot(0, [&] {
            QWidget* modal = nullptr;
            // If no dialog appears in time, nothing is recorded and seen stays empty.
            if (!QTest::qWaitFor([&] { return (modal = shownDialog()) != nullptr; }))
                return;
            seen = modal->windowTitle();
            // The gadget was there: a press on it starts no drag.
            pressOnScreen(&gadget, QPoint(20, 20));
            gadgetHeldUp = !gadget.drag().isDragging();
            releaseOnScreen(&gadget, QPoint(20, 20));
            if (settings) {
                // Its font button would ask for a font (here, of a stand-in for the dialog).
                int asked = 0;
                // The responder counts font requests and answers none; it is cleared right after
                // the click.
                dialogs::setFontResponder([&asked](const dialogs::FontChoice&) {
                    ++asked;
                    return std::optional<dialogs::FontChoice>();
                });
                clickOnScreen(settings->fontButton());
                dialogs::setFontResponder({});
                // No request means the click on the settings window was blocked.
                settingsHeldUp = asked == 0;
            }
            // The notice came later: its close button closes it.
            UpdateNotice notice("Volumetta", "2.1", "https://www.ombrane.example/d/",
                                "http://www.ombrane.example/", program_->shell);
            // The click waits until the notice is visible and its mask is empty.
            if (QTest::qWaitFor([&] { return notice.isVisible() && notice.mask().isEmpty(); })) {
                clickOnScreen(notice.closeButton());
                noticeAnswered = !notice.isVisible();
            }
            // Closing the modal window ends its event loop, so the call that opened it returns.
            modal->close();
        });
        // Opens the modal window; the call returns only after the timer's lambda has closed it.
        if (settings)
            settings->editBackgroundColor();
        else
            program_->controller->tray().commandMenu()->findChild<QAction*>(item)->trigger();

        QCOMPARE(seen, caption);
        QVERIFY(noticeAnswered);
        QVERIFY(gadgetHeldUp);
        QVERIFY(!settings || settingsHeldUp);
        // No dialog may be left open once the call has returned.
        QVERIFY(!shownDialog());
        // Closed, it lets them go again.
        pressOnScreen(&gadget, QPoint(20, 20));
        QVERIFY(gadget.drag().isDragging());
        releaseOnScreen(&gadget, QPoint(20, 20));
    }

    void exitEndsTheProgramAlsoWithTheWindowHidden() {
        program_->start();
        program_->gadget().hide();
        // Triggered with the gadget hidden, so the ending does not depend on the window being
        // shown.
        program_->controller->tray().exitAction()->trigger();
        QVERIFY(runningApplication()->terminated());
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(TrayTest)
#include "tray_test.moc"
