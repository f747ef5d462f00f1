#pragma once

#include "about/letterrain.h"
#include "app/shell.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <string>

struct AppState;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace platform {
class Shell;
}

// Milliseconds since the system started; tests replace it to step through the re-click
// guard of PopupBelowButton. An empty source restores the system's.
using TickSource = std::function<std::uint32_t()>;
void setPopupTickSource(TickSource source);

// Opens `Menu` with its top-left at the bottom-left of `Button` and returns when it closes.
// A click on the same button within 100 ms of that menu closing opens nothing: it is the
// very click that closed the menu.
void PopupBelowButton(QPushButton* Button, QMenu* Menu);

// The about window: product and version, the maker's links, a menu of further pages, a
// rain of letters on the black background and a picture hidden under the central panel.
// Shown modally; the caller owns it and it goes when the caller lets it go.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // `makerHost` names the maker's web site for the link and the pages; `exeFolder` is the
    // running executable's folder, where "license.txt" ships.
    TAboutBox(const AppState& state, const platform::Shell& shell, std::string makerHost,
              std::string exeFolder, QWidget* parent = nullptr);

    QFrame* PanelEgg = nullptr;
    QLabel* ImageEgg = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Image2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Info
    QLabel* Label5 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Credits1 = nullptr;
    QAction* Howtouninstall1 = nullptr;
    QAction* LicensePrivacyPolicy1 = nullptr;
    QTimer* tmTimer = nullptr;
    QTimer* TimerEgg = nullptr;

    // Design pixels at 96 per inch to this screen's pixels.
    int ScaleDimension(int x) const;

    void FormClose();
    void FormResize();
    void FormPaint(const QRegion& region);
    void FormAfterMonitorDpiChanged();
    void FormMouseDown(QWidget* Sender, Qt::MouseButton Button, QPoint local);
    void FormMouseMove(QWidget* Sender, QPoint local);
    void FormMouseUp(QWidget* Sender, Qt::MouseButton Button, QPoint local);
    void tmTimerTimer();
    void Image1DblClick();
    void TimerEggTimer();
    void ImageEggDblClick();
    void BitBtn1Click();
    void BitBtn1KeyDown(int key);
    void BitBtn2KeyDown(int key);
    void BitBtn2Click();
    void Label5Click();
    void Credits1Click();
    void Howtouninstall1Click();
    void LicensePrivacyPolicy1Click();
    // Renders the logo and the hidden picture at the size that suits this screen.
    void HighDPIImageYukle();

    const DragRule& drag() const { return drag_; }
    LetterRain& rain() { return rain_; }
    // The window's own drawing surface, where the rain's letters are.
    const QImage& outCanvas() const { return outCanvas_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void StartMatrix();
    void InitMatrix();
    void ClearCanvas();
    void StepMatrix();
    void openPage(const std::string& address) const;
    bool routeMouse(QWidget* sender, QEvent* event);

    const AppState& state_;
    const platform::Shell& shell_;
    std::string makerHost_;
    std::string exeFolder_;
    LetterRain rain_;
    QImage outCanvas_;
    // The cells the rain drew since the last paint; only these are shown from the surface,
    // anything else a repaint reaches is wiped to black.
    QRegion rainDrawn_;
    DragRule drag_;
    bool screenWatched_ = false;
};
