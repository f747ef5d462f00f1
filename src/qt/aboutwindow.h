#pragma once

#include "about/aboutlogic.h"
#include "ui/windowrules.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <string>

struct ProgramIdentity;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class WindowDragger;

namespace platform {
class Shell;
}

// Milliseconds since the system started; tests replace it to step through the re-click
// guard of popupBelowButton. An empty source restores the system's.
using TickSource = std::function<std::uint32_t()>;
void setPopupTickSource(TickSource source);

// The rain's letters: Tahoma as high as the rain's cell, without smoothing.
QFont rainFont(const LetterRain& rain);

// Opens `Menu` with its top-left at the bottom-left of `Button` and returns when it closes.
// A click on the same button within 100 ms of that menu closing opens nothing: it is the
// very click that closed the menu.
void popupBelowButton(QPushButton* button, QMenu* menu);

// The about window's face: AboutLogic decides what it shows, when the rain runs and the
// panel slides, and what each link and menu item opens; this draws the rain and the
// pictures, runs the timers and forwards what the user does. Run modally
// (dialogs::runModal); the caller owns it and it goes when the caller lets it go.
class AboutWindow : public QDialog, private AboutView {
    Q_OBJECT

public:
    // `makerHost` names the maker's web site for the link and the pages; `exeFolder` is the
    // running executable's folder: "license.txt" lies beside it in a build folder, and in
    // share/doc/volumetta under its parent once installed on Linux.
    AboutWindow(const ProgramIdentity& identity, const platform::Shell& shell,
                std::string makerHost, std::string exeFolder, QWidget* parent = nullptr);

    QFrame* hiddenPanel() const { return hiddenPanel_; }
    QLabel* hiddenPicture() const { return hiddenPicture_; }
    QFrame* mainPanel() const { return mainPanel_; }
    QLabel* logo() const { return logo_; }
    QFrame* iconBevel() const { return iconBevel_; }
    QLabel* icon() const { return icon_; }
    QLabel* versionLabel() const { return versionLabel_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* infoButton() const { return infoButton_; }
    QLabel* homePageLink() const { return homePageLink_; }
    QMenu* infoMenu() const { return infoMenu_; }
    QAction* creditsAction() const { return creditsAction_; }
    QAction* uninstallAction() const { return uninstallAction_; }
    QAction* licenseAction() const { return licenseAction_; }
    QTimer* rainTimer() const { return rainTimer_; }
    QTimer* slideTimer() const { return slideTimer_; }

    // Design pixels at 96 per inch to this screen's pixels.
    int scaleDimension(int x) const;

    void stopAnimations();
    void fitRainToSize();
    // The letter grid is the outer window's, frame included. A window manager frames the
    // window only once it is on screen, after the grid was taken at creation from what was
    // then the whole window; the first `outer` size (the window's outer size) larger than
    // the client area starts the rain afresh on that grid. Later sizes keep it.
    void fitRainToFrame(QSize outer);
    void paintRain(const QRegion& region);
    void followScreenDpi();
    void advanceRain();
    void revealHiddenPicture();
    void slideMainPanel();
    void coverHiddenPicture();
    void dismiss();
    // A key on OK, Info or the link.
    void closeOnEscape(int key);
    void openInfoMenu();
    void openHomePage();
    void openCredits();
    void openUninstallHelp();
    void showLicense();
    // Renders the logo and the hidden picture at the size that suits this screen.
    void renderPictures();

    const DragRule& drag() const;
    LetterRain& rain() { return logic_.rain(); }
    // The window's own drawing surface, where the rain's letters are.
    const QImage& outCanvas() const { return outCanvas_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showTexts(const AboutTexts& texts) override;
    void clearRain() override;
    void runRain(bool run) override;
    void runSlide(bool run) override;
    void showHiddenPicture(bool shown) override;
    void placeMainPanel(int left) override;
    void showError(const std::string& title, const std::string& text) override;
    void closeWindow() override;

    void stepRain();

    QFrame* hiddenPanel_ = nullptr;
    QLabel* hiddenPicture_ = nullptr;
    QFrame* mainPanel_ = nullptr;
    QLabel* logo_ = nullptr;
    QFrame* iconBevel_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* infoButton_ = nullptr;
    QLabel* homePageLink_ = nullptr;
    QMenu* infoMenu_ = nullptr;
    QAction* creditsAction_ = nullptr;
    QAction* uninstallAction_ = nullptr;
    QAction* licenseAction_ = nullptr;
    QTimer* rainTimer_ = nullptr;
    QTimer* slideTimer_ = nullptr;
    WindowDragger* dragger_ = nullptr;
    QImage outCanvas_;
    // The cells the rain drew since the last paint; only these are shown from the surface,
    // anything else a repaint reaches is wiped to black.
    QRegion rainDrawn_;
    bool screenWatched_ = false;
    AboutLogic logic_;
};
