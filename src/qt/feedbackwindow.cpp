/*
 * Builds the feedback dialog: ChoiceButton is a hand-painted panel used for the like and dislike
 * choices, and FeedbackWindow lays out all controls at scaled design sizes and passes presses,
 * keys and Send on to logic_, which answers through the FeedbackView overrides (texts, choice
 * looks, focus, busy cursor, message boxes, closing). The constructor creates the controls, fixes
 * focus policy and tab order, calls logic_.fill(), then places the controls and focuses the
 * message. One event filter, installed on the choice panels, their pictures, the message, the
 * e-mail box and Send, intercepts their mouse and key events. limitMessage trims inserted text
 * whenever messageCut asks for a cut.
 */
#include "qt/feedbackwindow.h"

#include "qt/colors.h"
#include "qt/messagebox.h"
#include "qt/scaling.h"
#include "settings/settingvalues.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Sizes are in design pixels and go through scaled() before any geometry uses them.
constexpr int kDesignClientWidth = 525;
constexpr int kDesignClientHeight = 326;
constexpr int kMargin = 3;

// A borderless frame that only groups controls into a strip; the object name lets it be found by
// name.
QFrame* plainPanel(const char* name, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

} // namespace

// The panel fills its background from the palette's Window colour, so setColor shows whatever the
// style would otherwise draw.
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

// The raw value is kept for color() so it can be compared with what was set; the palette gets the
// converted QColor.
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

// The base frame paints background and border first and the caption goes on top; the focus
// rectangle sits 2 px inside the contents and shows only while the panel has keyboard focus.
void ChoiceButton::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = contentsRect().adjusted(2, 2, -2, -2);
        focus.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

