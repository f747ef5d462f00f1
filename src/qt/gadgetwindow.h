#pragma once

#include "app/gadgetview.h"
#include "qt/driverowsview.h"
#include "qt/windowdrag.h"
#include "ui/windowrules.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class Gadget;

class QMenu;
class QScreen;
class QSystemTrayIcon;
class QTimer;

// The gadget window: a small resizable tool window that floats on the desktop, holds one
// row per drive, is dragged by pressing anywhere on it and only hides when closed. It settles
// where the window manager lets it and tells its core (Gadget) what the user does.
class GadgetWindow : public QWidget, public GadgetView {
    Q_OBJECT

public:
    explicit GadgetWindow(QWidget* parent = nullptr);
    ~GadgetWindow() override;

    // The core that hears of moves, sizes, closing and right presses; none, nothing is told.
    void setGadget(Gadget* gadget) { gadget_ = gadget; }

    // The drive rows, children of this window; their labels follow its font and text colour.
    DriveRowsView& rowsView() { return rowsView_; }

    // Design pixels at 96 per inch to this screen's pixels.
    int scaleDimension(int x) const;
    // Tahoma 8 pt at this screen's resolution, the font the window is designed in.
    QFont designFont() const;

    // The command menu that a right click opens and the tray icon that shows the balloon
    // on closing; both belong to the tray menu.
    void setCommandMenu(QMenu* menu) { commandMenu_ = menu; }
    void setTrayIcon(QSystemTrayIcon* trayIcon) { trayIcon_ = trayIcon; }

    // Routes an element's mouse presses, moves and releases to the window's own handlers,
    // so that pressing on a row drags the whole window.
    void wireMouse(QWidget* element);

    // Puts a row at the top of the window, above the rows already there; rows span the
    // client width, keep their own height, and go when they are destroyed.
    void alignTop(QWidget* row);

    // The window's colour and its text colour, as stored (system colours stay system colours).
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t color);
    std::uint32_t fontColor() const { return fontColor_; }
    void setFontColor(std::uint32_t color);
    // The font size in points at this screen's resolution.
    int fontSize() const;
    void setFontSize(int points);

    // Layered-window opacity, 0 transparent to 255 opaque.
    int opacity() const { return opacity_; }

    // GadgetView
    void setCaption(const std::string& caption) override;
    void setBackgroundColor(std::uint32_t color) override { setColor(color); }
    void setTextColor(std::uint32_t color) override { setFontColor(color); }
    void setFontSpec(const FontSpec& font) override;
    void setOpacity(int alpha) override;
    ScreenLayout screens() const override;
    void showWindow() override { show(); }
    void bringBack() override;
    void keepOnTop(bool topmost) override;
    bool hasTray() const override;
    void showBalloon(const std::string& title, const std::string& text) override;
    void openMenu() override;
    void endProgram() override;
    void showWriteFailure(const std::string& message) override;

    const DragRule& drag() const { return dragger_->rule(); }

    // Gives the window the outer place and size, frame included, that the placement says.
    // A window manager frames the window only after it is shown, so the rule is applied
    // again whenever the frame changes until the window has settled; nothing that happens
    // meanwhile (framing, placing, configure events) is stored. A window shown again after
    // hiding settles the same way where it was. The client is never made less high than the
    // minimum (the rows' height); a placement that comes during a drag is settled at once.
    // A window whose screen goes or changes is brought onto the screens left the same way
    // (afterScreensChange), and nothing of that is stored either.
    void placeOuter(const OuterPlacement& placement) override;
    bool isSettling() const { return settling_; }
    ScreenBox outerGeometry() const override;
    FrameExtents frameExtents() const override;
    void setMinimumClientHeight(int height) override { setMinimumHeight(height); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutRows();
    void applyPlacement();
    void watchSettling();
    void finishSettling();
    void noteOuterChange();
    void startSettling();
    void watchScreen(QScreen* screen);
    void screensChanging();
    void followScreens();

    Gadget* gadget_ = nullptr;
    DriveRowsView rowsView_{*this};
    QMenu* commandMenu_ = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;
    WindowDragger* dragger_ = nullptr;
    int opacity_ = 255;
    std::uint32_t color_;
    std::uint32_t fontColor_;
    std::vector<QWidget*> topRows_; // top to bottom

    OuterPlacement placement_;
    bool placed_ = false;
    int defaultClientWidth_ = 0;
    int defaultClientHeight_ = 0;
    FrameExtents appliedFrame_;
    bool settling_ = false;
    QTimer* screensTimer_ = nullptr;
    QTimer* settleTimer_ = nullptr;
    QElapsedTimer settleClock_;
    int quietTicks_ = 0;
    QRect outer_; // the outer rectangle as last seen settled
    // The screens as the window last knew them, and where it was when they began to change.
    ScreenLayout knownScreens_;
    bool changingScreens_ = false;
    QRect outerBeforeChange_;
};
