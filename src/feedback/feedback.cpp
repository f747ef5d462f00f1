/*
 * Builds the feedback dialog from Qt widgets, using design pixel sizes scaled to the screen's DPI.
 * Its parts are two TChoicePanel toggles for like and dislike, labels, a memo for the message, an
 * e-mail line and a Send button. The choice lives only in the panels' colours: choose() flips them
 * and Choice() reads them back. One event filter sends presses on the panels and pictures, and
 * keys in the memo, the e-mail box and the button, to the handler methods. BitBtn1Click checks the
 * input, posts it through the HTTP client and reports the result, closing only on success.
 */
#include "feedback/feedback.h"

#include "app/appstate.h"
#include "app/gadgetwindow.h"
#include "app/messagebox.h"
#include "app/shell.h"
#include "feedback/email.h"
#include "online/service.h"
#include "settings/settingvalues.h"
#include "textlookup/textlookup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {

// Kept as 32-bit values so Choice() and choose() can compare a panel's Color() with exactly what
// setColor was given.
constexpr std::uint32_t clHighlight = 0xFF00000D;
constexpr std::uint32_t clHighlightText = 0xFF00000E;

// Design sizes in pixels; each use passes them through ScaleDimension with the screen DPI.
constexpr int kDesignClientWidth = 525;
constexpr int kDesignClientHeight = 326;
constexpr int kMargin = 3;

QFont tahoma(int pixels, bool bold = false) {
    QFont font("Tahoma");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString lookup(const char* key) {
    return QString::fromStdString(LookupText(key));
}

int screenDpi() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // Uses 96 when there is no primary screen.
    return s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : 96;
}

QFrame* plainPanel(const char* name, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

// Put back however the posts end.
class BusyCursor {
public:
    // The destructor restores the cursor when the post throws, too, so no busy cursor is left
    // behind the failure message.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A line break counts twice towards the memo's limit, as the CR LF it is sent as.
int limitUnits(QChar c) {
    // memoText turns each break into "\r\n", two characters, so "ab", a break and "c" count 5.
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? 2 : 1;
}

} // namespace

TChoicePanel::TChoicePanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    // Auto-fill makes the Window palette colour, which setColor sets, paint the whole panel under
    // any style.
    setAutoFillBackground(true);
    // Starts unselected, since Choice() and choose() treat clBtnFace as not chosen.
    setColor(clBtnFace);
    setFontColor(clWindowText);
}

void TChoicePanel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TChoicePanel::setColor(std::uint32_t color) {
    color_ = color;
    // The raw value is kept for comparisons, while the palette gets its converted QColor.
    SetPaletteColor(this, QPalette::Window, ColorToQColor(color));
}

void TChoicePanel::setFontColor(std::uint32_t color) {
    fontColor_ = color;
    SetPaletteColor(this, QPalette::WindowText, ColorToQColor(color));
}

void TChoicePanel::setLowered(bool lowered) {
    setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
}

