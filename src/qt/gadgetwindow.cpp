#include "qt/gadgetwindow.h"

#include "app/gadget.h"
#include "platform/windowframe.h"
#include "qt/application.h"
#include "qt/colors.h"
#include "qt/scaling.h"
#include "qt/windowdrag.h"
#include "settings/settingvalues.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cmath>

namespace {

constexpr int kDesignClientWidth = 355;
constexpr int kDesignClientHeight = 62;
constexpr int kDesignFontPixels = 11; // Tahoma 8 pt at 96 dpi
// A window manager frames and places a new window within a few hundred milliseconds; the
// window counts as settled once it has been shown and its frame and geometry have stayed
// the same for a while, or after the longest wait.
constexpr int kSettleTickMs = 50;
constexpr int kQuietTicksToSettle = 6;
constexpr int kLongestSettleMs = 3000;

// Every screen with its work area, the primary one first.
ScreenLayout desktopScreens() {
    const auto box = [](const QRect& r) { return ScreenBox{r.x(), r.y(), r.width(), r.height()}; };
    ScreenLayout layout;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        layout.push_back({box(primary->geometry()), box(primary->availableGeometry())});
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            layout.push_back({box(screen->geometry()), box(screen->availableGeometry())});
    return layout;
}

} // namespace

GadgetWindow::GadgetWindow(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      color_(kButtonFaceColor), fontColor_(kWindowTextColor) {
    setObjectName("gadgetWindow");
    // A Tool window keeps the program off the taskbar.

    // Pressing anywhere drags the window; a right press opens the command menu instead.
    dragger_ = new WindowDragger(this);
    dragger_->setPressHook([this](QWidget*, Qt::MouseButton button) {
        // From the user's first press on, where the window goes is the user's doing.
        if (button != Qt::RightButton && settling_)
            finishSettling();
    });
    dragger_->setNonDragPress([this](QWidget*, Qt::MouseButton button) {
        if (button != Qt::RightButton)
            return false;
        if (gadget_)
            gadget_->menuAsked();
        return true;
    });
    setAutoFillBackground(true);
    setColor(kButtonFaceColor);
    setFontColor(kWindowTextColor);

    setFont(designFont());

    resize(scaleDimension(kDesignClientWidth), scaleDimension(kDesignClientHeight));
    move(0, 0);

    settleTimer_ = new QTimer(this);
    settleTimer_->setObjectName("settleTimer");
    settleTimer_->setInterval(kSettleTickMs);
    connect(settleTimer_, &QTimer::timeout, this, &GadgetWindow::watchSettling);

    // A screen that goes or changes may take the window's place with it. The toolkit tells
    // of it as it happens, before a window manager moves the window on its own account: from
    // then on the window settles where the screens leave it, and nothing of that is stored.
    knownScreens_ = desktopScreens();
    // The toolkit's list of screens is complete only once the event that told of a change
    // is handled: what follows from it waits for the event loop.
    screensTimer_ = new QTimer(this);
    screensTimer_->setSingleShot(true);
    screensTimer_->setInterval(0);
    connect(screensTimer_, &QTimer::timeout, this, [this] {
        if (changingScreens_)
            followScreens();
        else
            knownScreens_ = screens();
    });
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        screensChanging();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &GadgetWindow::screensChanging);
}

void GadgetWindow::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &GadgetWindow::screensChanging);
}

void GadgetWindow::screensChanging() {
    if (!placed_ || !isVisible() || dragger_->isDragging()) {
        screensTimer_->start();
        return;
    }
    if (!changingScreens_) {
        changingScreens_ = true;
        outerBeforeChange_ = settling_ ? frameGeometry() : outer_;
        screensTimer_->start();
    }
    startSettling();
    quietTicks_ = 0;
    settleClock_.start();
    settleTimer_->start();
}

void GadgetWindow::followScreens() {
    changingScreens_ = false;
    const ScreenLayout now = screens();
    const QRect& from = outerBeforeChange_;
    const ScreenBox kept =
        afterScreensChange({from.x(), from.y(), from.width(), from.height()}, knownScreens_, now);
    knownScreens_ = now;
    placeOuter({kept.x, kept.y, kept.width, kept.height});
}

