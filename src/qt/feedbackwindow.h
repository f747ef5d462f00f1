#pragma once

#include "feedback/feedbacklogic.h"

#include <QDialog>
#include <QFrame>
#include <cstdint>
#include <string>
#include <utility>

struct ProgramIdentity;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class HttpClient;
}

// A panel that fills itself with its own colour under any style and centres its caption,
// inside a raised or lowered border. Colours are in the Windows layout (system colours
// stay system colours), so a colour can be compared with the one it was set to.
class ChoiceButton : public QFrame {
public:
    explicit ChoiceButton(QWidget* parent);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t color);
    std::uint32_t fontColor() const { return fontColor_; }
    void setFontColor(std::uint32_t color);
    bool isLowered() const { return frameShadow() == QFrame::Sunken; }
    void setLowered(bool lowered);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    std::uint32_t color_ = 0;
    std::uint32_t fontColor_ = 0;
};

// The feedback window's face: FeedbackLogic decides what a press, a key and Send lead to;
// this draws the controls and forwards what the user does. Run modally (dialogs::runModal);
// the caller owns it.
class FeedbackWindow : public QDialog, private FeedbackView {
    Q_OBJECT

public:
    static constexpr int kMessageMaxLength = ::kMessageMaxLength;
    static constexpr int kEmailMaxLength = ::kEmailMaxLength;

    FeedbackWindow(const ProgramIdentity& identity, const platform::HttpClient& http,
                   QWidget* parent = nullptr);

    QFrame* choicePanel() const { return choicePanel_; }
    ChoiceButton* likeButton() const { return likeButton_; }
    QLabel* likePicture() const { return likePicture_; }
    ChoiceButton* dislikeButton() const { return dislikeButton_; }
    QLabel* dislikePicture() const { return dislikePicture_; }
    QLabel* greetingLabel() const { return greetingLabel_; }
    QLabel* questionLabel() const { return questionLabel_; }
    QPlainTextEdit* messageEdit() const { return messageEdit_; }
    QFrame* emailPanel() const { return emailPanel_; }
    QLabel* emailLabel() const { return emailLabel_; }
    QLineEdit* emailEdit() const { return emailEdit_; }
    QFrame* sendPanel() const { return sendPanel_; }
    QPushButton* sendButton() const { return sendButton_; }

    // A press on the like panel or its picture, and on the dislike panel or its picture.
    void pressLike(Qt::MouseButton button);
    void pressDislike(Qt::MouseButton button);
    void send();
    void sendButtonKey(int key);
    // A key on a choice panel that has the focus.
    void choiceKey(FeedbackChoice panel, int key);
    void messageKey(int key);
    // A character typed into the e-mail box; set to null when the box must not take it.
    void filterEmailKey(QChar& key);

    FeedbackChoice choice() const { return logic_.choice(); }

    // Host and path without a scheme; feedbackServiceAddress() while empty.
    void setServiceAddress(ServiceAddress address) { logic_.setServiceAddress(std::move(address)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showTexts(const FeedbackTexts& texts) override;
    void setChoiceLook(FeedbackChoice panel, const ChoiceLook& look) override;
    std::string messageText() const override;
    std::string emailText() const override;
    void focusMessage() override;
    void focusEmail() override;
    void setBusy(bool busy) override;
    void showInformation(const std::string& title, const std::string& text) override;
    void showError(const std::string& title, const std::string& text) override;
    void closeAsSent() override;
    void closeWithoutSending() override;

    void placeControls();
    void limitMessage(int position, int added);

    QFrame* choicePanel_ = nullptr;
    ChoiceButton* likeButton_ = nullptr;
    QLabel* likePicture_ = nullptr;
    ChoiceButton* dislikeButton_ = nullptr;
    QLabel* dislikePicture_ = nullptr;
    QLabel* greetingLabel_ = nullptr;
    QLabel* questionLabel_ = nullptr;
    QPlainTextEdit* messageEdit_ = nullptr;
    QFrame* emailPanel_ = nullptr;
    QLabel* emailLabel_ = nullptr;
    QLineEdit* emailEdit_ = nullptr;
    QFrame* sendPanel_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    bool limiting_ = false;
    FeedbackLogic logic_;
};