void TChoicePanel::paintEvent(QPaintEvent* event) {
    // The frame is drawn first, then the caption on top in the WindowText colour that setFontColor
    // sets.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

TFeedbackForm::TFeedbackForm(const AppState& state, const platform::HttpClient& http,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), http_(http), beep_([] { QApplication::beep(); }) {
    setObjectName("FeedbackForm");
    setModal(true);
    const int dpi = screenDpi();
    auto scale = [dpi](int x) { return ScaleDimension(x, dpi); };
    setFont(tahoma(scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));

    Panel3 = plainPanel("Panel3", this);
    // Both the panel and its picture get the filter, so a press on either reaches eventFilter;
    // `image` is filled through the reference into Image1 or Image2.
    auto choicePanel = [&](const char* name, const char* imageName, const char* picture,
                           QLabel*& image) {
        auto* panel = new TChoicePanel(Panel3);
        panel->setObjectName(name);
        panel->setFont(tahoma(scale(16)));
        panel->setCursor(Qt::PointingHandCursor);
        image = new QLabel(panel);
        image->setObjectName(imageName);
        image->setScaledContents(true);
        image->setPixmap(QIcon(picture).pixmap(scale(32), scale(32)));
        panel->installEventFilter(this);
        image->installEventFilter(this);
        return panel;
    };
    Panel4 = choicePanel("Panel4", "Image1", ":/volumetta/icons/feedback_like.svg", Image1);
    Panel5 = choicePanel("Panel5", "Image2", ":/volumetta/icons/feedback_dislike.svg", Image2);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setFont(tahoma(scale(16)));
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setFont(tahoma(scale(13), true));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setFont(tahoma(scale(13)));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->installEventFilter(this);
    connect(Memo1->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limitMemo(position, added); });

    Panel1 = plainPanel("Panel1", this);
    Label3 = new QLabel(Panel1);
    Label3->setObjectName("Label3");
    Label3->setFont(tahoma(scale(13)));
    Label3->setAlignment(Qt::AlignCenter);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName("Edit1");
    Edit1->setFont(tahoma(scale(13)));
    Edit1->setMaxLength(kEmailMaxLength);
    Edit1->installEventFilter(this);

    Panel2 = plainPanel("Panel2", this);
    BitBtn1 = new QPushButton(Panel2);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setFont(tahoma(scale(16)));
    BitBtn1->setIcon(QIcon(":/volumetta/icons/feedback_send.svg"));
    BitBtn1->setIconSize(QSize(scale(24), scale(24)));
    // Enter must never send: the button is no dialog default, also not when it has focus.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(false);
    BitBtn1->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFeedbackForm::BitBtn1Click);

    // Only the memo, the e-mail box and the button take focus, tabbing in that order.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel3, Panel4, Panel5, Image1, Image2,
                                                      Label1, Label2, Panel1, Label3, Panel2})
        w->setFocusPolicy(Qt::NoFocus);
    setTabOrder(Memo1, Edit1);
    setTabOrder(Edit1, BitBtn1);

    // FormCreate must come first: placeControls measures Label3's text to size it, and an empty
    // label would get no width.
    FormCreate();
    placeControls();
    Memo1->setFocus();

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.center() - rect().center());
}

void TFeedbackForm::FormCreate() {
    setWindowTitle(QString::fromStdString(state_.ProductName) + " " + lookup("feedback"));
    Label1->setText(lookup("We would really appreciate your feedback."));
    Label2->setText(lookup("What did you like or dislike?"));
    Label3->setText(lookup("Include my e-mail:"));
    BitBtn1->setText(lookup("Send"));
    Panel4->setCaption(lookup("I like it!"));
    Panel5->setCaption(lookup("I dislike it!"));
}

