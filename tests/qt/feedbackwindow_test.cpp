// The feedback window on real widgets, sending to the real service on loopback and to a
// small HTTPS responder for the answers the service never gives.

#include "feedback/tlsresponder.h"
#include "platform/httpclient.h"
#include "qt/feedbackwindow.h"
#include "servicerunner.h"
#include "settings/settingvalues.h"
#include "ui/programidentity.h"
#include "ui/windowrules.h"
#include "widgettest.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

using servicerunner::LocalService;
using servicerunner::query;
using Rows = std::vector<std::vector<std::string>>;

// The colour values a selected choice panel reports, set against kButtonFaceColor and
// kWindowTextColor for an unselected one; expectLook checks them together with the palette the
// panel actually paints with.
constexpr std::uint32_t kHighlightColor = 0xFF00000D;
constexpr std::uint32_t kHighlightTextColor = 0xFF00000E;

// The program's own client, with every attempt noted as the window makes it.
struct RecordingClient : public platform::HttpClient {
    // One record per call to post, appended in call order, so attempts[0] is the HTTPS try and
    // attempts[1], when present, is the plain-HTTP fallback.
    struct Attempt {
        bool tls;
        std::string url;
        int connectTimeoutMs;
        int responseTimeoutMs;
        bool busyCursor; // the application's cursor while the attempt ran
    };
    // Wraps the client that createHttpClient builds from the CA file; windows that never reach the
    // network use the empty default.
    explicit RecordingClient(const std::string& caFile)
        : real_(platform::createHttpClient(caFile)) {}
    // Records the attempt before forwarding it, so an attempt is noted even when the real request
    // then fails or times out.
    platform::HttpAnswer post(const platform::HttpPost& request) const override {
        // overrideCursor returns null when no override is set, so the busy flag is false unless
        // the window has pushed a busy cursor around the request.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        attempts.push_back({request.tls, request.url, request.connectTimeoutMs,
                            request.responseTimeoutMs,
                            cursor && cursor->shape() == Qt::BusyCursor});
        // The real answer is returned unchanged, so the window reacts exactly as it would with the
        // program's own client.
        return real_->post(request);
    }
    // Mutable because post is const in the interface, yet every call must append here.
    mutable std::vector<Attempt> attempts;

private:
    // Owned here and does the actual network work for each recorded attempt.
    std::unique_ptr<platform::HttpClient> real_;
};

// A fixed identity. The tests expect appCaption and appVersion in the service's appname and
// version columns and in the posted body, and the product name in the window and box titles.
ProgramIdentity identity() {
    ProgramIdentity identity;
    identity.companyName = "OMBRANE";
    identity.productName = "Volumetta";
    identity.appCaption = "OMBRANE - Volumetta";
    identity.appVersion = "2.0";
    return identity;
}

// Scales a design-time pixel value by the primary screen's logical vertical dpi, rounded to an
// integer first. Every size, position and font size below goes through it, so the same
// expectations hold in each dpi run.
int dim(int x) {
    return scaleDimension(
        x, static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY())));
}

