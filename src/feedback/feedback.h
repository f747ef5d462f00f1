#pragma once

#include "feedback/feedbackrequest.h"

#include <QDialog>
#include <QFrame>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

struct AppState;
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
class TChoicePanel : public QFrame {
public:
    explicit TChoicePanel(QWidget* parent);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    std::uint32_t Color() const { return color_; }
    void setColor(std::uint32_t color);
    std::uint32_t FontColor() const { return fontColor_; }
    void setFontColor(std::uint32_t color);
    bool Lowered() const { return frameShadow() == QFrame::Sunken; }
    void setLowered(bool lowered);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    std::uint32_t color_ = 0;
    std::uint32_t fontColor_ = 0;
};

// The feedback window: a message, an optional like or dislike mark and an optional e-mail
// address, sent to the maker's service in one form post. Modal; the caller owns it, and a
// failed send leaves everything in it as it was so the user can send again.
class TFeedbackForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMemoMaxLength = 10000;
    static constexpr int kEmailMaxLength = 100;

    TFeedbackForm(const AppState& state, const platform::HttpClient& http,
                  QWidget* parent = nullptr);

    QFrame* Panel3 = nullptr;
    TChoicePanel* Panel4 = nullptr; // like
    QLabel* Image1 = nullptr;
    TChoicePanel* Panel5 = nullptr; // dislike
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* BitBtn1 = nullptr; // Send

    // A press on the like panel or its picture, and on the dislike panel or its picture.
    void Image1MouseDown(Qt::MouseButton Button);
    void Image2MouseDown(Qt::MouseButton Button);
    void BitBtn1Click();
    void BitBtn1KeyDown(int Key);
    void Memo1KeyDown(int Key);
    // A character typed into the e-mail box; set to null when the box must not take it.
    void Edit1KeyPress(QChar& Key);

    // The choice as the panels' colours hold it.
    FeedbackChoice Choice() const;

    // Host and path without a scheme; FeedbackServiceAddress() while empty.
    void setServiceAddress(std::string address) { serviceAddress_ = std::move(address); }
    // What sounds the default system beep; QApplication::beep() unless replaced.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void placeControls();
    void choose(TChoicePanel* pressed, TChoicePanel* other);
    std::string memoText() const;
    void limitMemo(int position, int added);

    const AppState& state_;
    const platform::HttpClient& http_;
    std::string serviceAddress_;
    std::function<void()> beep_;
    bool limiting_ = false;
};
