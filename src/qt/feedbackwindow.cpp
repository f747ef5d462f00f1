#include "qt/feedbackwindow.h"

#include "feedback/email.h"
#include "online/service.h"
#include "qt/colors.h"
#include "qt/messagebox.h"
#include "settings/settingvalues.h"
#include "textlookup/textlookup.h"
#include "ui/programidentity.h"
#include "ui/windowrules.h"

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

constexpr std::uint32_t kHighlightColor = 0xFF00000D;
constexpr std::uint32_t kHighlightTextColor = 0xFF00000E;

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
    return QString::fromStdString(lookupText(key));
}

int screenDpi() {
    const QScreen* s = QGuiApplication::primaryScreen();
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
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A line break counts twice towards the memo's limit, as the CR LF it is sent as.
int limitUnits(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? 2 : 1;
}

} // namespace

ChoiceButton::ChoiceButton(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setColor(kButtonFaceColor);
    setFontColor(kWindowTextColor);
}

void ChoiceButton::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void ChoiceButton::setColor(std::uint32_t color) {
    color_ = color;
    setPaletteColor(this, QPalette::Window, toQColor(color));
}

void ChoiceButton::setFontColor(std::uint32_t color) {
    fontColor_ = color;
    setPaletteColor(this, QPalette::WindowText, toQColor(color));
}

void ChoiceButton::setLowered(bool lowered) {
    setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
}

void ChoiceButton::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

FeedbackWindow::FeedbackWindow(const ProgramIdentity& identity, const platform::HttpClient& http,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      identity_(identity), http_(http), beep_([] { QApplication::beep(); }) {
    setObjectName("feedbackWindow");
    const int dpi = screenDpi();
    auto scale = [dpi](int x) { return scaleDimension(x, dpi); };
    setFont(tahoma(scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));

    choicePanel_ = plainPanel("choicePanel", this);
    auto choicePanel = [&](const char* name, const char* imageName, const char* picture,
                           QLabel*& image) {
        auto* panel = new ChoiceButton(choicePanel_);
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
    likeButton_ = choicePanel("likeButton", "likePicture", ":/volumetta/icons/feedback_like.svg",
                              likePicture_);
    dislikeButton_ = choicePanel("dislikeButton", "dislikePicture",
                                 ":/volumetta/icons/feedback_dislike.svg", dislikePicture_);

    greetingLabel_ = new QLabel(this);
    greetingLabel_->setObjectName("greetingLabel");
    greetingLabel_->setFont(tahoma(scale(16)));
    questionLabel_ = new QLabel(this);
    questionLabel_->setObjectName("questionLabel");
    questionLabel_->setFont(tahoma(scale(13), true));

    messageEdit_ = new QPlainTextEdit(this);
    messageEdit_->setObjectName("messageEdit");
    messageEdit_->setFont(tahoma(scale(13)));
    messageEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageEdit_->setTabChangesFocus(true);
    messageEdit_->installEventFilter(this);
    connect(messageEdit_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limitMessage(position, added); });

    emailPanel_ = plainPanel("emailPanel", this);
    emailLabel_ = new QLabel(emailPanel_);
    emailLabel_->setObjectName("emailLabel");
    emailLabel_->setFont(tahoma(scale(13)));
    emailLabel_->setAlignment(Qt::AlignCenter);
    emailEdit_ = new QLineEdit(emailPanel_);
    emailEdit_->setObjectName("emailEdit");
    emailEdit_->setFont(tahoma(scale(13)));
    emailEdit_->setMaxLength(kEmailMaxLength);
    emailEdit_->installEventFilter(this);

    sendPanel_ = plainPanel("sendPanel", this);
    sendButton_ = new QPushButton(sendPanel_);
    sendButton_->setObjectName("sendButton");
    sendButton_->setFont(tahoma(scale(16)));
    sendButton_->setIcon(QIcon(":/volumetta/icons/feedback_send.svg"));
    sendButton_->setIconSize(QSize(scale(24), scale(24)));
    // Enter must never send: the button is no dialog default, also not when it has focus.
    sendButton_->setAutoDefault(false);
    sendButton_->setDefault(false);
    sendButton_->installEventFilter(this);
    connect(sendButton_, &QPushButton::clicked, this, &FeedbackWindow::send);

    for (QWidget* w : std::initializer_list<QWidget*>{
             choicePanel_, likeButton_, dislikeButton_, likePicture_, dislikePicture_,
             greetingLabel_, questionLabel_, emailPanel_, emailLabel_, sendPanel_})
        w->setFocusPolicy(Qt::NoFocus);
    setTabOrder(messageEdit_, emailEdit_);
    setTabOrder(emailEdit_, sendButton_);

    fillTexts();
    placeControls();
    messageEdit_->setFocus();

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.center() - rect().center());
}

