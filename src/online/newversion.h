#pragma once

#include "app/shell.h"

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
class TNewVer : public QWidget {
    Q_OBJECT

public:
    // `downloadURL` comes from the network; the link opens it only as DownloadAddress()
    // allows, else `homePage`.
    TNewVer(std::string productName, std::string serverVersion, std::string downloadURL,
            std::string homePage, const platform::Shell& shell, QWidget* parent = nullptr);
    ~TNewVer() override;

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* Button1 = nullptr;
    QTimer* TimerStart = nullptr;
    QTimer* TimerClose = nullptr;
    QTimer* TimerLink = nullptr;

    // The TimerClose ticks left; the window closes at the tick that brings it to 0.
    std::int64_t CloseCountdown = 11;

    // Design pixels at 96 per inch to this screen's pixels.
    int ScaleDimension(int x) const;
    const DragRule& drag() const { return drag_; }

    void FormCreate();
    void FormClose();
    void FormShow();
    void FormMouseDown(QWidget* Sender, Qt::MouseButton Button, QPoint local);
    void FormMouseMove(QWidget* Sender, QPoint local);
    void FormMouseUp(QWidget* Sender, Qt::MouseButton Button, QPoint local);
    void TimerStartTimer();
    void TimerCloseTimer();
    void TimerLinkTimer();
    void Label2Click();
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Reveals the window from its centre outward, or hides it towards its centre, over
    // 100 ms; the window keeps its place and size, only its visible part changes.
    void Animate(bool grow, std::function<void()> done);
    bool routeMouse(QWidget* sender, QEvent* event);
    bool linkMouse(QEvent* event);

    std::string productName_;
    std::string serverVersion_;
    std::string downloadURL_;
    std::string homePage_;
    const platform::Shell& shell_;
    DragRule drag_;
    QVariantAnimation* animation_ = nullptr;
    bool linkPressed_ = false;
};