// Top strip, labels sized to their text, bottom strips, and the memo in what is left; each
// control keeps a margin on every side where the design gives it one.
void TFeedbackForm::placeControls() {
    const int dpi = screenDpi();
    auto s = [dpi](int x) { return ScaleDimension(x, dpi); };
    const int width = s(kDesignClientWidth);
    const int height = s(kDesignClientHeight);
    const int m = s(kMargin);

    Panel3->setGeometry(0, 0, width, s(46));
    const int choiceHeight = Panel3->height() - 2 * m;
    // At design scale the dislike panel starts at x 266; the like panel is 257 wide from x 3,
    // leaving a 6-pixel gap between them.
    Panel5->setGeometry(width - m - s(256), m, s(256), choiceHeight);
    Panel4->setGeometry(m, m, Panel5->x() - 3 * m, choiceHeight);
    for (TChoicePanel* panel : {Panel4, Panel5}) {
        QLabel* image = panel == Panel4 ? Image1 : Image2;
        // Places the picture inside the border, so it is not drawn over the panel's frame.
        const int inset = panel->frameWidth() + m;
        image->setGeometry(inset, inset, s(32), s(32));
    }

    auto textHeight = [](const QLabel* label) { return QFontMetrics(label->font()).height(); };
    Label1->setGeometry(m, Panel3->height() + m, width - 2 * m, textHeight(Label1));
    Label2->setGeometry(m, Label1->geometry().bottom() + 1 + 2 * m, width - 2 * m,
                        textHeight(Label2));

    // Strips are laid out from the bottom up: Panel2 holds the button, and Panel1 with the e-mail
    // line sits just above it.
    Panel2->setGeometry(0, height - s(39), width, s(39));
    BitBtn1->setGeometry(width - m - s(172), m, s(172), s(33));
    Panel1->setGeometry(0, Panel2->y() - s(30), width, s(30));
    const int label3Width = QFontMetrics(Label3->font()).horizontalAdvance(Label3->text());
    Label3->setGeometry(m, m, label3Width, Panel1->height() - 2 * m);
    // The e-mail box starts two margins right of its label and runs to the right margin.
    const int editLeft = Label3->geometry().right() + 1 + 2 * m;
    Edit1->setGeometry(editLeft, m, width - m - editLeft, Panel1->height() - 2 * m);

    // The memo takes whatever height is left between Label2 and Panel1.
    const int memoTop = Label2->geometry().bottom() + 1 + 2 * m;
    Memo1->setGeometry(m, memoTop, width - 2 * m, Panel1->y() - m - memoTop);
}

FeedbackChoice TFeedbackForm::Choice() const {
    // Dislike is checked first, so it wins if both panels were ever coloured; choose() never
    // leaves them that way.
    if (Panel5->Color() != clBtnFace)
        return FeedbackChoice::Dislike;
    if (Panel4->Color() != clBtnFace)
        return FeedbackChoice::Like;
    return FeedbackChoice::None;
}

void TFeedbackForm::Image1MouseDown(Qt::MouseButton Button) {
    if (Button == Qt::LeftButton)
        choose(Panel4, Panel5);
}

void TFeedbackForm::Image2MouseDown(Qt::MouseButton Button) {
    if (Button == Qt::LeftButton)
        choose(Panel5, Panel4);
}

// A press on a chosen panel clears it; a press on an unchosen one chooses it and clears the other,
// so at most one stays chosen.
void TFeedbackForm::choose(TChoicePanel* pressed, TChoicePanel* other) {
    auto look = [](TChoicePanel* panel, bool selected) {
        panel->setColor(selected ? clHighlight : clBtnFace);
        panel->setFontColor(selected ? clHighlightText : clWindowText);
        panel->setLowered(selected);
    };
    if (pressed->Color() != clBtnFace) {
        look(pressed, false);
        return;
    }
    look(pressed, true);
    if (other->Color() != clBtnFace)
        look(other, false);
}

std::string TFeedbackForm::memoText() const {
    // The raw text keeps U+2029 and U+2028 for breaks; each is sent as CR LF, and toStdString
    // yields UTF-8.
    QString text = Memo1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text.toStdString();
}

void TFeedbackForm::BitBtn1Click() {
    const std::string message = TrimText(memoText());
    const std::string feedbackText = ComposeFeedbackText(Choice(), message);
    // An empty message after trimming, with or without a choice, only beeps and returns focus to
    // the memo; beep_ may be replaced, or emptied through setBeep.
    if (message.empty()) {
        Memo1->setFocus();
        if (beep_)
            beep_();
        return;
    }

    const std::string email = TrimText(Edit1->text().toStdString());
    // An empty address is allowed; a non-empty one must pass IsValidEmail before anything is
    // posted.
    if (!email.empty() && !IsValidEmail(email)) {
        Edit1->setFocus();
        messagebox::show({this, lookup("Failure"), lookup("Invalid e-mail address!"),
                          QMessageBox::Critical, QMessageBox::Ok});
        return;
    }

    bool sent = false;
    try {
        const std::vector<std::string> form =
            FeedbackRequestForm(state_.AppCaption, state_.AppVersion, feedbackText, email);
        const std::string address =
            serviceAddress_.empty() ? FeedbackServiceAddress() : serviceAddress_;
        std::string answer;
        {
            BusyCursor busy;
            answer = PostFeedback(address, form, http_);
        }
        sent = FeedbackAccepted(answer);
    } catch (const std::exception&) {
        sent = false;
    }

    if (sent) {
        messagebox::show({this, lookup("Success"),
                          lookup("Your feedback is received.") + "\r\r" + lookup("Thank you!"),
                          QMessageBox::Information, QMessageBox::Ok});
        // Closes the dialog with the Accepted result, after the user has dismissed the success
        // box.
        accept();
    } else {
        messagebox::show({this, lookup("Failure"),
                          lookup("Something went wrong. Your feedback could not be delivered.") +
                              "\r\r" + lookup("Please try again later."),
                          QMessageBox::Critical, QMessageBox::Ok});
    }
}