// One window with its client and its recorded boxes.
struct Window {
    // Members are built in declaration order, so state and http exist before the window is
    // constructed with them, and boxes is built last.
    explicit Window(const std::string& caFile = "") : http(caFile), window(state, http) {
        // Shown and exposed before any test acts, so focus, tab order and mouse clicks go to a
        // mapped window.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Sets both boxes directly, without key events; an empty email means no address is given.
    void fill(const QString& message, const QString& email = {}) {
        window.messageEdit()->setPlainText(message);
        window.emailEdit()->setText(email);
    }
    // To one host for both schemes, as the service's own host would be.
    void send(const std::string& address) {
        // The same host with kFeedbackPath fills both the HTTPS and the plain address.
        send(ServiceAddress{address + kFeedbackPath, address + kFeedbackPath});
    }
    // The address is set before the click. The click does the whole send before it returns: the
    // tests check the database, the boxes and the attempts right after it.
    void send(const ServiceAddress& address) {
        window.setServiceAddress(address);
        QTest::mouseClick(window.sendButton(), Qt::LeftButton);
    }
    // What a user can see of the content.
    std::tuple<QString, FeedbackChoice, QString> content() const {
        // Taken before a failing send and compared after it, to show a failure leaves the message,
        // the choice and the address as they were.
        return {window.messageEdit()->toPlainText(), window.choice(), window.emailEdit()->text()};
    }

    ProgramIdentity state = identity();
    RecordingClient http;
    FeedbackWindow window;
    // Every message box the window asks for lands in boxes.shown instead of blocking, so the tests
    // can count and inspect them.
    MessageBoxRecorder boxes;
};

// Exactly one box. The failure leaves the window open, so the user can send again.
void expectFailureBox(const Window& w) {
    QCOMPARE(w.boxes.shown.size(), std::size_t{1});
    const messagebox::Request& box = w.boxes.shown[0];
    QCOMPARE(box.title, QString("Failure"));
    QCOMPARE(box.text, QString("Something went wrong. Your feedback could not be delivered.\r\r"
                               "Please try again later."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(w.window.isVisible());
}

// Exactly one box. Success also closes the window with an accepted result.
void expectSuccessBox(const Window& w) {
    QCOMPARE(w.boxes.shown.size(), std::size_t{1});
    const messagebox::Request& box = w.boxes.shown[0];
    QCOMPARE(box.title, QString("Success"));
    QCOMPARE(box.text, QString("Your feedback is received.\r\rThank you!"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.window.result(), int(QDialog::Accepted));
}

// Checks both the panel's own colour values and its palette against the system palette, so a panel
// that is selected in state but drawn in button colours fails, and the other way round.
void expectLook(const ChoiceButton* panel, bool selected) {
    QCOMPARE(panel->color(), selected ? kHighlightColor : kButtonFaceColor);
    QCOMPARE(panel->fontColor(), selected ? kHighlightTextColor : kWindowTextColor);
    QCOMPARE(panel->isLowered(), selected);
    const QPalette system = QGuiApplication::palette();
    QCOMPARE(panel->palette().color(QPalette::Window),
             system.color(selected ? QPalette::Highlight : QPalette::Button));
    QCOMPARE(panel->palette().color(QPalette::WindowText),
             system.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
}

} // namespace

// Each private slot is a test run by QtTest; a slot ending in _data supplies the rows for the slot
// of the same name without it.
class FeedbackWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, so each send path, failing ones included, must have removed its busy
    // cursor.
    void cleanup() { QVERIFY(!QGuiApplication::overrideCursor()); }

    // At any resolution (the dpi runs give 120, 144 and 192) every caption and button shows
    // its text whole.
    void nothingIsClippedAtThisResolution() {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // clippedTexts is called a second time only to build the failure message from the same
        // list.
        QVERIFY2(clippedTexts(w.window).isEmpty(), qPrintable(clippedTexts(w.window).join("; ")));
    }

    void controlsTextsAndPlaces() {
        Window w;
        FeedbackWindow& f = w.window;
        QCOMPARE(f.windowTitle(), QString("Volumetta feedback"));
        // Design size 525 by 326, scaled. Equal minimum and maximum sizes make it fixed, and the
        // missing minimize and maximize hints fit that.
        QCOMPARE(f.size(), QSize(dim(525), dim(326)));
        QCOMPARE(f.minimumSize(), f.maximumSize());
        QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        QCOMPARE(f.greetingLabel()->text(), QString("We would really appreciate your feedback."));
        QCOMPARE(f.questionLabel()->text(), QString("What did you like or dislike?"));
        QCOMPARE(f.emailLabel()->text(), QString("Include my e-mail:"));
        QCOMPARE(f.sendButton()->text(), QString("Send"));
        QCOMPARE(f.likeButton()->caption(), QString("I like it!"));
        QCOMPARE(f.dislikeButton()->caption(), QString("I dislike it!"));
        QCOMPARE(f.messageEdit()->toPlainText(), QString());
        QCOMPARE(f.emailEdit()->text(), QString());
        QCOMPARE(f.choice(), FeedbackChoice::None);
        // Neither panel starts selected, matching the None choice above.
        expectLook(f.likeButton(), false);
        expectLook(f.dislikeButton(), false);

        // Pixel sizes are given at design scale and pass through dim in the loop, so a row of 13
        // expects dim(13) pixels.
        const struct {
            QWidget* control;
            int pixels;
            bool bold;
        } fonts[] = {{&f, 11, false},
                     {f.likeButton(), 16, false},
                     {f.dislikeButton(), 16, false},
                     {f.greetingLabel(), 16, false},
                     {f.questionLabel(), 13, true},
                     {f.messageEdit(), 13, false},
                     {f.emailLabel(), 13, false},
                     {f.emailEdit(), 13, false},
                     {f.sendButton(), 16, false}};
        for (const auto& font : fonts) {
            QCOMPARE(font.control->font().family(), QString("Tahoma"));
            QCOMPARE(font.control->font().pixelSize(), dim(font.pixels));
            QCOMPARE(font.control->font().bold(), font.bold);
        }

        // Strips and panels where the design puts them, margins of 3 around the rest.
        const int m = dim(3);
        // With m = dim(3), the dislike panel ends m short of the right edge. The like panel starts
        // at m and is dislike.x - 3m wide, so it ends 2m before the dislike panel. With dim as
        // identity: dislike.x = 525 - 3 - 256 = 266, like width = 266 - 9 = 257, ending at 260,
        // which leaves a gap of 6.
        QCOMPARE(f.choicePanel()->geometry(), QRect(0, 0, dim(525), dim(46)));
        QCOMPARE(f.dislikeButton()->geometry(),
                 QRect(dim(525) - m - dim(256), m, dim(256), dim(40)));
        QCOMPARE(f.likeButton()->geometry(), QRect(m, m, f.dislikeButton()->x() - 3 * m, dim(40)));
        // The send panel sits on the bottom edge and the e-mail panel is stacked directly above
        // it, both full width.
        QCOMPARE(f.sendPanel()->geometry(), QRect(0, dim(326) - dim(39), dim(525), dim(39)));
        QCOMPARE(f.emailPanel()->geometry(),
                 QRect(0, f.sendPanel()->y() - dim(30), dim(525), dim(30)));
        QCOMPARE(f.sendButton()->geometry(), QRect(dim(525) - m - dim(172), m, dim(172), dim(33)));
        // Each picture is 32 by 32, near the left of its panel and loaded. The panel clicks in
        // choicePanels land at dim(100), clear of it.
        for (QLabel* image : {f.likePicture(), f.dislikePicture()}) {
            QCOMPARE(image->size(), QSize(dim(32), dim(32)));
            QVERIFY(image->x() <= dim(5));
            QVERIFY(!image->pixmap().isNull());
        }
        QVERIFY(!f.sendButton()->icon().isNull());
        // QRect::bottom is top + height - 1, hence the +1 before adding the margin; greeting,
        // question and memo are stacked with gaps of m, 2m and 2m.
        QCOMPARE(f.greetingLabel()->geometry().top(), f.choicePanel()->geometry().bottom() + 1 + m);
        QCOMPARE(f.questionLabel()->geometry().top(),
                 f.greetingLabel()->geometry().bottom() + 1 + 2 * m);
        QCOMPARE(f.messageEdit()->geometry().top(),
                 f.questionLabel()->geometry().bottom() + 1 + 2 * m);
        // The memo stops m above the e-mail panel and spans the width less two margins.
        QCOMPARE(f.messageEdit()->geometry().bottom() + 1 + m, f.emailPanel()->y());
        QCOMPARE(f.messageEdit()->width(), dim(525) - 2 * m);
        QCOMPARE(f.emailEdit()->geometry().right() + 1 + m, dim(525));
        // The e-mail box starts 2m right of its label and ends m short of the window's right edge.
        QCOMPARE(f.emailEdit()->x(), f.emailLabel()->geometry().right() + 1 + 2 * m);
        // The label is as wide as its text, whatever stands in for Tahoma here.
        QVERIFY(f.emailLabel()->width() >=
                QFontMetrics(f.emailLabel()->font()).horizontalAdvance(f.emailLabel()->text()));
        QCOMPARE(f.emailLabel()->alignment(), Qt::AlignCenter);
        QCOMPARE(f.messageEdit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // The memo has the focus on opening. Tab then goes to the e-mail box, Send, like, dislike
        // and back to the memo.
        QCOMPARE(f.focusWidget(), f.messageEdit());
        for (QWidget* next :
             {static_cast<QWidget*>(f.emailEdit()), static_cast<QWidget*>(f.sendButton()),
              static_cast<QWidget*>(f.likeButton()), static_cast<QWidget*>(f.dislikeButton()),
              static_cast<QWidget*>(f.messageEdit())}) {
            QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
            QCOMPARE(f.focusWidget(), next);
        }
        // Tab moved the focus out of the memo rather than inserting a tab character.
        QCOMPARE(f.messageEdit()->toPlainText(), QString());
        // Send is neither default nor auto-default, so Enter in the boxes does not press it (see
        // enterNeverSends).
        QVERIFY(!f.sendButton()->isDefault());
        QVERIFY(!f.sendButton()->autoDefault());
        // Both panels and the like picture show a pointing hand.
        for (QWidget* hand :
             {static_cast<QWidget*>(f.likeButton()), static_cast<QWidget*>(f.dislikeButton()),
              static_cast<QWidget*>(f.likePicture())})
            QCOMPARE(hand->cursor().shape(), Qt::PointingHandCursor);
    }

    void limitsOfTheTwoBoxes() {
        Window w;
        // 10050 characters pasted at once are cut to the 10000 limit, and a further typed
        // character is refused.
        w.window.messageEdit()->insertPlainText(QString(10050, 'a'));
        QCOMPARE(w.window.messageEdit()->toPlainText().size(), 10000);
        QTest::keyClicks(w.window.messageEdit(), "b");
        QCOMPARE(w.window.messageEdit()->toPlainText(), QString(10000, 'a'));

        // A line break counts as the CR LF it is sent as, so one unit too many is left; the
        // character that gives way is a pair of surrogates, which goes whole.
        w.window.messageEdit()->setPlainText(QString(9997, 'a'));
        // The cursor is moved to the end so the insert lands after the 9997 characters: 9997 + 2
        // for the CR LF comes to 9999, leaving one unit, too few for a two-unit character.
        w.window.messageEdit()->moveCursor(QTextCursor::End);
        w.window.messageEdit()->insertPlainText("\n\xf0\x9f\x98\x80");
        QCOMPARE(w.window.messageEdit()->toPlainText(), QString(9997, 'a') + "\n");

        // Typed, so the limit works on keystrokes: 120 characters give 100.
        QTest::keyClicks(w.window.emailEdit(), QString(120, 'x'));
        QCOMPARE(w.window.emailEdit()->text(), QString(100, 'x'));
    }

    void choicePanels_data() {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("choice");
        // What each press leads to is the core's (feedbacklogic_test); these are the presses
        // as the panels and their pictures take them.
        // L/D: left press on the like/dislike panel; l/d: on its picture; r: right press on
        // the like panel; m: middle press on the dislike picture; 2: double click on like.
        QTest::newRow("none") << "" << int(FeedbackChoice::None);
        QTest::newRow("like") << "L" << int(FeedbackChoice::Like);
        // The picture press counts for its own panel, so like replaces dislike.
        QTest::newRow("dislike then like") << "Dl" << int(FeedbackChoice::Like);
        // The panel and its picture act as one control: a second press on dislike, through its
        // picture, takes the choice back.
        QTest::newRow("dislike twice, once on the picture") << "Dd" << int(FeedbackChoice::None);
        QTest::newRow("picture") << "l" << int(FeedbackChoice::Like);
        // Right and middle presses are ignored, so only the earlier left press on like counts in
        // "Lm".
        QTest::newRow("right press") << "r" << int(FeedbackChoice::None);
        QTest::newRow("middle press on the other") << "Lm" << int(FeedbackChoice::Like);
        // The toolkit's press, release, double-click and release sequence leaves None, the same as
        // two presses that cancel.
        QTest::newRow("double click is two presses") << "2" << int(FeedbackChoice::None);
    }
    void choicePanels() {
        QFETCH(QString, presses);
        QFETCH(int, choice);
        Window w;
        FeedbackWindow& f = w.window;
        // Each letter becomes one mouse action on the matching widget, in order.
        for (const QChar c : presses) {
            switch (c.toLatin1()) {
            case 'L':
                // Clicks at dim(100), dim(20), mid-height in a panel dim(40) tall and past the
                // picture at its left.
                QTest::mouseClick(f.likeButton(), Qt::LeftButton, {}, QPoint(dim(100), dim(20)));
                break;
            case 'D':
                QTest::mouseClick(f.dislikeButton(), Qt::LeftButton, {}, QPoint(dim(200), dim(20)));
                break;
            case 'l':
                QTest::mouseClick(f.likePicture(), Qt::LeftButton);
                break;
            case 'd':
                QTest::mouseClick(f.dislikePicture(), Qt::LeftButton);
                break;
            case 'r':
                QTest::mouseClick(f.likeButton(), Qt::RightButton);
                break;
            case 'm':
                QTest::mouseClick(f.dislikePicture(), Qt::MiddleButton);
                break;
            case '2':
                // Through the window system, so the toolkit makes the double click itself.
                QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, {},
                                   f.likeButton()->mapTo(&f, QPoint(dim(100), dim(20))));
                break;
            }
        }
        // The data column holds the choice as an int, so both sides are compared as int.
        QCOMPARE(int(f.choice()), choice);
        expectLook(f.likeButton(), choice == int(FeedbackChoice::Like));
        expectLook(f.dislikeButton(), choice == int(FeedbackChoice::Dislike));
    }

    void sendsToTheService_data() {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("storedFeedback");
        QTest::addColumn<QString>("storedEmail");
        // The stored feedback is the chosen panel's caption, a CR, then the message; "<null>" is
        // how the stored rows show an e-mail that was not sent.
        QTest::newRow("like, one line") << "L"
                                        << "Great gadget"
                                        << ""
                                        << "I like it!\rGreat gadget"
                                        << "<null>";
        // Spaces and tabs around the address are stripped before it is checked and stored.
        QTest::newRow("dislike, address with blanks around it") << "D"
                                                                << "Too small"
                                                                << "  me@example.org \t"
                                                                << "I dislike it!\rToo small"
                                                                << "me@example.org";
        // Blank lines at both ends and trailing blanks are trimmed; the inner line breaks go as CR
        // LF, and the empty inner line is kept.
        QTest::newRow("no choice, blank lines around and inside")
            << ""
            << "\n \n  Line one\n\nLine three  \n\n"
            << ""
            << "Line one\r\n\r\nLine three"
            << "<null>";
        QTest::newRow("address of blanks only is none") << ""
                                                        << "Hi"
                                                        << "   "
                                                        << "Hi"
                                                        << "<null>";
        // Consecutive dots in the domain pass the address check.
        QTest::newRow("two dots in the domain") << ""
                                                << "x"
                                                << "a.b+c@mail.example..org"
                                                << "x"
                                                << "a.b+c@mail.example..org";
        // "LD" leaves dislike. The text with non-ASCII and reserved characters must be stored
        // exactly as typed.
        QTest::newRow("like then dislike, any script")
            << "LD" << QString::fromUtf8("\xc3\x87ok g\xc3\xbczel & 100% = \xf0\x9f\x91\x8d") << ""
            << QString::fromUtf8("I dislike it!\r\xc3\x87ok g\xc3\xbczel & 100% = \xf0\x9f\x91\x8d")
            << "<null>";
    }
    void sendsToTheService() {
        QFETCH(QString, presses);
        QFETCH(QString, message);
        QFETCH(QString, email);
        QFETCH(QString, storedFeedback);
        QFETCH(QString, storedEmail);
        // A fresh service per test. The window gets its CA file so the HTTPS attempt can verify
        // the service's certificate.
        LocalService service;
        Window w(service.caFile());
        // 'L' clicks like and any other letter clicks dislike.
        for (const QChar c : presses)
            QTest::mouseClick(c == 'L' ? w.window.likeButton() : w.window.dislikeButton(),
                              Qt::LeftButton);
        w.fill(message, email);
        w.send(service.httpsAddress());

        // Exactly one row, holding the identity's caption and version and the expected text.
        QCOMPARE(
            query(service.database(), "SELECT appname, version, feedback, email FROM feedback"),
            (Rows{{"OMBRANE - Volumetta", "2.0", storedFeedback.toStdString(),
                   storedEmail.toStdString()}}));
        expectSuccessBox(w);
        // The HTTPS attempt succeeded, so no plain attempt follows.
        QCOMPARE(w.http.attempts.size(), std::size_t{1});
        const auto& attempt = w.http.attempts[0];
        QVERIFY(attempt.tls);
        QCOMPARE(attempt.url, "https://" + service.httpsAddress() + kFeedbackPath);
        // Both timeouts are 3000 ms.
        QCOMPARE(attempt.connectTimeoutMs, 3000);
        QCOMPARE(attempt.responseTimeoutMs, 3000);
        // The busy cursor was up during the attempt; cleanup then checks it was removed.
        QVERIFY(attempt.busyCursor);
    }

    // Without an address of its own the window posts to the maker's host, which the
    // environment points at the local service as in the demo run.
    void sendsToTheConfiguredHostByDefault() {
        LocalService service;
        // Set before the window is built and cleared only after the send, so the variable is in
        // place throughout; clearing it keeps later tests from inheriting it. No setServiceAddress
        // call is made here.
        qputenv("VOLUMETTA_SERVICE_HOST", QByteArray::fromStdString(service.httpsAddress()));
        Window w(service.caFile());
        w.fill("by default");
        QTest::mouseClick(w.window.sendButton(), Qt::LeftButton);
        qunsetenv("VOLUMETTA_SERVICE_HOST");
        QCOMPARE(query(service.database(), "SELECT feedback FROM feedback"),
                 (Rows{{"by default"}}));
        expectSuccessBox(w);
    }

    void plainHttpOnlyWhenNoOneAnswersHttpsAndNoAddressIsSent() {
        LocalService service;
        // A loopback port given by closedPort serves as the HTTPS address, so the TLS attempt
        // fails and the plain address goes to the service's HTTP side.
        const std::string closed = "127.0.0.1:" + std::to_string(loopback::closedPort());
        const ServiceAddress places{closed + kFeedbackPath, service.httpAddress() + kFeedbackPath};
        {
            Window w(service.caFile());
            w.fill("over plain HTTP");
            w.send(places);
            QCOMPARE(w.http.attempts.size(), std::size_t{2});
            QVERIFY(w.http.attempts[0].tls);
            QVERIFY(!w.http.attempts[1].tls);
            QCOMPARE(w.http.attempts[1].url, "http://" + places.plain);
            QCOMPARE(w.http.attempts[1].connectTimeoutMs, 3000);
            expectSuccessBox(w);
        }
        // With the user's e-mail address nothing goes in clear: the window says why and
        // keeps what was written.
        Window w(service.caFile());
        w.fill("with my address", "me@example.org");
        const auto before = w.content();
        w.send(places);
        // Only the failed TLS attempt is made; with an address given, the plain fallback is
        // skipped.
        QCOMPARE(w.http.attempts.size(), std::size_t{1});
        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        QCOMPARE(w.boxes.shown[0].title, QString("Failure"));
        QVERIFY(w.boxes.shown[0].text.contains("could not be sent securely"));
        QVERIFY(w.window.isVisible());
        QVERIFY(w.content() == before);
        QCOMPARE(query(service.database(), "SELECT feedback, email FROM feedback"),
                 (Rows{{"over plain HTTP", "<null>"}}));
    }

    void emptyMessageSaysSoAndSendsNothing_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "";
        QTest::newRow("blank lines and tabs") << " \n\t\n  \n";
    }
    void emptyMessageSaysSoAndSendsNothing() {
        QFETCH(QString, message);
        LocalService service;
        Window w(service.caFile());
        QTest::mouseClick(w.window.likeButton(), Qt::LeftButton);
        w.fill(message, "me@example.org");
        // The focus is moved away first, so the later check shows the window put it back on the
        // memo.
        w.window.emailEdit()->setFocus();
        w.send(service.httpsAddress());

        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        QCOMPARE(w.boxes.shown[0].title, QString("Volumetta feedback"));
        QCOMPARE(w.boxes.shown[0].text, QString("Your message is empty.\r\rPlease write what you "
                                                "like or dislike, then press Send."));
        QCOMPARE(w.boxes.shown[0].icon, QMessageBox::Information);
        // The box is parented to the feedback window.
        QCOMPARE(w.boxes.shown[0].parent, &w.window);
        // The message is checked before any network call, so nothing reaches the service.
        QVERIFY(w.http.attempts.empty());
        QCOMPARE(w.window.focusWidget(), w.window.messageEdit());
        QVERIFY(w.window.isVisible());
        QVERIFY(query(service.database(), "SELECT * FROM feedback").empty());
    }

    void invalidAddressIsRefused_data() {
        QTest::addColumn<QString>("email");
        QTest::newRow("no dot after the at sign") << "user@example";
        // An address with a letter outside ASCII is refused.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("jos\xc3\xa9@example.com");
    }
    void invalidAddressIsRefused() {
        QFETCH(QString, email);
        LocalService service;
        Window w(service.caFile());
        QTest::mouseClick(w.window.dislikeButton(), Qt::LeftButton);
        w.fill("A message", email);
        const auto before = w.content();
        w.send(service.httpsAddress());

        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        QCOMPARE(w.boxes.shown[0].title, QString("Failure"));
        QCOMPARE(w.boxes.shown[0].text, QString("Invalid e-mail address!"));
        QCOMPARE(w.boxes.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(w.boxes.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(w.http.attempts.empty());
        // The focus goes to the e-mail box so the user can correct the address.
        QCOMPARE(w.window.focusWidget(), w.window.emailEdit());
        QVERIFY(w.window.isVisible());
        QVERIFY(w.content() == before);
        QVERIFY(query(service.database(), "SELECT * FROM feedback").empty());
    }

    void answersOtherThanOkOnTheirOwnFail_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        // Only "OK" with a trailing line feed is accepted; OK followed by more text, other text or
        // an empty body counts as failure.
        QTest::newRow("OK and LF") << QByteArray("OK\n") << true;
        QTest::newRow("OK and a second line") << QByteArray("OK\r\nsecond line") << false;
        QTest::newRow("something else") << QByteArray("ERROR: not now") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void answersOtherThanOkOnTheirOwnFail() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        // The local service is used only for its certificate, key and CA files, so the responder's
        // TLS is trusted through the same CA file.
        LocalService certificates;
        // The responder answers each connection with the given body.
        TlsResponder responder(certificates.certificateFile(), certificates.keyFile(),
                               answer.toStdString());
        Window w(certificates.caFile());
        QTest::mouseClick(w.window.likeButton(), Qt::LeftButton);
        w.fill("Hello", "me@example.org");
        const auto before = w.content();
        w.send(responder.address());

        // The HTTPS attempt returned, so there is no second one, whatever it said.
        QCOMPARE(w.http.attempts.size(), std::size_t{1});
        // The responder saw one connection, so a failing answer from a reachable HTTPS host is not
        // retried over plain HTTP.
        QCOMPARE(responder.connections(), 1);
        // The form body URL-encodes each field: spaces become '+', '!' becomes %21, the CR after
        // the caption becomes %0D and '@' becomes %40.
        QVERIFY(responder.received().ends_with(
            "cmd=feedback&appname=OMBRANE+-+Volumetta&version=2.0&feedback=I+like+it%21%0DHello"
            "&email=me%40example.org"));
        if (accepted) {
            expectSuccessBox(w);
        } else {
            expectFailureBox(w);
            QVERIFY(w.content() == before);
        }
    }

    void afterBothAttemptsFailTheSameContentIsSentAgain() {
        LocalService service;
        Window w(service.caFile());
        QTest::mouseClick(w.window.dislikeButton(), Qt::LeftButton);
        w.fill("Second try");
        const auto before = w.content();
        // The closed port serves as both addresses, so TLS and plain attempts both fail.
        w.send("127.0.0.1:" + std::to_string(loopback::closedPort()));

        QCOMPARE(w.http.attempts.size(), std::size_t{2});
        // The cursor was busy in both attempts and gone once the failure box came up.
        QVERIFY(w.http.attempts[0].busyCursor && w.http.attempts[1].busyCursor);
        QVERIFY(!QGuiApplication::overrideCursor());
        expectFailureBox(w);
        QVERIFY(w.content() == before);

        // Emptied so the success check's count of exactly one box holds for the second send.
        w.boxes.shown.clear();
        w.send(service.httpsAddress());
        // The second send stores the unchanged content, dislike caption included.
        QCOMPARE(query(service.database(), "SELECT feedback, email FROM feedback"),
                 (Rows{{"I dislike it!\rSecond try", "<null>"}}));
        expectSuccessBox(w);
    }

    void escapeClosesFromEachControl_data() {
        QTest::addColumn<QString>("control");
        // The values are object names that findChild looks up, so renaming a widget's object
        // breaks these rows.
        QTest::newRow("memo") << "messageEdit";
        QTest::newRow("button") << "sendButton";
        QTest::newRow("e-mail box") << "emailEdit";
        QTest::newRow("like") << "likeButton";
        QTest::newRow("dislike") << "dislikeButton";
    }
    void escapeClosesFromEachControl() {
        QFETCH(QString, control);
        Window w;
        w.fill("kept", "me@example.org");
        auto* target = w.window.findChild<QWidget*>(control);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // Escape closes with a rejected result from any control; the typed address stays in its
        // box, and no box is shown and nothing is sent.
        QVERIFY(!w.window.isVisible());
        QCOMPARE(w.window.result(), int(QDialog::Rejected));
        QCOMPARE(w.window.emailEdit()->text(), QString("me@example.org"));
        QVERIFY(w.boxes.shown.empty());
        QVERIFY(w.http.attempts.empty());
    }

    // Space and Enter press the focused choice as a left click does; Enter presses Send when it
    // has the focus (the empty message's box shows that it was pressed). Tab passes on.
    void keysPressTheFocusedControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("sendPressed");
        const int like = int(FeedbackChoice::Like);
        const int dislike = int(FeedbackChoice::Dislike);
        const int none = int(FeedbackChoice::None);
        QTest::newRow("Space on like")
            << "likeButton" << QList<int>{Qt::Key_Space} << like << false;
        QTest::newRow("Enter on like")
            << "likeButton" << QList<int>{Qt::Key_Return} << like << false;
        // A second press on the same panel takes the choice back.
        QTest::newRow("twice takes it back")
            << "likeButton" << QList<int>{Qt::Key_Space, Qt::Key_Space} << none << false;
        QTest::newRow("keypad Enter on dislike")
            << "dislikeButton" << QList<int>{Qt::Key_Enter} << dislike << false;
        // Keys other than Space and Enter leave the choice alone.
        QTest::newRow("another key") << "dislikeButton" << QList<int>{Qt::Key_A} << none << false;
        // The message is empty, so pressing Send shows the empty-message box; that box is the
        // evidence the press happened.
        QTest::newRow("Enter on Send")
            << "sendButton" << QList<int>{Qt::Key_Return} << none << true;
        QTest::newRow("Space on Send") << "sendButton" << QList<int>{Qt::Key_Space} << none << true;
    }
    void keysPressTheFocusedControl() {
        QFETCH(QString, control);
        QFETCH(QList<int>, keys);
        QFETCH(int, choice);
        QFETCH(bool, sendPressed);
        Window w;
        auto* target = w.window.findChild<QWidget*>(control);
        QVERIFY(target);
        target->setFocus();
        for (int key : keys)
            QTest::keyClick(target, Qt::Key(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(int(w.window.choice()), choice);
        // The bool becomes 0 or 1: one box only when Send was pressed.
        QCOMPARE(w.boxes.shown.size(), std::size_t{sendPressed});
        QVERIFY(w.window.isVisible());
        QVERIFY(w.http.attempts.empty());
    }

    void enterNeverSends() {
        Window w;
        w.fill("", "me@example.org");
        // Typing after fill puts "line" in the memo, where Return inserts a line break.
        QTest::keyClicks(w.window.messageEdit(), "line");
        QTest::keyClick(w.window.messageEdit(), Qt::Key_Return);
        // Return and keypad Enter in the e-mail box neither send nor show a box, because Send is
        // not a default button.
        QTest::keyClick(w.window.emailEdit(), Qt::Key_Return);
        QTest::keyClick(w.window.emailEdit(), Qt::Key_Enter);
        QCOMPARE(w.window.messageEdit()->toPlainText(), QString("line\n"));
        QVERIFY(w.http.attempts.empty());
        QVERIFY(w.boxes.shown.empty());
        QVERIFY(w.window.isVisible());
    }

    // Kept beside the test output for a person to look at.
    void screenshot() {
        Window w;
        QTest::mouseClick(w.window.likeButton(), Qt::LeftButton);
        w.fill("The gauges are easy to read at a glance.\n\nA dark theme would be nice.",
               "me@example.org");
        // Waits, processing events, so the window is painted with the selection and text before it
        // is grabbed.
        QTest::qWait(50);
        const QDir dir(VOLUMETTA_ARTIFACT_DIR);
        // mkpath creates the artifact directory if it is missing and fails only if it cannot be
        // created.
        QVERIFY(dir.mkpath("."));
        const QPixmap shot = w.window.grab();
        // The grab covers the whole window at its scaled size.
        QCOMPARE(shot.size(), w.window.size());
        QVERIFY(shot.save(dir.filePath("feedback.png")));
    }
};

// The test class is declared with Q_OBJECT in this .cpp, so its moc output must be included after
// it, as the next line does.
VOLUMETTA_WIDGET_TEST_MAIN(FeedbackWindowTest)
#include "feedbackwindow_test.moc"
