// The feedback window on real widgets, sending to the real service on loopback and to a
// small HTTPS responder for the answers the service never gives.

#include "app/appstate.h"
#include "app/shell.h"
#include "feedback/feedback.h"
#include "platform/httpclient.h"
#include "servicerunner.h"
#include "settings/settingvalues.h"
#include "tlsresponder.h"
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

// Appended to each service address by Window::send to form the URL the form posts to.
constexpr char kFeedbackPath[] = "/php/feedback.php";
// Expected values of TChoicePanel::Color and FontColor for a selected panel, compared in
// expectLook.
constexpr std::uint32_t clHighlight = 0xFF00000D;
constexpr std::uint32_t clHighlightText = 0xFF00000E;

// The program's own client, with every attempt noted as the window makes it.
class RecordingClient : public platform::HttpClient {
public:
    // One post as the form made it. The timeouts and the TLS flag come from the request, so tests
    // can check the form's settings without a network trace.
    struct Attempt {
        bool tls;
        std::string url;
        int connectTimeoutMs;
        int responseTimeoutMs;
        bool busyCursor; // the application's cursor while the attempt ran
    };
    // Wraps the real client built with the same CA file, so every recorded attempt really goes out
    // and gets a real answer.
    explicit RecordingClient(const std::string& caFile)
        : real_(platform::createHttpClient(caFile)) {}
    // The cursor is read while post runs. busyCursor therefore shows whether the form had set a
    // busy override cursor around the send itself, not before or after it.
    platform::HttpAnswer post(const platform::HttpPost& request) const override {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        attempts.push_back({request.tls, request.url, request.connectTimeoutMs,
                            request.responseTimeoutMs,
                            cursor && cursor->shape() == Qt::BusyCursor});
        return real_->post(request);
    }
    mutable std::vector<Attempt> attempts;

private:
    std::unique_ptr<platform::HttpClient> real_;
};

// The caption and version set here are what the service stores in the appname and version columns,
// as sendsToTheService checks.
AppState identity() {
    AppState state;
    state.CompanyName = "OMBRANE";
    state.ProductName = "Volumetta";
    state.AppCaption = "OMBRANE - Volumetta";
    state.AppVersion = "2.0";
    return state;
}

// Turns a design size into the one expected on this screen by giving ScaleDimension the primary
// screen's logical vertical DPI, rounded to an int.
int dim(int x) {
    return ScaleDimension(
        x, static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY())));
}

// Derives the key file from the CA file name; 8 is the length of ".crt.pem". The name must contain
// that suffix, or replace gets npos and throws std::out_of_range.
std::string keyPath(const LocalService& service) {
    std::string key = service.caFile();
    return key.replace(key.find(".crt.pem"), 8, ".key.pem");
}