GadgetWindow::~GadgetWindow() {
    // The rows die with the window's children; there is nothing left to align then.
    for (QWidget* row : topRows_)
        disconnect(row, nullptr, this, nullptr);
    topRows_.clear();
}

int GadgetWindow::scaleDimension(int x) const {
    return scaled(this, x);
}

QFont GadgetWindow::designFont() const {
    return pixelFont("Tahoma", scaleDimension(kDesignFontPixels));
}

void GadgetWindow::setColor(std::uint32_t color) {
    color_ = color;
    setPaletteColor(this, QPalette::Window, toQColor(color));
}

void GadgetWindow::setFontColor(std::uint32_t color) {
    fontColor_ = color;
    setPaletteColor(this, QPalette::WindowText, toQColor(color));
    rowsView_.followWindowLook();
}

int GadgetWindow::fontSize() const {
    return fontPoints(font().pixelSize(), screenDpi(this));
}

void GadgetWindow::setFontSize(int points) {
    QFont f = font();
    f.setPixelSize(fontPixels(points, screenDpi(this), kDesignFontPixels));
    setFont(f);
    rowsView_.followWindowLook();
}

void GadgetWindow::setOpacity(int alpha) {
    opacity_ = alpha & 0xFF;
    setWindowOpacity(opacity_ / 255.0);
}

void GadgetWindow::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void GadgetWindow::setFontSpec(const FontSpec& spec) {
    QFont f = font();
    f.setFamily(QString::fromStdString(spec.family));
    f.setBold(spec.styles.bold);
    f.setItalic(spec.styles.italic);
    f.setUnderline(spec.styles.underline);
    f.setStrikeOut(spec.styles.strikeOut);
    setFont(f);
    setFontSize(spec.points);
}

ScreenLayout GadgetWindow::screens() const {
    return desktopScreens();
}

void GadgetWindow::bringBack() {
    show();
    raise();
    activateWindow();
}

void GadgetWindow::keepOnTop(bool topmost) {
    QWindow* window = windowHandle();
    if (!window) {
        // Not created yet: the flag is simply part of the window it will be.
        setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        return;
    }
    // The native window's own flags change its stacking in place (on X11 the window
    // manager's "above" state): it keeps its id and place and is not activated. Changing
    // the widget's flags instead would re-create it.
    window->setFlag(Qt::WindowStaysOnTopHint, topmost);
    overrideWindowFlags(window->flags());
}

bool GadgetWindow::hasTray() const {
    return !trayIcon_ || QSystemTrayIcon::isSystemTrayAvailable();
}

void GadgetWindow::showBalloon(const std::string& title, const std::string& text) {
    if (trayIcon_)
        trayIcon_->showMessage(QString::fromStdString(title), QString::fromStdString(text),
                               QSystemTrayIcon::Information);
}

void GadgetWindow::openMenu() {
    if (commandMenu_)
        commandMenu_->popup(QCursor::pos());
}

void GadgetWindow::endProgram() {
    if (runningApplication())
        runningApplication()->terminate();
}

void GadgetWindow::showWriteFailure(const std::string& message) {
    // Above the gadget, and the drag that could not be stored goes on.
    if (runningApplication())
        runningApplication()->reportAside(message, this);
}

void GadgetWindow::alignTop(QWidget* row) {
    topRows_.insert(topRows_.begin(), row);
    connect(row, &QObject::destroyed, this, [this, row] {
        std::erase(topRows_, row);
        layoutRows();
    });
    layoutRows();
}

void GadgetWindow::layoutRows() {
    int y = 0;
    for (QWidget* row : topRows_) {
        row->setGeometry(0, y, width(), row->height());
        y += row->height();
    }
}

void GadgetWindow::wireMouse(QWidget* element) {
    dragger_->wire(element);
}