FeedbackWindow::FeedbackWindow(const ProgramIdentity& identity, const platform::HttpClient& http,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(*this, identity, http) {
    setObjectName("feedbackWindow");
    // Every size below goes through this lambda, so the whole layout follows the window's scaling.
    auto scale = [this](int x) { return scaled(this, x); };
    setFont(pixelFont("Tahoma", scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));

    choicePanel_ = plainPanel("choicePanel", this);
    // Builds one choice panel and its picture, handing the picture back through the reference.
    auto choicePanel = [&](const char* name, const char* imageName, const char* picture,
                           QLabel*& image) {
        auto* panel = new ChoiceButton(choicePanel_);
        panel->setObjectName(name);
        panel->setFont(pixelFont("Tahoma", scale(16)));
        panel->setCursor(Qt::PointingHandCursor);
        // Tab reaches the choices; a click leaves the focus where the user is writing.
        panel->setFocusPolicy(Qt::TabFocus);
        image = new QLabel(panel);
        image->setObjectName(imageName);
        image->setScaledContents(true);
        image->setPixmap(QIcon(picture).pixmap(scale(32), scale(32)));
        // The filter is on both the panel and its picture, so a press on the picture counts as a
        // press on the panel.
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
    greetingLabel_->setFont(pixelFont("Tahoma", scale(16)));
    questionLabel_ = new QLabel(this);
    questionLabel_->setObjectName("questionLabel");
    questionLabel_->setFont(pixelFont("Tahoma", scale(13), true));

    messageEdit_ = new QPlainTextEdit(this);
    messageEdit_->setObjectName("messageEdit");
    messageEdit_->setFont(pixelFont("Tahoma", scale(13)));
    messageEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageEdit_->setTabChangesFocus(true);
    messageEdit_->installEventFilter(this);
    // contentsChange reports position, removed and added counts; only insertions can push the
    // message past its limit.
    connect(messageEdit_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limitMessage(position, added); });

    emailPanel_ = plainPanel("emailPanel", this);
    emailLabel_ = new QLabel(emailPanel_);
    emailLabel_->setObjectName("emailLabel");
    emailLabel_->setFont(pixelFont("Tahoma", scale(13)));
    emailLabel_->setAlignment(Qt::AlignCenter);
    emailEdit_ = new QLineEdit(emailPanel_);
    emailEdit_->setObjectName("emailEdit");
    emailEdit_->setFont(pixelFont("Tahoma", scale(13)));
    // The e-mail length is capped by the line edit itself, whereas the message is cut by
    // limitMessage.
    emailEdit_->setMaxLength(kEmailMaxLength);
    emailEdit_->installEventFilter(this);

    sendPanel_ = plainPanel("sendPanel", this);
    sendButton_ = new QPushButton(sendPanel_);
    sendButton_->setObjectName("sendButton");
    sendButton_->setFont(pixelFont("Tahoma", scale(16)));
    sendButton_->setIcon(QIcon(":/volumetta/icons/feedback_send.svg"));
    sendButton_->setIconSize(QSize(scale(24), scale(24)));
    // No default button: Enter sends only from the button itself, never from the text.
    sendButton_->setAutoDefault(false);
    sendButton_->setDefault(false);
    sendButton_->installEventFilter(this);
    connect(sendButton_, &QPushButton::clicked, this, &FeedbackWindow::send);

    // These containers and labels never take focus, so Tab moves only among the message, e-mail
    // box, Send and the two choices.
    for (QWidget* w : std::initializer_list<QWidget*>{choicePanel_, likePicture_, dislikePicture_,
                                                      greetingLabel_, questionLabel_, emailPanel_,
                                                      emailLabel_, sendPanel_})
        w->setFocusPolicy(Qt::NoFocus);
    // The message comes first, as the window opens there; from Send, Tab goes on round to the
    // choices at the top.
    setTabOrder(messageEdit_, emailEdit_);
    setTabOrder(emailEdit_, sendButton_);
    setTabOrder(sendButton_, likeButton_);
    setTabOrder(likeButton_, dislikeButton_);

    // placeControls sizes the e-mail label to its current text, so it runs after logic_.fill().
    logic_.fill();
    placeControls();
    messageEdit_->setFocus();

    // Centred after setFixedSize, so the final size is what gets centred.
    centreOnScreenOf(this);
}

void FeedbackWindow::showTexts(const FeedbackTexts& texts) {
    setWindowTitle(QString::fromStdString(texts.title));
    greetingLabel_->setText(QString::fromStdString(texts.greeting));
    questionLabel_->setText(QString::fromStdString(texts.question));
    emailLabel_->setText(QString::fromStdString(texts.emailLabel));
    sendButton_->setText(QString::fromStdString(texts.send));
    likeButton_->setCaption(QString::fromStdString(texts.like));
    dislikeButton_->setCaption(QString::fromStdString(texts.dislike));
}

// Top strip, labels sized to their text, bottom strips, and the memo in what is left; each
// control keeps a margin on every side where the design gives it one.
void FeedbackWindow::placeControls() {
    auto s = [this](int x) { return scaled(this, x); };
    const int width = s(kDesignClientWidth);
    const int height = s(kDesignClientHeight);
    const int m = s(kMargin);

    // At 1:1 the strip is 46 high, each choice 46 - 2*3 = 40; dislike is 256 wide at x = 525 - 3 -
    // 256 = 266, and like runs from 3 with width 266 - 9 = 257, leaving a 6-pixel gap.
    choicePanel_->setGeometry(0, 0, width, s(46));
    const int choiceHeight = choicePanel_->height() - 2 * m;
    dislikeButton_->setGeometry(width - m - s(256), m, s(256), choiceHeight);
    likeButton_->setGeometry(m, m, dislikeButton_->x() - 3 * m, choiceHeight);
    for (ChoiceButton* panel : {likeButton_, dislikeButton_}) {
        QLabel* image = panel == likeButton_ ? likePicture_ : dislikePicture_;
        // The picture sits past the panel's border and one margin in, at the top-left corner.
        const int inset = panel->frameWidth() + m;
        image->setGeometry(inset, inset, s(32), s(32));
    }

    auto textHeight = [](const QLabel* label) { return QFontMetrics(label->font()).height(); };
    greetingLabel_->setGeometry(m, choicePanel_->height() + m, width - 2 * m,
                                textHeight(greetingLabel_));
    // QRect::bottom() is top + height - 1, so the +1 gives the first row below the greeting, then
    // two margins of gap.
    questionLabel_->setGeometry(m, greetingLabel_->geometry().bottom() + 1 + 2 * m, width - 2 * m,
                                textHeight(questionLabel_));

    // The bottom strips are stacked upwards: at 1:1 the send strip starts at 326 - 39 = 287 and
    // the e-mail strip at 287 - 30 = 257.
    sendPanel_->setGeometry(0, height - s(39), width, s(39));
    sendButton_->setGeometry(width - m - s(172), m, s(172), s(33));
    emailPanel_->setGeometry(0, sendPanel_->y() - s(30), width, s(30));
    // The label is exactly as wide as its text, and the edit takes the rest of the row after two
    // margins.
    const int label3Width =
        QFontMetrics(emailLabel_->font()).horizontalAdvance(emailLabel_->text());
    emailLabel_->setGeometry(m, m, label3Width, emailPanel_->height() - 2 * m);
    const int editLeft = emailLabel_->geometry().right() + 1 + 2 * m;
    emailEdit_->setGeometry(editLeft, m, width - m - editLeft, emailPanel_->height() - 2 * m);

    // The memo takes whatever height remains between the question label and the e-mail strip, less
    // one margin.
    const int memoTop = questionLabel_->geometry().bottom() + 1 + 2 * m;
    messageEdit_->setGeometry(m, memoTop, width - 2 * m, emailPanel_->y() - m - memoTop);
}

void FeedbackWindow::pressLike(Qt::MouseButton button) {
    // Only a left-button press is passed as a real press; logic_ decides what the other buttons
    // do.
    logic_.press(FeedbackChoice::Like, button == Qt::LeftButton);
}

void FeedbackWindow::pressDislike(Qt::MouseButton button) {
    logic_.press(FeedbackChoice::Dislike, button == Qt::LeftButton);
}

void FeedbackWindow::setChoiceLook(FeedbackChoice panel, const ChoiceLook& look) {
    ChoiceButton* button = panel == FeedbackChoice::Like ? likeButton_ : dislikeButton_;
    button->setColor(look.color);
    button->setFontColor(look.fontColor);
    button->setLowered(look.lowered);
}

// toRawText keeps Unicode paragraph and line separators; both become CRLF so the message carries
// ordinary line breaks.
std::string FeedbackWindow::messageText() const {
    QString text = messageEdit_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text.toStdString();
}

std::string FeedbackWindow::emailText() const {
    return emailEdit_->text().toStdString();
}

void FeedbackWindow::focusMessage() {
    messageEdit_->setFocus();
}

void FeedbackWindow::focusEmail() {
    emailEdit_->setFocus();
}

// Qt's override cursors stack, so each setBusy(true) needs one setBusy(false) to undo it.
void FeedbackWindow::setBusy(bool busy) {
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void FeedbackWindow::showInformation(const std::string& title, const std::string& text) {
    messagebox::show({this, QString::fromStdString(title), QString::fromStdString(text),
                      QMessageBox::Information, QMessageBox::Ok});
}

void FeedbackWindow::showError(const std::string& title, const std::string& text) {
    messagebox::show({this, QString::fromStdString(title), QString::fromStdString(text),
                      QMessageBox::Critical, QMessageBox::Ok});
}

void FeedbackWindow::closeAsSent() {
    // accept() ends a modal run with the Accepted result, which tells a sent close from a plain
    // one.
    accept();
}

void FeedbackWindow::closeWithoutSending() {
    close();
}

void FeedbackWindow::send() {
    logic_.send();
}

// Enter and Return go through click(), which emits clicked and so reaches send().
void FeedbackWindow::sendButtonKey(int key) {
    if (key == Qt::Key_Escape)
        logic_.escape();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        sendButton_->click();
}

// Space, Return and Enter all count as a left-button press on the focused choice.
void FeedbackWindow::choiceKey(FeedbackChoice panel, int key) {
    if (key == Qt::Key_Escape)
        logic_.escape();
    else if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        logic_.press(panel, true);
}

void FeedbackWindow::messageKey(int key) {
    if (key == Qt::Key_Escape)
        logic_.escape();
}

// A refused character is turned into a null QChar, which the event filter takes as the sign to
// swallow the key.
void FeedbackWindow::filterEmailKey(QChar& key) {
    if (!logic_.emailKey(key.unicode()))
        key = QChar();
}

// Returning true swallows the event; anything not handled here falls through to the dialog's own
// filter.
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
        if (watched == likeButton_ || watched == dislikeButton_) {
            // Tab and Backtab must still reach the dialog so focus can leave the choices.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return QDialog::eventFilter(watched, event);
            // Auto-repeat is ignored so a held key presses once; every other key is swallowed by
            // the panel.
            if (!key->isAutoRepeat())
                choiceKey(watched == likeButton_ ? FeedbackChoice::Like : FeedbackChoice::Dislike,
                          key->key());
            return true;
        }
        if (watched == messageEdit_ || watched == sendButton_) {
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Only Escape, and Enter on Send, are swallowed; the message edit still gets every
            // other key, including Enter for new lines.
            const bool taken = key->key() == Qt::Key_Escape || (watched == sendButton_ && enter);
            if (watched == messageEdit_)
                messageKey(key->key());
            else
                sendButtonKey(key->key());
            return taken;
        }
        if (watched == emailEdit_ && (key->key() == Qt::Key_Escape || !key->text().isEmpty())) {
            // Escape has no text, so it is passed as character 27 to let logic_ treat it like any
            // other typed key.
            QChar typed = key->key() == Qt::Key_Escape ? QChar(27) : key->text().front();
            filterEmailKey(typed);
            return typed.isNull();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FeedbackWindow::keyPressEvent(QKeyEvent* event) {
    // Only the controls close the window on Escape, and Enter from the text sends nothing:
    // the dialog's own handling of those keys is what must be skipped.
    QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

void FeedbackWindow::limitMessage(int position, int added) {
    // limiting_ stops the removal below from re-entering through its own contentsChange; deletions
    // never lengthen the message.
    if (limiting_ || added <= 0)
        return;
    QTextDocument* doc = messageEdit_->document();
    // The document's own final separator is no part of the message.
    const int end = doc->characterCount() - 1;
    // The message is copied as UTF-16 units, the same units the document's positions count.
    std::u16string text;
    text.reserve(static_cast<std::size_t>(end));
    for (int i = 0; i < end; ++i)
        text.push_back(doc->characterAt(i).unicode());
    // Clamped because the reported insertion can reach the document's final separator, which lies
    // past the message end.
    const int insertedEnd = std::min(position + added, end);
    // An empty result means nothing needs removing; otherwise the text from the cut up to the
    // insertion's end is removed.
    const std::optional<int> cut = messageCut(text, insertedEnd);
    if (!cut)
        return;
    limiting_ = true;
    QTextCursor cursor(doc);
    cursor.setPosition(*cut);
    cursor.setPosition(insertedEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    limiting_ = false;
}