// One window with its client, its recorded boxes and beeps.
struct Window {
    // Members are built in declaration order, so state and http already exist when form takes
    // them. The form's beep is replaced by a counter, so an empty message can be detected without
    // sound.
    explicit Window(const std::string& caFile = "") : http(caFile), form(state, http) {
        form.setBeep([this] { ++beeps; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    void fill(const QString& message, const QString& email = {}) {
        form.Memo1->setPlainText(message);
        form.Edit1->setText(email);
    }
    // The click runs the whole send before it returns, which is why the tests check the database,
    // boxes and attempts straight after it.
    void send(const std::string& address) {
        form.setServiceAddress(address + kFeedbackPath);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    }
    // What a user can see of the content.
    std::tuple<QString, FeedbackChoice, QString> content() const {
        return {form.Memo1->toPlainText(), form.Choice(), form.Edit1->text()};
    }

    AppState state = identity();
    RecordingClient http;
    TFeedbackForm form;
    MessageBoxRecorder boxes;
    int beeps = 0;
};

// A failure shows exactly one box and keeps the form open, so the user can try again.
void expectFailureBox(const Window& w) {
    QCOMPARE(w.boxes.shown.size(), std::size_t{1});
    const messagebox::Request& box = w.boxes.shown[0];
    QCOMPARE(box.title, QString("Failure"));
    QCOMPARE(box.text, QString("Something went wrong. Your feedback could not be delivered.\r\r"
                               "Please try again later."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(w.form.isVisible());
}

// Success hides the form and ends it with Accepted; exactly one box is expected, so a retry test
// must clear earlier boxes first.
void expectSuccessBox(const Window& w) {
    QCOMPARE(w.boxes.shown.size(), std::size_t{1});
    const messagebox::Request& box = w.boxes.shown[0];
    QCOMPARE(box.title, QString("Success"));
    QCOMPARE(box.text, QString("Your feedback is received.\r\rThank you!"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!w.form.isVisible());
    QCOMPARE(w.form.result(), int(QDialog::Accepted));
}

// Checks both the panel's own colour properties and the palette colours it applies. The selected
// panel uses the system Highlight roles; the other uses Button and WindowText.
void expectLook(const TChoicePanel* panel, bool selected) {
    QCOMPARE(panel->Color(), selected ? clHighlight : clBtnFace);
    QCOMPARE(panel->FontColor(), selected ? clHighlightText : clWindowText);
    QCOMPARE(panel->Lowered(), selected);
    const QPalette system = QGuiApplication::palette();
    QCOMPARE(panel->palette().color(QPalette::Window),
             system.color(selected ? QPalette::Highlight : QPalette::Button));
    QCOMPARE(panel->palette().color(QPalette::WindowText),
             system.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
}

} // namespace

class FeedbackFormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function. A busy cursor that a send left behind would fail here.
    void cleanup() { QVERIFY(!QGuiApplication::overrideCursor()); }

    void controlsTextsAndPlaces() {
        Window w;
        TFeedbackForm& f = w.form;
        QCOMPARE(f.windowTitle(), QString("Volumetta feedback"));
        QVERIFY(f.isModal());
        QCOMPARE(f.size(), QSize(dim(525), dim(326)));
        // Equal minimum and maximum sizes make the window fixed in size.
        QCOMPARE(f.minimumSize(), f.maximumSize());
        QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        QCOMPARE(f.Label1->text(), QString("We would really appreciate your feedback."));
        QCOMPARE(f.Label2->text(), QString("What did you like or dislike?"));
        QCOMPARE(f.Label3->text(), QString("Include my e-mail:"));
        QCOMPARE(f.BitBtn1->text(), QString("Send"));
        QCOMPARE(f.Panel4->Caption(), QString("I like it!"));
        QCOMPARE(f.Panel5->Caption(), QString("I dislike it!"));
        QCOMPARE(f.Memo1->toPlainText(), QString());
        QCOMPARE(f.Edit1->text(), QString());
        QCOMPARE(f.Choice(), FeedbackChoice::None);
        expectLook(f.Panel4, false);
        expectLook(f.Panel5, false);

        // Design pixel sizes, scaled with dim like every other dimension. Only Label2 is bold.
        const struct {
            QWidget* control;
            int pixels;
            bool bold;
        } fonts[] = {{&f, 11, false},       {f.Panel4, 16, false}, {f.Panel5, 16, false},
                     {f.Label1, 16, false}, {f.Label2, 13, true},  {f.Memo1, 13, false},
                     {f.Label3, 13, false}, {f.Edit1, 13, false},  {f.BitBtn1, 16, false}};
        for (const auto& font : fonts) {
            QCOMPARE(font.control->font().family(), QString("Tahoma"));
            QCOMPARE(font.control->font().pixelSize(), dim(font.pixels));
            QCOMPARE(font.control->font().bold(), font.bold);
        }

        // Strips and panels where the design puts them, margins of 3 around the rest.
        const int m = dim(3);
        QCOMPARE(f.Panel3->geometry(), QRect(0, 0, dim(525), dim(46)));
        // Panel5 sits against the right edge with margin m. Panel4 starts at m and ends 2m before
        // Panel5, hence its width of Panel5->x() - 3m.
        QCOMPARE(f.Panel5->geometry(), QRect(dim(525) - m - dim(256), m, dim(256), dim(40)));
        QCOMPARE(f.Panel4->geometry(), QRect(m, m, f.Panel5->x() - 3 * m, dim(40)));
        // Panel2 is the 39-pixel strip at the bottom, and Panel1 is the 30-pixel strip right above
        // it.
        QCOMPARE(f.Panel2->geometry(), QRect(0, dim(326) - dim(39), dim(525), dim(39)));
        QCOMPARE(f.Panel1->geometry(), QRect(0, f.Panel2->y() - dim(30), dim(525), dim(30)));
        QCOMPARE(f.BitBtn1->geometry(), QRect(dim(525) - m - dim(172), m, dim(172), dim(33)));
        for (QLabel* image : {f.Image1, f.Image2}) {
            QCOMPARE(image->size(), QSize(dim(32), dim(32)));
            QVERIFY(image->x() <= dim(5));
            QVERIFY(!image->pixmap().isNull());
        }
        QVERIFY(!f.BitBtn1->icon().isNull());
        // QRect::bottom() is the last row inside, so + 1 is the first row below; the gaps are m
        // under the top strip and 2m between the label and memo blocks.
        QCOMPARE(f.Label1->geometry().top(), f.Panel3->geometry().bottom() + 1 + m);
        QCOMPARE(f.Label2->geometry().top(), f.Label1->geometry().bottom() + 1 + 2 * m);
        QCOMPARE(f.Memo1->geometry().top(), f.Label2->geometry().bottom() + 1 + 2 * m);
        QCOMPARE(f.Memo1->geometry().bottom() + 1 + m, f.Panel1->y());
        QCOMPARE(f.Memo1->width(), dim(525) - 2 * m);
        QCOMPARE(f.Edit1->geometry().right() + 1 + m, dim(525));
        QCOMPARE(f.Edit1->x(), f.Label3->geometry().right() + 1 + 2 * m);
        // The label is as wide as its text, whatever stands in for Tahoma here.
        QVERIFY(f.Label3->width() >=
                QFontMetrics(f.Label3->font()).horizontalAdvance(f.Label3->text()));
        QCOMPARE(f.Label3->alignment(), Qt::AlignCenter);
        QCOMPARE(f.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // Tab cycles Memo1, Edit1, BitBtn1 and back to Memo1. The memo stays empty, so Tab in the
        // memo moves focus instead of typing a tab.
        QCOMPARE(f.focusWidget(), f.Memo1);
        for (QWidget* next : {static_cast<QWidget*>(f.Edit1), static_cast<QWidget*>(f.BitBtn1),
                              static_cast<QWidget*>(f.Memo1)}) {
            QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
            QCOMPARE(f.focusWidget(), next);
        }
        QCOMPARE(f.Memo1->toPlainText(), QString());
        // Send is neither default nor auto-default, so Enter never presses it; enterNeverSends
        // relies on this.
        QVERIFY(!f.BitBtn1->isDefault());
        QVERIFY(!f.BitBtn1->autoDefault());
        for (QWidget* hand : {static_cast<QWidget*>(f.Panel4), static_cast<QWidget*>(f.Panel5),
                              static_cast<QWidget*>(f.Image1)})
            QCOMPARE(hand->cursor().shape(), Qt::PointingHandCursor);
    }

    // The memo holds 10000 units: an insert of 10050 is cut to 10000, and typing once it is full
    // adds nothing. The address box holds 100 characters.
    void limitsOfTheTwoBoxes() {
        Window w;
        w.form.Memo1->insertPlainText(QString(10050, 'a'));
        QCOMPARE(w.form.Memo1->toPlainText().size(), 10000);
        QTest::keyClicks(w.form.Memo1, "b");
        QCOMPARE(w.form.Memo1->toPlainText(), QString(10000, 'a'));

        // A line break counts as the CR LF it is sent as, so one unit too many is left; the
        // character that gives way is a pair of surrogates, which goes whole.
        w.form.Memo1->setPlainText(QString(9997, 'a'));
        w.form.Memo1->moveCursor(QTextCursor::End);
        w.form.Memo1->insertPlainText("\n\xf0\x9f\x98\x80");
        QCOMPARE(w.form.Memo1->toPlainText(), QString(9997, 'a') + "\n");

        QTest::keyClicks(w.form.Edit1, QString(120, 'x'));
        QCOMPARE(w.form.Edit1->text(), QString(100, 'x'));
    }

    // Each row is a string of presses, applied in order by choicePanels, and the choice that
    // should result.
    void choicePanels_data() {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("choice");
        // L/D: left press on the like/dislike panel; l/d: on its picture; r: right press on
        // the like panel; m: middle press on the dislike picture; 2: double click on like.
        QTest::newRow("none") << "" << int(FeedbackChoice::None);
        QTest::newRow("like") << "L" << int(FeedbackChoice::Like);
        // Pressing the selected choice again clears it. A picture press counts as a press on its
        // panel, which is why "Dd" also ends with no choice.
        QTest::newRow("like twice") << "LL" << int(FeedbackChoice::None);
        QTest::newRow("like then dislike") << "LD" << int(FeedbackChoice::Dislike);
        QTest::newRow("dislike then like") << "Dl" << int(FeedbackChoice::Like);
        QTest::newRow("dislike twice, once on the picture") << "Dd" << int(FeedbackChoice::None);
        QTest::newRow("picture") << "l" << int(FeedbackChoice::Like);
        // Right and middle presses neither select nor clear a choice.
        QTest::newRow("right press") << "r" << int(FeedbackChoice::None);
        QTest::newRow("right press on a choice") << "Lr" << int(FeedbackChoice::Like);
        QTest::newRow("middle press on the other") << "Lm" << int(FeedbackChoice::Like);
        // The double click's first press selects and its second clears, so it ends with no choice.
        QTest::newRow("double click is two presses") << "2" << int(FeedbackChoice::None);
    }
    // Each letter is mapped to a click inside its panel or picture; letters not in the switch are
    // ignored.
    void choicePanels() {
        QFETCH(QString, presses);
        QFETCH(int, choice);
        Window w;
        TFeedbackForm& f = w.form;
        for (const QChar c : presses) {
            switch (c.toLatin1()) {
            case 'L':
                QTest::mouseClick(f.Panel4, Qt::LeftButton, {}, QPoint(dim(100), dim(20)));
                break;
            case 'D':
                QTest::mouseClick(f.Panel5, Qt::LeftButton, {}, QPoint(dim(200), dim(20)));
                break;
            case 'l':
                QTest::mouseClick(f.Image1, Qt::LeftButton);
                break;
            case 'd':
                QTest::mouseClick(f.Image2, Qt::LeftButton);
                break;
            case 'r':
                QTest::mouseClick(f.Panel4, Qt::RightButton);
                break;
            case 'm':
                QTest::mouseClick(f.Image2, Qt::MiddleButton);
                break;
            case '2':
                // Through the window system, so the toolkit makes the double click itself.
                QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, {},
                                   f.Panel4->mapTo(&f, QPoint(dim(100), dim(20))));
                break;
            }
        }
        // Compared as int because the data column is int. expectLook then checks that only the
        // chosen panel looks selected.
        QCOMPARE(int(f.Choice()), choice);
        expectLook(f.Panel4, choice == int(FeedbackChoice::Like));
        expectLook(f.Panel5, choice == int(FeedbackChoice::Dislike));
    }

    // The stored feedback is the chosen panel's caption and a CR, then the message. Blank lines
    // and spaces around the message are trimmed, inner line breaks become CR LF, and the address
    // is trimmed. Rows without an address expect <null> in the email column.
    void sendsToTheService_data() {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("storedFeedback");
        QTest::addColumn<QString>("storedEmail");
        QTest::newRow("like, one line") << "L"
                                        << "Great gadget"
                                        << ""
                                        << "I like it!\rGreat gadget"
                                        << "<null>";
        QTest::newRow("dislike, address with blanks around it") << "D"
                                                                << "Too small"
                                                                << "  me@example.org \t"
                                                                << "I dislike it!\rToo small"
                                                                << "me@example.org";
        // Here the input "\n \n  Line one\n\nLine three  \n\n" becomes "Line one\r\n\r\nLine
        // three": the outer blanks go and the inner empty line stays. With no choice there is no
        // caption line.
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
        // This address passes isValidEmail, whose pattern allows two dots in a row after the
        // domain's first dot.
        QTest::newRow("two dots in the domain") << ""
                                                << "x"
                                                << "a.b+c@mail.example..org"
                                                << "x"
                                                << "a.b+c@mail.example..org";
        // The second press switches the choice to dislike. Text beyond ASCII is stored as typed.
        QTest::newRow("like then dislike, any script")
            << "LD" << QString::fromUtf8("\xc3\x87ok g\xc3\xbczel & 100% = \xf0\x9f\x91\x8d") << ""
            << QString::fromUtf8("I dislike it!\r\xc3\x87ok g\xc3\xbczel & 100% = \xf0\x9f\x91\x8d")
            << "<null>";
    }
    // A successful send makes one TLS attempt with 3000 ms connect and response limits while a
    // busy cursor is shown. It stores one row, with appname and version taken from the AppState.
    void sendsToTheService() {
        QFETCH(QString, presses);
        QFETCH(QString, message);
        QFETCH(QString, email);
        QFETCH(QString, storedFeedback);
        QFETCH(QString, storedEmail);
        LocalService service;
        Window w(service.caFile());
        for (const QChar c : presses)
            QTest::mouseClick(c == 'L' ? w.form.Panel4 : w.form.Panel5, Qt::LeftButton);
        w.fill(message, email);
        w.send(service.httpsAddress());

        QCOMPARE(
            query(service.database(), "SELECT appname, version, feedback, email FROM feedback"),
            (Rows{{"OMBRANE - Volumetta", "2.0", storedFeedback.toStdString(),
                   storedEmail.toStdString()}}));
        expectSuccessBox(w);
        QCOMPARE(w.beeps, 0);
        QCOMPARE(w.http.attempts.size(), std::size_t{1});
        const auto& attempt = w.http.attempts[0];
        QVERIFY(attempt.tls);
        QCOMPARE(attempt.url, "https://" + service.httpsAddress() + kFeedbackPath);
        QCOMPARE(attempt.connectTimeoutMs, 3000);
        QCOMPARE(attempt.responseTimeoutMs, 3000);
        QVERIFY(attempt.busyCursor);
    }

    // Without an address of its own the window posts to the maker's host, which the
    // environment points at the local service as in the demo run.
    void sendsToTheConfiguredHostByDefault() {
        LocalService service;
        qputenv("VOLUMETTA_SERVICE_HOST", QByteArray::fromStdString(service.httpsAddress()));
        Window w(service.caFile());
        w.fill("by default");
        QTest::mouseClick(w.form.BitBtn1, Qt::LeftButton);
        qunsetenv("VOLUMETTA_SERVICE_HOST");
        QCOMPARE(query(service.database(), "SELECT feedback FROM feedback"),
                 (Rows{{"by default"}}));
        expectSuccessBox(w);
    }

    // The HTTPS attempt fails on the plain listener, so the form tries again over plain HTTP at
    // the same address and path with the same connect limit, and that succeeds.
    void plainHttpWhenHttpsFails() {
        LocalService service;
        Window w(service.caFile());
        w.fill("over plain HTTP", "me@example.org");
        // The plain listener: the HTTPS attempt finds no TLS there.
        w.send(service.httpAddress());

        QCOMPARE(w.http.attempts.size(), std::size_t{2});
        QVERIFY(w.http.attempts[0].tls);
        QVERIFY(!w.http.attempts[1].tls);
        QCOMPARE(w.http.attempts[1].url, "http://" + service.httpAddress() + kFeedbackPath);
        QCOMPARE(w.http.attempts[1].connectTimeoutMs, 3000);
        QCOMPARE(query(service.database(), "SELECT feedback, email FROM feedback"),
                 (Rows{{"over plain HTTP", "me@example.org"}}));
        expectSuccessBox(w);
    }

    void emptyMessageBeepsAndSendsNothing_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "";
        QTest::newRow("blank lines and tabs") << " \n\t\n  \n";
    }
    // Clicking a panel first shows that a choice on its own does not count as a message. The form
    // beeps, shows no box, sends nothing and moves focus back to the memo, even though the address
    // box had it.
    void emptyMessageBeepsAndSendsNothing() {
        QFETCH(QString, message);
        LocalService service;
        Window w(service.caFile());
        QTest::mouseClick(w.form.Panel4, Qt::LeftButton);
        w.fill(message, "me@example.org");
        w.form.Edit1->setFocus();
        w.send(service.httpsAddress());

        QCOMPARE(w.beeps, 1);
        QVERIFY(w.boxes.shown.empty());
        QVERIFY(w.http.attempts.empty());
        QCOMPARE(w.form.focusWidget(), w.form.Memo1);
        QVERIFY(w.form.isVisible());
        QVERIFY(query(service.database(), "SELECT * FROM feedback").empty());
    }

    void invalidAddressIsRefused_data() {
        QTest::addColumn<QString>("email");
        QTest::newRow("no dot after the at sign") << "user@example";
        QTest::newRow("ends in a dot") << "user@example.com.";
        QTest::newRow("ends in a hyphen") << "user@example.com-";
        QTest::newRow("nothing between at sign and dot") << "user@.example.com";
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("jos\xc3\xa9@example.com");
        // The comma and the space are outside the address pattern, so a list of addresses fails as
        // a whole.
        QTest::newRow("two addresses") << "a@b.c, d@e.f";
    }
    // A refused address shows its own box with no beep and no post, puts focus in the address box
    // and leaves all content unchanged.
    void invalidAddressIsRefused() {
        QFETCH(QString, email);
        LocalService service;
        Window w(service.caFile());
        QTest::mouseClick(w.form.Panel5, Qt::LeftButton);
        w.fill("A message", email);
        const auto before = w.content();
        w.send(service.httpsAddress());

        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        QCOMPARE(w.boxes.shown[0].title, QString("Failure"));
        QCOMPARE(w.boxes.shown[0].text, QString("Invalid e-mail address!"));
        QCOMPARE(w.boxes.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(w.boxes.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(w.beeps, 0);
        QVERIFY(w.http.attempts.empty());
        QCOMPARE(w.form.focusWidget(), w.form.Edit1);
        QVERIFY(w.form.isVisible());
        QVERIFY(w.content() == before);
        QVERIFY(query(service.database(), "SELECT * FROM feedback").empty());
    }

    void answersOtherThanOkOnTheirOwnFail_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK and LF") << QByteArray("OK\n") << true;
        QTest::newRow("OK among blanks") << QByteArray("  OK \r\n") << true;
        QTest::newRow("lower case") << QByteArray("ok") << false;
        QTest::newRow("OK and a second line") << QByteArray("OK\r\nsecond line") << false;
        QTest::newRow("something else") << QByteArray("ERROR: not now") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    // The responder returns the given body over HTTPS. The answer is accepted only when it is OK
    // alone, with blanks around it allowed; case, an extra line or an empty body make it fail.
    void answersOtherThanOkOnTheirOwnFail() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        LocalService certificates;
        TlsResponder responder(certificates.caFile(), keyPath(certificates), answer.toStdString());
        Window w(certificates.caFile());
        QTest::mouseClick(w.form.Panel4, Qt::LeftButton);
        w.fill("Hello", "me@example.org");
        const auto before = w.content();
        w.send(responder.address());

        // The HTTPS attempt returned, so there is no second one, whatever it said.
        QCOMPARE(w.http.attempts.size(), std::size_t{1});
        QCOMPARE(responder.connections(), 1);
        // The body is form-encoded: spaces become +, "!" becomes %21, the CR after the caption
        // becomes %0D and "@" becomes %40.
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

    // Both attempts fail to connect on a closed port. The busy cursor is shown during each attempt
    // and removed afterwards, and the content is kept, so a second send with it succeeds.
    void afterBothAttemptsFailTheSameContentIsSentAgain() {
        LocalService service;
        Window w(service.caFile());
        QTest::mouseClick(w.form.Panel5, Qt::LeftButton);
        w.fill("Second try", "me@example.org");
        const auto before = w.content();
        w.send("127.0.0.1:" + std::to_string(loopback::closedPort()));

        QCOMPARE(w.http.attempts.size(), std::size_t{2});
        QVERIFY(w.http.attempts[0].busyCursor && w.http.attempts[1].busyCursor);
        QVERIFY(!QGuiApplication::overrideCursor());
        expectFailureBox(w);
        QVERIFY(w.content() == before);

        // Cleared so that expectSuccessBox finds only the box from the retry.
        w.boxes.shown.clear();
        w.send(service.httpsAddress());
        QCOMPARE(query(service.database(), "SELECT feedback, email FROM feedback"),
                 (Rows{{"I dislike it!\rSecond try", "me@example.org"}}));
        expectSuccessBox(w);
    }

    void escapeClosesFromEachControl_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("memo") << "Memo1";
        QTest::newRow("button") << "BitBtn1";
        QTest::newRow("e-mail box") << "Edit1";
    }
    // Escape rejects the dialog from whichever control has focus, keeps what was typed and sends
    // nothing.
    void escapeClosesFromEachControl() {
        QFETCH(QString, control);
        Window w;
        w.fill("kept", "me@example.org");
        auto* target = w.form.findChild<QWidget*>(control);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.form.result(), int(QDialog::Rejected));
        QCOMPARE(w.form.Edit1->text(), QString("me@example.org"));
        QVERIFY(w.boxes.shown.empty());
        QVERIFY(w.http.attempts.empty());
    }

    // Return in the memo inserts a line break. Return or Enter in the address box neither sends
    // nor closes the window.
    void enterNeverSends() {
        Window w;
        w.fill("", "me@example.org");
        QTest::keyClicks(w.form.Memo1, "line");
        QTest::keyClick(w.form.Memo1, Qt::Key_Return);
        QTest::keyClick(w.form.Edit1, Qt::Key_Return);
        QTest::keyClick(w.form.Edit1, Qt::Key_Enter);
        QCOMPARE(w.form.Memo1->toPlainText(), QString("line\n"));
        QVERIFY(w.http.attempts.empty());
        QVERIFY(w.boxes.shown.empty());
        QVERIFY(w.form.isVisible());
    }

    // Kept beside the test output for a person to look at.
    void screenshot() {
        Window w;
        QTest::mouseClick(w.form.Panel4, Qt::LeftButton);
        w.fill("The gauges are easy to read at a glance.\n\nA dark theme would be nice.",
               "me@example.org");
        // Gives pending paint events a moment to run before the grab.
        QTest::qWait(50);
        // The directory comes from the VOLUMETTA_ARTIFACT_DIR macro and is created if it is
        // missing.
        const QDir dir(VOLUMETTA_ARTIFACT_DIR);
        QVERIFY(dir.mkpath("."));
        const QPixmap shot = w.form.grab();
        QCOMPARE(shot.size(), w.form.size());
        QVERIFY(shot.save(dir.filePath("feedback.png")));
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(FeedbackFormTest)
#include "feedbackform_test.moc"
