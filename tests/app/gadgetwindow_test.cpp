/*
 * Drives the Qt gadget window as a real widget: its caption and design size scaled to the screen's
 * DPI, dragging with the left or middle button, the right button's command menu, closing as
 * hiding, and storing place and size only while the shared AppState's savePlacement flag is set.
 * init gives each test a new AppState whose settings file lies in a temporary folder, with any
 * file from an earlier test removed, and builds the window over that state. cleanup destroys the
 * window first, so it never outlives the state it was made over. MessageBoxRecorder collects the
 * boxes that failed writes and failing event handlers bring up.
 */
#include "app/gadgetwindow.h"
#include "platform/profilestore.h"
#include "settings/appstate.h"
#include "widgettest.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// An object whose event handler fails, as any handler of the program may.
struct ThrowingHandler : public QObject {
    explicit ThrowingHandler(std::string message) : message_(std::move(message)) {}
    // Throws only on QEvent::User, so a test can make it fail by sending one such event; every
    // other event goes to QObject's own handling.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error(message_);
        return QObject::event(e);
    }

private:
    std::string message_;
};

} // namespace

// QtTest runs each private slot as one test, with init before it and cleanup after it.
class GadgetWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<GadgetWindow> form_;

    // The temporary folder lives as long as this object, so every test uses the same path; init
    // removes the file so none sees another's writes.
    QString settingsPath() const { return dir_.filePath("settings.ini"); }
    // Reads through whatever settings file the state holds now, including the one a test swaps in;
    // "<absent>" marks a key that was never written.
    std::string stored(const char* key) const {
        return state_->settingsFile->readString("Settings", key, "<absent>");
    }
    // Moves before showing, then retries until the frame's top-left is where it was asked, since
    // the window manager places it later; a failed check here ends only this helper.
    void showAt(int x, int y) {
        form_->move(x, y);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QTRY_COMPARE(form_->frameGeometry().topLeft(), QPoint(x, y));
    }

