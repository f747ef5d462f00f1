/*
 * Drives the gadget window through its Qt widget with real mouse events, window moves and a
 * settings file in a temporary directory. Each test gets a fresh window and a Gadget core linked
 * to it both ways, plus a Settings object over a file that init has just deleted, so the file
 * exists only if the code under test writes it. The tests cover design scaling, presses that start
 * drags or open the command menu, hiding on close, and when placement is stored. They also cover
 * how a failure that escapes an event handler is reported and survived.
 */
#include "app/gadget.h"
#include "drives/driverows.h"
#include "fixtures.h"
#include "platform/clock.h"
#include "platform/profilestore.h"
#include "qt/gadgetwindow.h"
#include "settings/settings.h"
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
    // Keeps the message so each throw carries the same text, which the report test compares once
    // punctuation is added.
    explicit ThrowingHandler(std::string message) : message_(std::move(message)) {}
    // Throws for QEvent::User only; every other event goes on to QObject, so the object otherwise
    // behaves as usual.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error(message_);
        return QObject::event(e);
    }

private:
    std::string message_;
};

} // namespace

class GadgetWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // No drives: the rows are not this test's business.
    fixtures::Volumes volumes_;
    fixtures::Locale locale_;
    // Each test's Gadget core is handed these rows and the empty volumes in init.
    DriveRows rows_{volumes_, locale_, platform::clock()};
    std::unique_ptr<SettingsFile> file_;
    std::unique_ptr<Settings> settings_;
    // The window is created before the core, which is built around it, and it is reset first in
    // cleanup.
    std::unique_ptr<GadgetWindow> gadget_;
    std::unique_ptr<Gadget> core_;

    QString settingsPath() const { return dir_.filePath("settings.ini"); }
    // Reads a key of the [Settings] section from the current file; "<absent>" comes back for a
    // missing key, and tests compare against it.
    std::string stored(const char* key) const {
        return file_->readString("Settings", key, "<absent>");
    }
    // Replaces file and Settings together and hands the new Settings to core_, so it may only run
    // once core_ exists.
    void useSettingsFile(const QString& path) {
        file_ = std::make_unique<SettingsFile>(path.toStdString(), platform::profileStore());
        settings_ = std::make_unique<Settings>(*file_);
        core_->setSettings(settings_.get());
    }
    // Moves before showing, then waits until the frame's top-left really reaches (x, y), since the
    // window system may apply the position after show returns.
    void showAt(int x, int y) {
        gadget_->move(x, y);
        gadget_->show();
        QVERIFY(QTest::qWaitForWindowExposed(gadget_.get()));
        QTRY_COMPARE(gadget_->frameGeometry().topLeft(), QPoint(x, y));
    }

