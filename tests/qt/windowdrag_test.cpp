// The one window dragger on a real window: pressing on it or on a wired child drags it, the
// window following each pointer step; the hooks see presses before the drag rule does.

#include "qt/windowdrag.h"
#include "widgettest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <utility>
#include <vector>

// Each test builds a frameless tool window holding one wired label, one unwired label and a button
// that keeps its mouse presses, with a WindowDragger on the window.
class WindowDragTest : public QObject {
    Q_OBJECT

private:
    // Owns the window; the dragger and the children are parented to it, so cleanup's reset removes
    // them all.
    std::unique_ptr<QWidget> window_;
    WindowDragger* dragger_ = nullptr;
    QLabel* handle_ = nullptr;
    QLabel* unwired_ = nullptr;
    QPushButton* button_ = nullptr;

    // Waits until the frame stands at (x, y), so every later position check starts from a known
    // place.
    void showAt(int x, int y) {
        window_->move(x, y);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTRY_COMPARE(window_->frameGeometry().topLeft(), QPoint(x, y));
    }
    // "window" names the window itself; any other name is looked up among its children by the
    // object names set in init.
    QWidget* element(const QString& name) {
        return name == "window" ? window_.get() : window_->findChild<QWidget*>(name);
    }

private slots:
    void init() {
        // Frameless, so the frame's top left is the window's own position and moves compare
        // directly.
        window_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        window_->resize(200, 100);
        dragger_ = new WindowDragger(window_.get());
        handle_ = new QLabel("handle", window_.get());
        handle_->setObjectName("handle");
        handle_->setGeometry(10, 10, 60, 20);
        // Only the handle is wired; the unwired label reaches the dragger only through the window
        // behind it.
        dragger_->wire(handle_);
        // Not wired: a label leaves its presses to the window behind it.
        unwired_ = new QLabel("unwired", window_.get());
        unwired_->setObjectName("unwired");
        unwired_->setGeometry(10, 40, 60, 20);
        button_ = new QPushButton("button", window_.get());
        button_->setObjectName("button");
        button_->setGeometry(100, 10, 80, 30);
        // Presses on the button are not passed on to the window, so they cannot start a drag
        // there.
        button_->setAttribute(Qt::WA_NoMousePropagation);
    }
    void cleanup() { window_.reset(); }

    void pressAndFollow_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("drags");
        QTest::newRow("window, left") << "window" << int(Qt::LeftButton) << true;
        QTest::newRow("wired child, left") << "handle" << int(Qt::LeftButton) << true;
        QTest::newRow("wired child, middle") << "handle" << int(Qt::MiddleButton) << true;
        QTest::newRow("wired child, back") << "handle" << int(Qt::BackButton) << true;
        QTest::newRow("unwired child, through the window")
            << "unwired" << int(Qt::LeftButton) << true;
        // The right button starts no drag, even on a wired child.
        QTest::newRow("wired child, right") << "handle" << int(Qt::RightButton) << false;
        QTest::newRow("button that keeps its presses, middle")
            << "button" << int(Qt::MiddleButton) << false;
    }
    void pressAndFollow() {
        QFETCH(QString, element);
        QFETCH(int, button);
        QFETCH(bool, drags);
        showAt(200, 150);
        QWidget* w = this->element(element);
        QVERIFY(w);
        // The global press point is kept so later moves can be given relative to it while the
        // window moves under the pointer.
        const QPoint pressed = w->mapToGlobal(QPoint(5, 5));
        QTest::mousePress(w, Qt::MouseButton(button), {}, QPoint(5, 5));
        QCOMPARE(dragger_->isDragging(), drags);
        QTest::mouseMove(w, w->mapFromGlobal(pressed + QPoint(20, 10)));
        if (drags) {
            // Worked: the window starts at (200, 150) and the pointer moves by (20, 10), so the
            // window ends at (220, 160).
            QTRY_COMPARE(window_->frameGeometry().topLeft(), QPoint(220, 160));
            // Each step is relative to the last pointer position.
            QTest::mouseMove(w, w->mapFromGlobal(pressed + QPoint(10, 10)));
            // Going to pressed + (10, 10) is a step of (-10, 0) from the last pointer point,
            // taking the window to (210, 160).
            QTRY_COMPARE(window_->frameGeometry().topLeft(), QPoint(210, 160));
        }
        QTest::mouseRelease(w, Qt::MouseButton(button), {}, w->mapFromGlobal(pressed));
        QVERIFY(!dragger_->isDragging());
        // After the release a move must not shift it: (210, 160) when it dragged, (200, 150) when
        // it did not.
        QTest::mouseMove(w, QPoint(1, 1));
        QTest::qWait(50);
        QCOMPARE(window_->frameGeometry().topLeft(), drags ? QPoint(210, 160) : QPoint(200, 150));
    }

    // The second press of a double click arrives as a double-click event; it is a press.
    void aDoubleClicksSecondPressDragsToo() {
        showAt(200, 150);
        // Built by hand and sent directly, so the handle receives a double-click event with no
        // plain press before it.
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(5, 5),
                           QPointF(handle_->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle_, &second);
        QVERIFY(dragger_->isDragging());
        QTest::mouseRelease(handle_, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!dragger_->isDragging());
    }

    // A release that went elsewhere leaves the drag on: a plain move still drags.
    void movesWithoutAButtonDownStillDrag() {
        showAt(300, 200);
        QTest::mousePress(handle_, Qt::MiddleButton, {}, QPoint(5, 5));
        const QPoint local(15, 10);
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(handle_->mapToGlobal(local)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle_, &move);
        // Press at (5, 5), then a move to (15, 10) with no button held: the step (10, 5) takes the
        // window from (300, 200) to (310, 205).
        QTRY_COMPARE(window_->frameGeometry().topLeft(), QPoint(310, 205));
        // Any release ends it.
        QTest::mouseRelease(handle_, Qt::RightButton, {}, local);
        // The drag began with the middle button, yet a right-button release ends it.
        QVERIFY(!dragger_->isDragging());
    }

    // The press hook records every press; the non-drag hook takes right presses by returning true,
    // which stops the drag, and returns false for the left press on the window, which drags.
    void theHooksSeeEveryPressAndMayTakeIt() {
        std::vector<std::pair<QWidget*, Qt::MouseButton>> seen;
        int taken = 0;
        dragger_->setPressHook([&seen](QWidget* sender, Qt::MouseButton button) {
            seen.emplace_back(sender, button);
        });
        dragger_->setNonDragPress([&taken](QWidget*, Qt::MouseButton button) {
            if (button != Qt::RightButton)
                return false;
            ++taken;
            return true;
        });
        showAt(200, 150);
        QTest::mousePress(handle_, Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!dragger_->isDragging());
        QTest::mouseRelease(handle_, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, QPoint(150, 80));
        QVERIFY(dragger_->isDragging());
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, QPoint(150, 80));
        // Only the right press was taken, and both presses were seen in order with their sender
        // and button.
        QCOMPARE(taken, 1);
        QCOMPARE(seen.size(), std::size_t{2});
        QCOMPARE(seen[0].first, static_cast<QWidget*>(handle_));
        QCOMPARE(seen[0].second, Qt::RightButton);
        QCOMPARE(seen[1].first, window_.get());
        QCOMPARE(seen[1].second, Qt::LeftButton);
        // Moves and releases are no presses.
        QTest::mouseMove(handle_, QPoint(9, 9));
        QCOMPARE(seen.size(), std::size_t{2});
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(WindowDragTest)
#include "windowdrag_test.moc"