void FeedbackWindow::fillTexts() {
    setWindowTitle(QString::fromStdString(identity_.productName) + " " + lookup("feedback"));
    greetingLabel_->setText(lookup("We would really appreciate your feedback."));
    questionLabel_->setText(lookup("What did you like or dislike?"));
    emailLabel_->setText(lookup("Include my e-mail:"));
    sendButton_->setText(lookup("Send"));
    likeButton_->setCaption(lookup("I like it!"));
    dislikeButton_->setCaption(lookup("I dislike it!"));
}

// Top strip, labels sized to their text, bottom strips, and the memo in what is left; each
// control keeps a margin on every side where the design gives it one.
void FeedbackWindow::placeControls() {
    const int dpi = screenDpi();
    auto s = [dpi](int x) { return scaleDimension(x, dpi); };
    const int width = s(kDesignClientWidth);
    const int height = s(kDesignClientHeight);
    const int m = s(kMargin);

    choicePanel_->setGeometry(0, 0, width, s(46));
    const int choiceHeight = choicePanel_->height() - 2 * m;
    dislikeButton_->setGeometry(width - m - s(256), m, s(256), choiceHeight);
    likeButton_->setGeometry(m, m, dislikeButton_->x() - 3 * m, choiceHeight);
    for (ChoiceButton* panel : {likeButton_, dislikeButton_}) {
        QLabel* image = panel == likeButton_ ? likePicture_ : dislikePicture_;
        const int inset = panel->frameWidth() + m;
        image->setGeometry(inset, inset, s(32), s(32));
    }

    auto textHeight = [](const QLabel* label) { return QFontMetrics(label->font()).height(); };
    greetingLabel_->setGeometry(m, choicePanel_->height() + m, width - 2 * m,
                                textHeight(greetingLabel_));
    questionLabel_->setGeometry(m, greetingLabel_->geometry().bottom() + 1 + 2 * m, width - 2 * m,
                                textHeight(questionLabel_));

    sendPanel_->setGeometry(0, height - s(39), width, s(39));
    sendButton_->setGeometry(width - m - s(172), m, s(172), s(33));
    emailPanel_->setGeometry(0, sendPanel_->y() - s(30), width, s(30));
    const int label3Width =
        QFontMetrics(emailLabel_->font()).horizontalAdvance(emailLabel_->text());
    emailLabel_->setGeometry(m, m, label3Width, emailPanel_->height() - 2 * m);
    const int editLeft = emailLabel_->geometry().right() + 1 + 2 * m;
    emailEdit_->setGeometry(editLeft, m, width - m - editLeft, emailPanel_->height() - 2 * m);

    const int memoTop = questionLabel_->geometry().bottom() + 1 + 2 * m;
    messageEdit_->setGeometry(m, memoTop, width - 2 * m, emailPanel_->y() - m - memoTop);
}

FeedbackChoice FeedbackWindow::choice() const {
    if (dislikeButton_->color() != kButtonFaceColor)
        return FeedbackChoice::Dislike;
    if (likeButton_->color() != kButtonFaceColor)
        return FeedbackChoice::Like;
    return FeedbackChoice::None;
}

void FeedbackWindow::pressLike(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        choose(likeButton_, dislikeButton_);
}

void FeedbackWindow::pressDislike(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        choose(dislikeButton_, likeButton_);
}

