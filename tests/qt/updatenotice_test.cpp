// The update notice as real widgets on the display: place, texts, its countdown driven by
// the test, dragging, the link and where it may lead.

#include "fixtures.h"
#include "qt/colors.h"
#include "qt/messagebox.h"
#include "qt/updatenotice.h"
#include "widgettest.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

const std::string kHome = "http://www.ombrane.example/";

} // namespace

class UpdateNoticeTest : public QObject {
    Q_OBJECT

private:
    fixtures::Shell shell_;

    std::unique_ptr<UpdateNotice> make(const std::string& url = "https://www.ombrane.example/d/",
                                       const std::string& version = "2.1") {
        auto notice = std::make_unique<UpdateNotice>("Volumetta", version, url, kHome, shell_);
        // The countdown is the test's to drive.
        notice->closeTimer()->stop();
        return notice;
    }
    // Shown by its own start timer, with the grow animation over.
    static bool shown(const UpdateNotice& notice) {
        return notice.isVisible() && notice.mask().isEmpty();
    }
    static void tick(UpdateNotice& notice, int times) {
        for (int i = 0; i < times; ++i)
            notice.countDownToClose();
    }

private slots:
    void init() { shell_.opened.clear(); }

    void growsIntoViewAtTheTopRightWithItsTexts() {
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());

        const auto notice = make("", "2.1 <b>beta</b>");
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        QCOMPARE(notice->size(), QSize(scaleDimension(320, dpi), scaleDimension(68, dpi)));
        // The primary screen's work area, panels left clear.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(notice->pos(), QPoint(screen.right() + 1 - notice->width() - 5, screen.y() + 5));
        QCOMPARE(notice->titleLabel()->text(), QString("UPDATE AVAILABLE"));
        QCOMPARE(notice->linkLabel()->text(),
                 QString("Click to download Volumetta 2.1 <b>beta</b>"));
        QVERIFY(notice->linkLabel()->wordWrap());
        QCOMPARE(notice->titleLabel()->font().pixelSize(), scaleDimension(13, dpi));
        QVERIFY(notice->titleLabel()->font().bold());
        QVERIFY(notice->linkLabel()->font().underline());
        QVERIFY(!notice->isVisible());

        QTRY_VERIFY(shown(*notice));
        QVERIFY(!notice->slideInTimer()->isActive());
        QCOMPARE(notice->frameGeometry().topRight(), QPoint(screen.right() - 5, screen.y() + 5));
        QVERIFY(notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // It does not take the keyboard from the window the user is in.
        QTest::qWait(100);
        QVERIFY(other.isActiveWindow());
        QVERIFY(!notice->isActiveWindow());
    }