private slots:
    // Deletes any file an earlier test left, then builds window and core and links them both ways
    // before the settings file is attached, because useSettingsFile needs core_.
    void init() {
        QFile::remove(settingsPath());
        gadget_ = std::make_unique<GadgetWindow>();
        core_ = std::make_unique<Gadget>(*gadget_, rows_, volumes_);
        gadget_->setGadget(core_.get());
        core_->setCaption("OMBRANE - Volumetta");
        useSettingsFile(settingsPath());
    }
    // Clears the running application's terminated flag so one test's termination does not carry
    // into the next.
    void cleanup() {
        gadget_.reset();
        core_.reset();
        runningApplication()->clearTerminated();
    }

    // Expected sizes go through the same scaleDimension at the screen's logical dpi: the window is
    // 355 by 62 design units and its font 11, at any resolution.
    void designSizeCaptionAndLook() {
        QCOMPARE(gadget_->windowTitle(), QString("OMBRANE - Volumetta"));
        const int dpi = qRound(gadget_->screen()->logicalDotsPerInchY());
        QCOMPARE(gadget_->scaleDimension(50), scaleDimension(50, dpi));
        QCOMPARE(gadget_->size(), QSize(scaleDimension(355, dpi), scaleDimension(62, dpi)));
        QCOMPARE(gadget_->font().pixelSize(), scaleDimension(11, dpi));
        QCOMPARE(gadget_->opacity(), 255);
        // 300 lies outside 0..255, and the test expects it back as 44, which is 300 less 256.
        gadget_->setOpacity(300);
        QCOMPARE(gadget_->opacity(), 44);
        QVERIFY(gadget_->windowFlags().testFlag(Qt::Tool));
    }

    // A right press shows the command menu and starts no drag, so a later move with no button must
    // leave the window at (300, 200).
    void rightButtonOpensTheCommandMenuInsteadOfDragging() {
        QMenu menu;
        menu.addAction("Show &Form");
        gadget_->setCommandMenu(&menu);
        showAt(300, 200);
        QTest::mousePress(gadget_.get(), Qt::RightButton, {}, QPoint(50, 20));
        QVERIFY(!gadget_->drag().isDragging());
        QTRY_VERIFY(menu.isVisible());
        menu.close();
        QTest::mouseMove(gadget_.get(), QPoint(90, 40));
        QTest::qWait(50);
        QCOMPARE(gadget_->frameGeometry().topLeft(), QPoint(300, 200));
    }

    // Qt hands the second press of a double click over as a double-click event alone; it
    // is a press all the same, on the window and on its wired elements.
    void theSecondPressOfADoubleClickIsAPressToo() {
        auto* label = new QLabel("C:", gadget_.get());
        label->setGeometry(10, 10, 40, 20);
        gadget_->wireMouse(label);
        QMenu menu;
        menu.addAction("Show &Form");
        gadget_->setCommandMenu(&menu);
        showAt(200, 150);

        int step = 0;
        // The label first, then the window itself. The window keeps what the previous pass moved,
        // so step accumulates: 210 after the label, 220 after the window.
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(gadget_.get())}) {
            const QPoint at(5, 5);
            QTest::mousePress(w, Qt::LeftButton, {}, at);
            QTest::mouseRelease(w, Qt::LeftButton, {}, at);
            // After a full click, the double-click event alone must start the drag as a press
            // would.
            QTest::mouseDClick(w, Qt::LeftButton, {}, at);
            QVERIFY2(gadget_->drag().isDragging(), qPrintable(w->objectName()));
            step += 10;
            // Maps through global coordinates, so the move lands 10 pixels right of the press
            // point in w's own coordinates.
            QTest::mouseMove(w, w->mapFromGlobal(w->mapToGlobal(at) + QPoint(10, 0)));
            QTRY_COMPARE(gadget_->frameGeometry().topLeft(), QPoint(200 + step, 150));
            QTest::mouseRelease(w, Qt::LeftButton, {}, at);
            QVERIFY(!gadget_->drag().isDragging());

            // The right button's second press opens the menu again, and drags nothing.
            QTest::mousePress(w, Qt::RightButton, {}, at);
            QTRY_VERIFY(menu.isVisible());
            menu.close();
            QTest::mouseRelease(w, Qt::RightButton, {}, at);
            QTest::mouseDClick(w, Qt::RightButton, {}, at);
            QTRY_VERIFY(menu.isVisible());
            menu.close();
            QTest::mouseRelease(w, Qt::RightButton, {}, at);
            QVERIFY(!gadget_->drag().isDragging());
        }
    }

    void closingHidesTheWindowAndKeepsIt() {
        showAt(120, 130);
        // QPointer goes null if the window is deleted, so after queued events have run it tells
        // hiding apart from deletion.
        const QPointer<GadgetWindow> alive(gadget_.get());
        QVERIFY(gadget_->close());
        QVERIFY(!gadget_->isVisible());
        QApplication::processEvents();
        QVERIFY(alive);
        gadget_->show();
        QTRY_COMPARE(gadget_->frameGeometry().topLeft(), QPoint(120, 130));
    }

    // placeOuter puts the window at a frame rectangle and enters settling; geometry changes while
    // settling are not the user's and must not write the file.
    void aPlacedWindowSettlesWithoutWritingAndComesBackWhereItWas() {
        core_->startStoringPlacement();
        gadget_->placeOuter({100, 120, 400, 300});
        QVERIFY(gadget_->isSettling());
        gadget_->show();
        QTRY_VERIFY(!gadget_->isSettling());
        QCOMPARE(gadget_->frameGeometry(), QRect(100, 120, 400, 300));
        QVERIFY2(!QFile::exists(settingsPath()), "settling wrote the file");

        // Shown again after hiding, it settles where it was, and that is no user's move.
        gadget_->move(130, 140);
        // Once settled, a real move is stored; the file is then deleted, so the next check shows
        // whether re-showing writes anything.
        QTRY_COMPARE(stored("Left"), std::string("130"));
        QFile::remove(settingsPath());
        gadget_->hide();
        gadget_->show();
        QTRY_VERIFY(!gadget_->isSettling());
        QCOMPARE(gadget_->frameGeometry(), QRect(130, 140, 400, 300));
        QVERIFY(!QFile::exists(settingsPath()));

        // A press ends settling at once: from there on the user moves the window.
        gadget_->placeOuter({});
        // Even an empty rectangle enters settling.
        QVERIFY(gadget_->isSettling());
        QTest::mousePress(gadget_.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!gadget_->isSettling());
        QTest::mouseRelease(gadget_.get(), Qt::LeftButton, {}, QPoint(5, 5));
        gadget_->move(150, 160);
        QTRY_COMPARE(stored("Left"), std::string("150"));
    }

    void aFontSizeOfNothingOrLessIsTheDesignSize_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -12;
    }
    void aFontSizeOfNothingOrLessIsTheDesignSize() {
        QFETCH(int, points);
        const int design = gadget_->font().pixelSize();
        // A size of 24 first moves away from the design size, so the return to it can be seen.
        gadget_->setFontSize(24);
        QVERIFY(gadget_->font().pixelSize() > design);
        gadget_->setFontSize(points);
        QCOMPARE(gadget_->font().pixelSize(), design);
    }

    // Placement is written only between startStoringPlacement and programEnding; the short waits
    // give any deferred write time to show.
    void placeAndSizeAreStoredOnlyWhileSavePlacementIsSet() {
        showAt(100, 100);
        gadget_->move(140, 150);
        gadget_->resize(400, 90);
        QTest::qWait(50);
        QVERIFY(!QFile::exists(settingsPath()));

        core_->startStoringPlacement();
        gadget_->move(160, 170);
        QTRY_COMPARE(stored("Left"), std::string("160"));
        QCOMPARE(stored("Top"), std::string("170"));
        gadget_->resize(410, 95);
        // Width and height are compared with the frame's own size, whatever the decoration adds to
        // the 410 by 95 asked for.
        QTRY_COMPARE(stored("Width"), std::to_string(gadget_->frameGeometry().width()));
        QCOMPARE(stored("Height"), std::to_string(gadget_->frameGeometry().height()));

        // After programEnding, a move to (0, 0) must leave Left at 160.
        core_->programEnding();
        gadget_->move(0, 0);
        QTest::qWait(50);
        QCOMPARE(stored("Left"), std::string("160"));
    }

    void aFailedWriteIsReportedOnceAndTheWindowKeepsItsPlace() {
        MessageBoxRecorder boxes;
        // The directory "missing" is not created in the temporary directory, so the test expects
        // each write to fail.
        useSettingsFile(dir_.filePath("missing/settings.ini"));
        showAt(100, 100);
        core_->startStoringPlacement();
        gadget_->move(130, 140);
        QTRY_COMPARE(boxes.shown.size(), std::size_t{1});
        // Five more moves fail to write as well, yet the count of boxes must stay at one.
        for (int step = 1; step <= 5; ++step)
            gadget_->move(130 + step, 140);
        QTest::qWait(50);
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].parent, static_cast<QWidget*>(gadget_.get()));
        QCOMPARE(boxes.shown[0].title, QString("Volumetta"));
        QCOMPARE(boxes.shown[0].text,
                 QString("Unable to write to %1.").arg(dir_.filePath("missing/settings.ini")));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
        // The window stays at the last move, (135, 140), despite the failed writes.
        QCOMPARE(gadget_->frameGeometry().topLeft(), QPoint(135, 140));
    }

    // The report adds a full stop unless the text already ends in one or in an exclamation mark;
    // with a line break, it goes after the last line.
    void errorsLeavingAHandlerReachTheDefaultReport_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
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
        // sendEvent delivers at once, so the box can be counted right after the call.
        QApplication::sendEvent(&handler, &event);
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].title, QString("Volumetta"));
        QCOMPARE(boxes.shown[0].text, shown);
        // The program goes on: the next event is handled as usual.
        QEvent again(QEvent::User);
        QApplication::sendEvent(&handler, &again);
        QCOMPARE(boxes.shown.size(), std::size_t{2});
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(GadgetWindowTest)
#include "gadgetwindow_test.moc"
