#pragma once

#include "online/updatenoticelogic.h"
#include "ui/windowrules.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QVariantAnimation;
class WindowDragger;

namespace platform {
class Shell;
}

// The update notice's face: a small borderless always-on-top window at the top right of the
// primary screen. UpdateNoticeLogic decides what it shows and when it goes; this draws it,
// runs its timers and forwards the pointer.
class UpdateNotice : public QWidget, private UpdateNoticeView {
    Q_OBJECT

public:
    UpdateNotice(std::string productName, std::string serverVersion, std::string downloadUrl,
                 std::string homePage, const platform::Shell& shell, QWidget* parent = nullptr);
    ~UpdateNotice() override;

    QFrame* frame() const { return frame_; }
    QLabel* icon() const { return icon_; }
    QWidget* textPanel() const { return textPanel_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* linkLabel() const { return linkLabel_; }
    QWidget* closeStrip() const { return closeStrip_; }
    QPushButton* closeButton() const { return closeButton_; }
    QTimer* slideInTimer() const { return slideInTimer_; }
    QTimer* closeTimer() const { return closeTimer_; }
    QTimer* linkHoverTimer() const { return linkHoverTimer_; }
    // The close timer's ticks left; the window closes at the tick that brings it to 0.
    std::int64_t closeCountdown() const { return logic_.closeCountdown(); }

    // Design pixels at 96 per inch to this screen's pixels.
    int scaleDimension(int x) const;
    const DragRule& drag() const;

    void placeAndFill();
    void slideIn();
    void countDownToClose();
    void trackLinkHover();
    void openDownload();
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showTexts(const std::string& title, const std::string& link) override;
    void growIntoView() override;
    void shrinkAway() override;
    void hideNow() override;
    void setLinkColor(std::uint32_t color) override;

    // Reveals the window from its centre outward, or hides it towards its centre, over
    // 100 ms; the window keeps its place and size, only its visible part changes.
    void animate(bool grow, const std::function<void()>& done);
    bool linkMouse(QEvent* event);

    QFrame* frame_ = nullptr;
    QLabel* icon_ = nullptr;
    QWidget* textPanel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* linkLabel_ = nullptr;
    QWidget* closeStrip_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTimer* slideInTimer_ = nullptr;
    QTimer* closeTimer_ = nullptr;
    QTimer* linkHoverTimer_ = nullptr;
    WindowDragger* dragger_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    UpdateNoticeLogic logic_;
};