    void theEleventhTickClosesItWhateverTheUserDoes() {
        const auto notice = make();
        QTRY_VERIFY(shown(*notice));
        tick(*notice, 5);
        // Dragging and hovering do not put the end off.
        QTest::mousePress(notice->icon(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(notice->icon(), QPoint(25, 15));
        QTest::mouseRelease(notice->icon(), Qt::LeftButton, {}, QPoint(25, 15));
        QCursor::setPos(notice->linkLabel()->mapToGlobal(notice->linkLabel()->rect().center()));
        notice->trackLinkHover();
        tick(*notice, 5);
        QCOMPARE(notice->closeCountdown(), std::int64_t{1});
        QTest::qWait(150);
        QVERIFY(notice->isVisible());

        tick(*notice, 1);
        QVERIFY(!notice->closeTimer()->isActive());
        // Shrinks away over 100 ms, then is closed but kept.
        QTRY_VERIFY(!notice->isVisible());
        QCOMPARE(notice->closeCountdown(), std::int64_t{0});
        QVERIFY(shell_.opened.empty());
    }

    // A message box that opens while the notice grows and stays open past the notice's time
    // (a feedback's "Success") holds up neither its growing nor its going.
    void aMessageBoxOpenedMeanwhileHoldsUpNeitherGrowingNorGoing() {
        const auto notice = make();
        QTRY_VERIFY(notice->isVisible());
        bool wholeWithTheBoxOpen = false;
        bool goneWithTheBoxOpen = false;
        QTimer::singleShot(0, notice.get(), [&] {
            QMessageBox* box = nullptr;
            const auto boxShown = [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if ((box = qobject_cast<QMessageBox*>(w)) && box->isVisible())
                        return true;
                return false;
            };
            if (!QTest::qWaitFor(boxShown))
                return;
            wholeWithTheBoxOpen = QTest::qWaitFor([&] { return shown(*notice); });
            tick(*notice, 11);
            goneWithTheBoxOpen = QTest::qWaitFor([&] { return !notice->isVisible(); }, 1000);
            box->button(QMessageBox::Ok)->click();
        });
        messagebox::show({nullptr, "Volumetta", "Thank you for your feedback!",
                          QMessageBox::Information, QMessageBox::Ok});
        QVERIFY(wholeWithTheBoxOpen);
        QVERIFY(goneWithTheBoxOpen);
    }

    void closedEarlyItStaysClosed() {
        const auto notice = make("");
        QTRY_VERIFY(shown(*notice));
        tick(*notice, 3);
        QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
        QVERIFY(!notice->isVisible());
        // The countdown runs on to its end, and the end shows nothing.
        tick(*notice, 8);
        QCOMPARE(notice->closeCountdown(), std::int64_t{0});
        QVERIFY(!notice->closeTimer()->isActive());
        QTest::qWait(200);
        QVERIFY(!notice->isVisible());
        QVERIFY(shell_.opened.empty());
    }

    void theLinkOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        // Which addresses the link may open is the core's rule (updatenoticelogic_test); a
        // real click reaches it.
        const QString home = QString::fromStdString(kHome);
        QTest::newRow("https") << "https://127.0.0.1:8443/download/volumetta/"
                               << "https://127.0.0.1:8443/download/volumetta/";
        QTest::newRow("file") << "file:///etc/passwd" << home;
    }
    void theLinkOpensOnlyWebAddresses() {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        const auto notice = make(url.toStdString());
        QTRY_VERIFY(shown(*notice));
        QTest::mouseClick(notice->linkLabel(), Qt::LeftButton);
        QCOMPARE(shell_.opened, std::vector<std::string>{opened.toStdString()});
        QVERIFY(!notice->isVisible());
    }

    void handlesDragButTheLinkDoesNot() {
        const auto notice = make();
        QTRY_VERIFY(shown(*notice));
        notice->move(400, 300);
        QTRY_COMPARE(notice->pos(), QPoint(400, 300));

        // How a drag follows the pointer is the dragger's (windowdrag_test); here, which parts
        // of the notice are handles.
        for (QWidget* handle :
             {static_cast<QWidget*>(notice->icon()), static_cast<QWidget*>(notice->titleLabel()),
              notice->closeStrip()}) {
            QTest::mousePress(handle, Qt::MiddleButton, {}, QPoint(3, 3));
            QVERIFY(notice->drag().isDragging());
            QTest::mouseRelease(handle, Qt::MiddleButton);
            QVERIFY(!notice->drag().isDragging());
        }
        QTest::mousePress(notice->icon(), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(notice->icon(), QPoint(3 - 30, 3 + 20));
        QTRY_COMPARE(notice->pos(), QPoint(400 - 30, 300 + 20));
        QTest::mouseRelease(notice->icon(), Qt::LeftButton);

        const QPoint before = notice->pos();
        QTest::mousePress(notice->closeStrip(), Qt::RightButton, {}, QPoint(3, 30));
        QVERIFY(!notice->drag().isDragging());
        QTest::mousePress(notice->linkLabel(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!notice->drag().isDragging());
        QTest::mouseMove(notice->linkLabel(), QPoint(40, 10));
        QTest::qWait(50);
        QCOMPARE(notice->pos(), before);
        QVERIFY(shell_.opened.empty());
    }

    // The close button is no handle: no press on it moves the notice, whichever mouse
    // button and whether or not it is a double click's second press; a click still closes.
    void theCloseButtonDragsNothingAndCloses() {
        const auto notice = make();
        QTRY_VERIFY(shown(*notice));
        notice->move(400, 300);
        QTRY_COMPARE(notice->pos(), QPoint(400, 300));
        QPushButton* button = notice->closeButton();
        const QPoint at(5, 5);
        // Outside the button, so that no release there is a click.
        const QPoint away = at + QPoint(-30, 20);
        for (Qt::MouseButton b :
             {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton, Qt::BackButton}) {
            for (bool doubleClick : {false, true}) {
                if (doubleClick)
                    QTest::mouseDClick(button, b, {}, at);
                else
                    QTest::mousePress(button, b, {}, at);
                QVERIFY(!notice->drag().isDragging());
                QTest::mouseMove(button, away);
                QTest::mouseRelease(button, b, {}, away);
                QTest::qWait(20);
                QCOMPARE(notice->pos(), QPoint(400, 300));
                QVERIFY(notice->isVisible());
            }
        }
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        QVERIFY(!notice->isVisible());
    }

    void theLinkColourFollowsThePointer() {
        const auto notice = make();
        QTRY_VERIFY(shown(*notice));
        const QColor over = toQColor(0xFF00001D);
        const QColor away = toQColor(0xFF000008);
        QVERIFY(over != away);
        QVERIFY(notice->linkHoverTimer()->isActive());
        QCOMPARE(notice->linkHoverTimer()->interval(), 100);

        QCursor::setPos(notice->linkLabel()->mapToGlobal(notice->linkLabel()->rect().center()));
        QTRY_COMPARE(notice->linkLabel()->palette().color(QPalette::WindowText), over);
        QCursor::setPos(notice->icon()->mapToGlobal(notice->icon()->rect().center()));
        QTRY_COMPARE(notice->linkLabel()->palette().color(QPalette::WindowText), away);
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(UpdateNoticeTest)
#include "updatenotice_test.moc"