FrameExtents GadgetWindow::frameExtents() const {
    const QWindow* window = windowHandle();
    if (!window)
        return {};
    const QMargins m = window->frameMargins();
    if (!m.isNull())
        return {m.left(), m.top(), m.right(), m.bottom()};
    // A window manager that does not announce its frame (weston's) leaves the toolkit to find
    // it in the window tree, which it at times misses when the frame comes late; the tree
    // itself says.
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (const auto frame = platform::x11WindowFrame(
                x11->connection(), static_cast<std::uint32_t>(window->winId())))
            return {frame->left, frame->top, frame->right, frame->bottom};
    return {};
}

void GadgetWindow::placeOuter(const OuterPlacement& placement) {
    placement_ = placement;
    placed_ = true;
    defaultClientWidth_ = width();
    defaultClientHeight_ = height();
    startSettling();
    applyPlacement();
    // A placement that comes while the user drags the window (its rows grew under the
    // pointer) is in force at once, and from there on the drag is the user's again.
    if (dragger_->isDragging()) {
        finishSettling();
        return;
    }
    if (isVisible()) {
        quietTicks_ = 0;
        settleClock_.start();
        settleTimer_->start();
    }
}

ScreenBox GadgetWindow::outerGeometry() const {
    const QRect outer = frameGeometry();
    return {outer.x(), outer.y(), outer.width(), outer.height()};
}

void GadgetWindow::applyPlacement() {
    const FrameExtents frame = frameExtents();
    const ScreenBox outer = outerBox(placement_, defaultClientWidth_, defaultClientHeight_,
                                     minimumHeight(), frame, screens());
    appliedFrame_ = frame;
    resize(outer.width - frame.left - frame.right, outer.height - frame.top - frame.bottom);
    move(outer.x, outer.y);
}

void GadgetWindow::watchSettling() {
    if (frameExtents() != appliedFrame_) {
        applyPlacement();
        quietTicks_ = 0;
    } else if (windowHandle() && windowHandle()->isExposed()) {
        ++quietTicks_;
    }
    if (quietTicks_ < kQuietTicksToSettle && !settleClock_.hasExpired(kLongestSettleMs))
        return;
    finishSettling();
}

void GadgetWindow::startSettling() {
    settling_ = true;
    if (gadget_)
        gadget_->settlingStarted();
}

void GadgetWindow::finishSettling() {
    settleTimer_->stop();
    settling_ = false;
    outer_ = frameGeometry();
    if (gadget_)
        gadget_->settled({outer_.x(), outer_.y(), outer_.width(), outer_.height()});
}

void GadgetWindow::noteOuterChange() {
    if (settling_) {
        quietTicks_ = 0;
        return;
    }
    if (!isVisible())
        return;
    // A frame that comes or changes after the window settled (a window manager slow to
    // frame it, a new theme) keeps the outer rectangle as it was, and is no user's doing.
    if (placed_ && !dragger_->isDragging() && frameExtents() != appliedFrame_) {
        placement_ = {outer_.x(), outer_.y(), outer_.width(), outer_.height()};
        startSettling();
        quietTicks_ = 0;
        settleClock_.start();
        settleTimer_->start();
        applyPlacement();
        return;
    }
    outer_ = frameGeometry();
}

void GadgetWindow::closeEvent(QCloseEvent* event) {
    // Closing only hides the window: the program goes on in the tray.
    event->accept();
    if (gadget_)
        gadget_->closed();
}

void GadgetWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    noteOuterChange();
    if (gadget_)
        gadget_->moved(frameGeometry().x(), frameGeometry().y());
}

void GadgetWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRows();
    noteOuterChange();
    if (gadget_)
        gadget_->resized(frameGeometry().width(), frameGeometry().height());
}

void GadgetWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!settling_)
        return;
    quietTicks_ = 0;
    settleClock_.start();
    settleTimer_->start();
}

void GadgetWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!placed_ || settling_ || event->spontaneous())
        return;
    // Unmapping and mapping again lets the window manager frame and place the window anew;
    // it comes back where it was, and nothing of that is stored.
    placement_ = {outer_.x(), outer_.y(), outer_.width(), outer_.height()};
    startSettling();
}