private slots:
    void init() {
        QFile::remove(settingsPath());
        state_ = std::make_unique<AppState>();
        state_->appCaption = "OMBRANE - Volumetta";
        state_->settingsFile =
            std::make_unique<SettingsFile>(settingsPath().toStdString(), platform::profileStore());
        // Made last: the window takes its caption and settings file from the state built above.
        form_ = std::make_unique<GadgetWindow>(*state_);
    }
    void cleanup() { form_.reset(); }

    void designSizeCaptionAndLook() {
        QCOMPARE(form_->windowTitle(), QString("OMBRANE - Volumetta"));
        const int dpi = qRound(form_->screen()->logicalDotsPerInchY());
        QCOMPARE(form_->scaleDimension(50), scaleDimension(50, dpi));
        QCOMPARE(form_->size(), QSize(scaleDimension(355, dpi), scaleDimension(62, dpi)));
        QCOMPARE(form_->font().pixelSize(), scaleDimension(11, dpi));
        QCOMPARE(form_->opacity(), 255);
        // An alpha above 255 is not clamped: 300 comes back as 44, that is 300 less 256.
        form_->setOpacity(300);
        QCOMPARE(form_->opacity(), 44);
        QVERIFY(form_->windowFlags().testFlag(Qt::Tool));
    }

    void leftPressOnAWiredElementDragsTheWindow() {
        auto* label = new QLabel("C:", form_.get());
        label->setGeometry(10, 10, 40, 20);
        form_->wireMouse(label);
        // With the window's frame at (200, 150) and the label at (10, 10) inside it, label point
        // (5, 5) is screen point (215, 165).
        showAt(200, 150);

        // Pointer positions on the screen; the label moves with the window under it.
        auto pointerTo = [&](QPoint screen) {
            // Mapped anew at each step because the label moves with the window, so a fixed local
            // point would be a different screen point after every step.
            QTest::mouseMove(label, label->mapFromGlobal(screen));
        };
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5)); // screen (215, 165)
        QVERIFY(form_->drag().isDragging());
        pointerTo(QPoint(235, 175));
        // From (215, 165) to (235, 175) is a step of (20, 10), so the window goes from (200, 150)
        // to (220, 160); the next step, (-10, 0), puts it at (210, 160).
        QTRY_COMPARE(form_->frameGeometry().topLeft(), QPoint(220, 160));
        // Each step is relative to the last pointer position, not to the press point.
        pointerTo(QPoint(225, 175));
        QTRY_COMPARE(form_->frameGeometry().topLeft(), QPoint(210, 160));
        QTest::mouseRelease(label, Qt::LeftButton);
        QVERIFY(!form_->drag().isDragging());
        QTest::mouseMove(label, QPoint(30, 30));
        // Gives any queued move time to happen, so the unchanged place below proves no drag is
        // left after the release.
        QTest::qWait(50);
        QCOMPARE(form_->frameGeometry().topLeft(), QPoint(210, 160));
        QCOMPARE(form_->size(), QSize(form_->scaleDimension(355), form_->scaleDimension(62)));
    }

    void middleButtonDragsAndMovesWithoutButtonsStillCount() {
        showAt(300, 200);
        QTest::mousePress(form_.get(), Qt::MiddleButton, {}, QPoint(50, 20));
        // The release went elsewhere: a plain move with no button down still drags.
        const QPoint local(60, 25);
        // Built by hand so that the move carries no button at all, as after a release the window
        // never received; the step of (10, 5) from the press point takes the window from (300,
        // 200) to (310, 205).
        QMouseEvent move(QEvent::MouseMove, local, form_->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &move);
        QTRY_COMPARE(form_->frameGeometry().topLeft(), QPoint(310, 205));
        // A release of a button other than the one pressed still ends the drag.
        QTest::mouseRelease(form_.get(), Qt::RightButton, {}, local);
        QVERIFY(!form_->drag().isDragging());
    }

    void rightButtonOpensTheCommandMenuInsteadOfDragging() {
        QMenu menu;
        menu.addAction("Show &Form");
        form_->setCommandMenu(&menu);
        showAt(300, 200);
        QTest::mousePress(form_.get(), Qt::RightButton, {}, QPoint(50, 20));
        QVERIFY(!form_->drag().isDragging());
        QTRY_VERIFY(menu.isVisible());
        menu.close();
        QTest::mouseMove(form_.get(), QPoint(90, 40));
        // After the menu closes, a move must not drag, so the window stays at (300, 200).
        QTest::qWait(50);
        QCOMPARE(form_->frameGeometry().topLeft(), QPoint(300, 200));
    }

    void closingHidesTheWindowAndKeepsIt() {
        showAt(120, 130);
        // QPointer goes null if the widget is deleted, so it shows that the queued events handled
        // below did not destroy the window.
        const QPointer<GadgetWindow> alive(form_.get());
        QVERIFY(form_->close());
        QVERIFY(!form_->isVisible());
        QApplication::processEvents();
        QVERIFY(alive);
        form_->show();
        QTRY_COMPARE(form_->frameGeometry().topLeft(), QPoint(120, 130));
    }

    void placeAndSizeAreStoredOnlyWhileSavePlacementIsSet() {
        showAt(100, 100);
        form_->move(140, 150);
        form_->resize(400, 90);
        QTest::qWait(50);
        // Without savePlacement nothing is written, so the file is not even created.
        QVERIFY(!QFile::exists(settingsPath()));

        state_->savePlacement = true;
        form_->move(160, 170);
        QTRY_COMPARE(stored("Left"), std::string("160"));
        QCOMPARE(stored("Top"), std::string("170"));
        form_->resize(410, 95);
        // Width and Height are the frame's outer size, not the 410 by 95 client size asked for, so
        // they are compared with frameGeometry.
        QTRY_COMPARE(stored("Width"), std::to_string(form_->frameGeometry().width()));
        QCOMPARE(stored("Height"), std::to_string(form_->frameGeometry().height()));

        // Clearing the flag stops the writes again; the last stored place stays.
        state_->savePlacement = false;
        form_->move(0, 0);
        QTest::qWait(50);
        QCOMPARE(stored("Left"), std::string("160"));
    }

    void aFailedWriteIsReportedOnceAndTheWindowKeepsItsPlace() {
        MessageBoxRecorder boxes;
        // A file in a folder that does not exist, so the first write fails.
        state_->settingsFile = std::make_unique<SettingsFile>(
            dir_.filePath("missing/settings.ini").toStdString(), platform::profileStore());
        showAt(100, 100);
        state_->savePlacement = true;
        form_->move(130, 140);
        QTRY_COMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].title, QString("Volumetta"));
        QCOMPARE(boxes.shown[0].text,
                 QString("Unable to write to %1.").arg(dir_.filePath("missing/settings.ini")));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
        // The failed write does not undo the move.
        QCOMPARE(form_->frameGeometry().topLeft(), QPoint(130, 140));
    }

    void errorsLeavingAHandlerReachTheDefaultReport_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // In these rows a full stop is added unless the text already ends in one or in an
        // exclamation mark; with a line break it goes after the last line.
        QTest::newRow("plain") << "'purple-ish' is not a valid integer value"
                               << "'purple-ish' is not a valid integer value.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("line break") << "System Error.  Code: 2.\nNo such file or directory"
                                    << "System Error.  Code: 2.\nNo such file or directory.";
        QTest::newRow("exclamation") << "Failure!"
                                     << "Failure!";
    }
    void errorsLeavingAHandlerReachTheDefaultReport() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        MessageBoxRecorder boxes;
        ThrowingHandler handler(message.toStdString());
        QEvent event(QEvent::User);
        // The exception leaves QObject::event through sendEvent; the test expects exactly one box
        // for it and that sendEvent comes back.
        QApplication::sendEvent(&handler, &event);
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].title, QString("Volumetta"));
        QCOMPARE(boxes.shown[0].text, shown);
        // The program goes on: the next event is handled as usual.
        QEvent again(QEvent::User);
        // A second failure brings a second box, so one report does not stop later events from
        // reaching the same handler.
        QApplication::sendEvent(&handler, &again);
        QCOMPARE(boxes.shown.size(), std::size_t{2});
    }
};

// The test class is declared in this source file, so its moc output is included just below.
VOLUMETTA_WIDGET_TEST_MAIN(GadgetWindowTest)
#include "gadgetwindow_test.moc"