void TFeedbackForm::BitBtn1KeyDown(int Key) {
    if (Key == Qt::Key_Escape)
        close();
}

void TFeedbackForm::Memo1KeyDown(int Key) {
    if (Key == Qt::Key_Escape)
        close();
}

// Escape is passed as character 27; clearing Key tells eventFilter to swallow it.
void TFeedbackForm::Edit1KeyPress(QChar& Key) {
    if (Key == QChar(27)) {
        Key = QChar();
        close();
    }
}

bool TFeedbackForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A quick second press arrives as a double click; it is a press all the same.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (watched == Panel4 || watched == Image1) {
            Image1MouseDown(button);
            return true;
        }
        if (watched == Panel5 || watched == Image2) {
            Image2MouseDown(button);
            return true;
        }
    } else if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Memo1 || watched == BitBtn1) {
            const bool escape = key->key() == Qt::Key_Escape;
            if (watched == Memo1)
                Memo1KeyDown(key->key());
            else
                BitBtn1KeyDown(key->key());
            // Only Escape is swallowed; every other key still reaches the memo or the button.
            return escape;
        }
        // Only keys that produce text, and Escape, go through Edit1KeyPress; keys such as arrows
        // pass straight to the box.
        if (watched == Edit1 && (key->key() == Qt::Key_Escape || !key->text().isEmpty())) {
            QChar typed = key->key() == Qt::Key_Escape ? QChar(27) : key->text().front();
            Edit1KeyPress(typed);
            return typed.isNull();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFeedbackForm::keyPressEvent(QKeyEvent* event) {
    // Only the three controls close the window on Escape, and Enter sends nothing.
    QWidget::keyPressEvent(event);
}

void TFeedbackForm::limitMemo(int position, int added) {
    // removeSelectedText below fires contentsChange again; limiting_ stops that nested call from
    // trimming a second time.
    if (limiting_ || added <= 0)
        return;
    QTextDocument* doc = Memo1->document();
    int units = 0;
    // characterCount includes the document's final paragraph separator, which is not user text, so
    // it is left out of the count.
    const int end = doc->characterCount() - 1; // the document's own final separator
    for (int i = 0; i < end; ++i)
        units += limitUnits(doc->characterAt(i));
    // If the memo held 9998 units and "abc" is pasted at 0, the count is 10001 and excess is 1;
    // the walk ends at 2 and removes only "c".
    int excess = units - kMemoMaxLength;
    if (excess <= 0)
        return;
    // The text just put in gives way, from its end backwards.
    const int insertedEnd = std::min(position + added, end);
    int start = insertedEnd;
    while (excess > 0 && start > 0) {
        --start;
        excess -= limitUnits(doc->characterAt(start));
    }
    // If the cut would start on the low half of a surrogate pair, it moves back so the whole
    // character is removed.
    if (start > 0 && doc->characterAt(start).isLowSurrogate())
        --start;
    limiting_ = true;
    QTextCursor cursor(doc);
    cursor.setPosition(start);
    cursor.setPosition(insertedEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    limiting_ = false;
}
