#pragma once

#include "ui/windowrules.h"

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QVariantAnimation;

namespace platform {
class Shell;
}

// The update notice: a small borderless always-on-top window at the top right of the
// primary screen that names the published version, offers the download link, and closes
// itself about eleven seconds after it was made. Closing only hides it; it is never shown
// again.
class UpdateNotice : public QWidget {
    Q_OBJECT

public:
    // `downloadUrl` comes from the network; the link opens it only as downloadAddress()
    // allows, else `homePage`.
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
    std::int64_t closeCountdown() const { return closeCountdown_; }

    // Design pixels at 96 per inch to this screen's pixels.
    int scaleDimension(int x) const;
    const DragRule& drag() const { return drag_; }

    void placeAndFill();
    void handleMousePress(QWidget* sender, Qt::MouseButton button, QPoint local);
    void handleMouseMove(QWidget* sender, QPoint local);
    void handleMouseRelease(QWidget* sender, Qt::MouseButton button, QPoint local);
    void slideIn();
    void countDownToClose();
    void trackLinkHover();
    void openDownload();
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Reveals the window from its centre outward, or hides it towards its centre, over
    // 100 ms; the window keeps its place and size, only its visible part changes.
    void animate(bool grow, std::function<void()> done);
    bool routeMouse(QWidget* sender, QEvent* event);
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
    std::int64_t closeCountdown_ = 11;
    std::string productName_;
    std::string serverVersion_;
    std::string downloadUrl_;
    std::string homePage_;
    const platform::Shell& shell_;
    DragRule drag_;
    QVariantAnimation* animation_ = nullptr;
    bool linkPressed_ = false;
};