void FeedbackWindow::choose(ChoiceButton* pressed, ChoiceButton* other) {
    auto look = [](ChoiceButton* panel, bool selected) {
        panel->setColor(selected ? kHighlightColor : kButtonFaceColor);
        panel->setFontColor(selected ? kHighlightTextColor : kWindowTextColor);
        panel->setLowered(selected);
    };
    if (pressed->color() != kButtonFaceColor) {
        look(pressed, false);
        return;
    }
    look(pressed, true);
    if (other->color() != kButtonFaceColor)
        look(other, false);
}

std::string FeedbackWindow::messageText() const {
    QString text = messageEdit_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text.toStdString();
}

void FeedbackWindow::send() {
    const std::string message = trimText(messageText());
    const std::string feedbackText = composeFeedbackText(choice(), message);
    if (message.empty()) {
        messageEdit_->setFocus();
        if (beep_)
            beep_();
        return;
    }

    const std::string email = trimText(emailEdit_->text().toStdString());
    if (!email.empty() && !isValidEmail(email)) {
        emailEdit_->setFocus();
        messagebox::show({this, lookup("Failure"), lookup("Invalid e-mail address!"),
                          QMessageBox::Critical, QMessageBox::Ok});
        return;
    }

    bool sent = false;
    try {
        const std::vector<std::string> form =
            feedbackRequestForm(identity_.appCaption, identity_.appVersion, feedbackText, email);
        const std::string address =
            serviceAddress_.empty() ? feedbackServiceAddress() : serviceAddress_;
        std::string answer;
        {
            BusyCursor busy;
            answer = postFeedback(address, form, http_);
        }
        sent = feedbackAccepted(answer);
    } catch (const std::exception&) {
        sent = false;
    }

    if (sent) {
        messagebox::show({this, lookup("Success"),
                          lookup("Your feedback is received.") + "\r\r" + lookup("Thank you!"),
                          QMessageBox::Information, QMessageBox::Ok});
        accept();
    } else {
        messagebox::show({this, lookup("Failure"),
                          lookup("Something went wrong. Your feedback could not be delivered.") +
                              "\r\r" + lookup("Please try again later."),
                          QMessageBox::Critical, QMessageBox::Ok});
    }
}

void FeedbackWindow::sendButtonKey(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void FeedbackWindow::messageKey(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void FeedbackWindow::filterEmailKey(QChar& key) {
    if (key == QChar(27)) {
        key = QChar();
        close();
    }
}

bool FeedbackWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A quick second press arrives as a double click; it is a press all the same.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (watched == likeButton_ || watched == likePicture_) {
            pressLike(button);
            return true;
        }
        if (watched == dislikeButton_ || watched == dislikePicture_) {
            pressDislike(button);
            return true;
        }
    } else if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == messageEdit_ || watched == sendButton_) {
            const bool escape = key->key() == Qt::Key_Escape;
            if (watched == messageEdit_)
                messageKey(key->key());
            else
                sendButtonKey(key->key());
            return escape;
        }
        if (watched == emailEdit_ && (key->key() == Qt::Key_Escape || !key->text().isEmpty())) {
            QChar typed = key->key() == Qt::Key_Escape ? QChar(27) : key->text().front();
            filterEmailKey(typed);
            return typed.isNull();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FeedbackWindow::keyPressEvent(QKeyEvent* event) {
    // Only the three controls close the window on Escape, and Enter sends nothing.
    QWidget::keyPressEvent(event);
}

void FeedbackWindow::limitMessage(int position, int added) {
    if (limiting_ || added <= 0)
        return;
    QTextDocument* doc = messageEdit_->document();
    int units = 0;
    const int end = doc->characterCount() - 1; // the document's own final separator
    for (int i = 0; i < end; ++i)
        units += limitUnits(doc->characterAt(i));
    int excess = units - kMessageMaxLength;
    if (excess <= 0)
        return;
    // The text just put in gives way, from its end backwards.
    const int insertedEnd = std::min(position + added, end);
    int start = insertedEnd;
    while (excess > 0 && start > 0) {
        --start;
        excess -= limitUnits(doc->characterAt(start));
    }
    if (start > 0 && doc->characterAt(start).isLowSurrogate())
        --start;
    limiting_ = true;
    QTextCursor cursor(doc);
    cursor.setPosition(start);
    cursor.setPosition(insertedEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    limiting_ = false;
}
