#include "qt/aboutwindow.h"

#include "platform/shell.h"
#include "qt/colors.h"
#include "qt/messagebox.h"
#include "qt/windowdrag.h"
#include "textlookup/textlookup.h"
#include "ui/programidentity.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kDesignClientWidth = 446;
constexpr int kDesignClientHeight = 374;
constexpr int kRainInterval = 50;
constexpr int kSlideInterval = 5;
constexpr int kSlideStep = 5;
constexpr std::uint32_t kReclickPause = 100;

const char* const kIconPicture = ":/volumetta/icons/volumetta.svg";
const char* const kLogoPicture = ":/volumetta/about/logo.svg";
const char* const kHiddenPicture = ":/volumetta/about/cat.svg";
const char* const kArrowPicture = ":/volumetta/about/arrow.svg";

QString lookedUpText(const char* key) {
    return QString::fromStdString(lookupText(key));
}

QFont fontOf(const char* family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

QPixmap renderPicture(const char* path, QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QSvgRenderer svg{QString(path)};
    QPainter painter(&picture);
    svg.render(&painter);
    return picture;
}

// The rain's letters on the window's own surface, noting every cell it touches so that
// only those are shown from the surface at the next paint.
class CanvasSurface final : public RainSurface {
public:
    CanvasSurface(QImage& canvas, std::vector<QRect>& drawn) : painter_(&canvas), drawn_(drawn) {
        // Crisp letters in exactly the rain's colours, no blended edges.
        QFont font = fontOf("Tahoma", LetterRain::kCharHeight);
        font.setStyleStrategy(QFont::NoAntialias);
        painter_.setFont(font);
    }

    void eraseCell(int column, int row) override {
        const QRect cell(column * LetterRain::kCharWidth, row * LetterRain::kCharHeight,
                         LetterRain::kCharWidth, LetterRain::kCharHeight);
        painter_.fillRect(cell, Qt::black);
        drawn_.push_back(cell);
    }

    void drawLetter(int column, int row, char letter, RainColor color) override {
        const QString text(QChar::fromLatin1(letter));
        // Opaque text: the letter's own width on the black brush, as plain text output has it.
        const QRect cell(column * LetterRain::kCharWidth, row * LetterRain::kCharHeight,
                         painter_.fontMetrics().horizontalAdvance(text), LetterRain::kCharHeight);
        painter_.fillRect(cell, Qt::black);
        painter_.setPen(QColor(color.red, color.green, color.blue));
        painter_.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        drawn_.push_back(cell);
    }

private:
    QPainter painter_;
    std::vector<QRect>& drawn_;
};

// The licence text of the running program: beside the executable in a build folder (and on
// Windows, where it is installed there too), else where a Linux installation keeps it, in
// share/doc/volumetta under the prefix, the executable's folder's parent (/usr for
// /usr/bin). Empty when neither is a file.
QString licenseFile(const std::string& exeFolder) {
    const QDir folder(QString::fromStdString(exeFolder));
    for (const QString& path :
         {folder.filePath("license.txt"),
          QDir::cleanPath(folder.filePath("../share/doc/volumetta/license.txt"))})
        if (QFileInfo(path).isFile())
            return path;
    return {};
}

TickSource& popupTicks() {
    static TickSource source;
    return source;
}

std::uint32_t tickCount() {
    if (popupTicks())
        return popupTicks()();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

struct ReclickGuard {
    QPointer<QPushButton> button;
    QPointer<QMenu> menu;
    std::uint32_t closedAt = 0;
};

ReclickGuard& lastPopup() {
    static ReclickGuard guard;
    return guard;
}

} // namespace

void setPopupTickSource(TickSource source) {
    popupTicks() = std::move(source);
}

void popupBelowButton(QPushButton* button, QMenu* menu) {
    ReclickGuard& last = lastPopup();
    if (button && last.button == button && last.menu == menu &&
        tickCount() - last.closedAt < kReclickPause) {
        last.button = nullptr;
        last.menu = nullptr;
        return;
    }
    const QPointer<QPushButton> guardedButton(button);
    const QPointer<QMenu> guardedMenu(menu);
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    last.closedAt = tickCount();
    last.button = guardedButton;
    last.menu = guardedMenu;
}

AboutWindow::AboutWindow(const ProgramIdentity& identity, const platform::Shell& shell,
                         std::string makerHost, std::string exeFolder, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      identity_(identity), shell_(shell), makerHost_(std::move(makerHost)),
      exeFolder_(std::move(exeFolder)) {
    setObjectName("aboutWindow");
    auto scale = [this](int x) { return scaleDimension(x); };
    auto place = [&](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(scale(left), scale(top), scale(width), scale(height));
    };
    auto name = [](QObject* o, const char* n) { o->setObjectName(n); };

    setFont(fontOf("Tahoma", scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));
    setPaletteColor(this, QPalette::Window, Qt::black);
    // The paint handler covers every pixel it is asked for: the rain's cells from the
    // surface, everything else black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);

    hiddenPanel_ = new QFrame(this);
    name(hiddenPanel_, "hiddenPanel");
    hiddenPanel_->resize(scale(324), scale(220));
    hiddenPanel_->setAutoFillBackground(true);
    setPaletteColor(hiddenPanel_, QPalette::Window, Qt::black);
    hiddenPanel_->hide();
    hiddenPicture_ = new QLabel(hiddenPanel_);
    name(hiddenPicture_, "hiddenPicture");
    hiddenPicture_->setGeometry(scale(2), scale(3), hiddenPanel_->width() - 2 * scale(2),
                                hiddenPanel_->height() - 2 * scale(3));
    hiddenPicture_->setScaledContents(true);

    // Created after the hidden panel, so it lies above it.
    mainPanel_ = new QFrame(this);
    name(mainPanel_, "mainPanel");
    place(mainPanel_, 48, 42, 350, 291);
    mainPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    mainPanel_->setLineWidth(1);
    mainPanel_->setAutoFillBackground(true);
    setPaletteColor(mainPanel_, QPalette::Window, Qt::black);
    setPaletteColor(mainPanel_, QPalette::WindowText, Qt::white);

    logo_ = new QLabel(mainPanel_);
    name(logo_, "logo");
    place(logo_, 3, 4, 344, 105);
    logo_->setScaledContents(true);

    iconBevel_ = new QFrame(mainPanel_);
    name(iconBevel_, "iconBevel");
    place(iconBevel_, 9, 122, 34, 34);
    iconBevel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    iconBevel_->setLineWidth(1);

    icon_ = new QLabel(mainPanel_);
    name(icon_, "icon");
    place(icon_, 10, 123, 32, 32);
    icon_->setAlignment(Qt::AlignCenter);

    versionLabel_ = new QLabel(mainPanel_);
    name(versionLabel_, "versionLabel");
    place(versionLabel_, 49, 122, 290, 40);
    versionLabel_->setWordWrap(true);
    versionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    versionLabel_->setFont(fontOf("Tahoma", scale(16)));
    setPaletteColor(versionLabel_, QPalette::WindowText, Qt::white);

    auto button = [&](const char* n, int left) {
        auto* b = new QPushButton(mainPanel_);
        name(b, n);
        place(b, left, 226, 122, 33);
        b->setFont(fontOf("Tahoma", scale(16)));
        setPaletteColor(b, QPalette::ButtonText, Qt::white);
        setPaletteColor(b, QPalette::Button, QColor(40, 40, 40));
        // No handle: the presses a button leaves alone (all but the left one) must not
        // travel on to the panel behind it and drag the window.
        b->setAttribute(Qt::WA_NoMousePropagation);
        b->installEventFilter(this);
        return b;
    };
    okButton_ = button("okButton", 49);
    infoButton_ = button("infoButton", 177);
    // Right to left puts the button's picture after its caption.
    infoButton_->setLayoutDirection(Qt::RightToLeft);
    infoButton_->setIcon(QIcon(kArrowPicture));
    infoButton_->setIconSize(QSize(scale(16), scale(16)));
    setTabOrder(okButton_, infoButton_);

    homePageLink_ = new QLabel(mainPanel_);
    name(homePageLink_, "homePageLink");
    place(homePageLink_, 4, 274, 342, 13);
    homePageLink_->setAlignment(Qt::AlignCenter);
    homePageLink_->setCursor(Qt::PointingHandCursor);
    QFont link = fontOf("MS Sans Serif", scale(11));
    link.setUnderline(true);
    homePageLink_->setFont(link);
    homePageLink_->setAutoFillBackground(true);
    setPaletteColor(homePageLink_, QPalette::Window, Qt::black);
    setPaletteColor(homePageLink_, QPalette::WindowText, QColor(0, 255, 0));
    homePageLink_->setText(QString::fromStdString(makerHost_));
    homePageLink_->setToolTip(QString::fromStdString("http://" + makerHost_ + "/"));
    homePageLink_->installEventFilter(this);

    infoMenu_ = new QMenu(this);
    name(infoMenu_, "infoMenu");
    creditsAction_ = infoMenu_->addAction(QString());
    name(creditsAction_, "creditsAction");
    uninstallAction_ = infoMenu_->addAction(QString());
    name(uninstallAction_, "uninstallAction");
    licenseAction_ = infoMenu_->addAction(QString());
    name(licenseAction_, "licenseAction");

    rainTimer_ = new QTimer(this);
    name(rainTimer_, "rainTimer");
    rainTimer_->setInterval(kRainInterval);
    slideTimer_ = new QTimer(this);
    name(slideTimer_, "slideTimer");
    slideTimer_->setInterval(kSlideInterval);
    slideTimer_->setTimerType(Qt::PreciseTimer);

    // Pressing on the window or on these drags it; the bevel, the hidden panel's margins
    // and the link keep their presses to themselves.
    for (QWidget* w : {static_cast<QWidget*>(mainPanel_), static_cast<QWidget*>(icon_),
                       static_cast<QWidget*>(logo_), static_cast<QWidget*>(versionLabel_),
                       static_cast<QWidget*>(hiddenPicture_)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    iconBevel_->installEventFilter(this);
    hiddenPanel_->installEventFilter(this);

    connect(rainTimer_, &QTimer::timeout, this, &AboutWindow::advanceRain);
    connect(slideTimer_, &QTimer::timeout, this, &AboutWindow::slideMainPanel);
    connect(okButton_, &QPushButton::clicked, this, &AboutWindow::dismiss);
    connect(infoButton_, &QPushButton::clicked, this, &AboutWindow::openInfoMenu);
    connect(creditsAction_, &QAction::triggered, this, &AboutWindow::openCredits);
    connect(uninstallAction_, &QAction::triggered, this, &AboutWindow::openUninstallHelp);
    connect(licenseAction_, &QAction::triggered, this, &AboutWindow::showLicense);

    fillTexts();

    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

int AboutWindow::scaleDimension(int x) const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int dpi = s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : 96;
    return ::scaleDimension(x, dpi);
}

void AboutWindow::fillTexts() {
    rain_.setLetters("omb");
    startRain();
    setWindowTitle(lookedUpText("About %s")
                       .replace(QString("%s"), QString::fromStdString(identity_.productName)));
    icon_->setPixmap(QIcon(kIconPicture).pixmap(scaleDimension(32)));
    versionLabel_->setText(
        QString::fromStdString(identity_.productName + " " + identity_.appVersion));
    okButton_->setText(lookedUpText("OK"));
    infoButton_->setText(lookedUpText("Info"));
    creditsAction_->setText(lookedUpText("Acknowledgements..."));
    uninstallAction_->setText(lookedUpText("How to uninstall..."));
    licenseAction_->setText(lookedUpText("License..."));
    renderPictures();
    hiddenPanel_->move((width() - hiddenPanel_->width()) / 2,
                       (height() - hiddenPanel_->height()) / 2);
    okButton_->setFocus();
}

void AboutWindow::renderPictures() {
    logo_->clear();
    logo_->setPixmap(renderPicture(kLogoPicture, {scaleDimension(344), scaleDimension(105)}));
    hiddenPicture_->clear();
    hiddenPicture_->setPixmap(
        renderPicture(kHiddenPicture, {scaleDimension(320), scaleDimension(214)}));
}

void AboutWindow::followScreenDpi() {
    renderPictures();
}

void AboutWindow::startRain() {
    clearCanvas();
    // Before the window is first shown it has no frame yet: its outer size is its client
    // size until fitRainToFrame learns the frame.
    const QSize outer = frameGeometry().size();
    rain_.start(outer.width(), outer.height());
    rainTimer_->start(kRainInterval);
}

void AboutWindow::fitRainToFrame(QSize outer) {
    if (rainFramed_ || outer == size())
        return;
    rainFramed_ = true;
    clearCanvas();
    rain_.start(outer.width(), outer.height());
}

void AboutWindow::reseedRain() {
    clearCanvas();
    rain_.reseed();
}

void AboutWindow::clearCanvas() {
    if (outCanvas_.size() != size())
        outCanvas_ = QImage(size(), QImage::Format_RGB32);
    outCanvas_.fill(Qt::black);
    rainDrawn_ = QRegion(rect());
    update();
}

void AboutWindow::stepRain() {
    std::vector<QRect> drawn;
    {
        CanvasSurface surface(outCanvas_, drawn);
        rain_.step(surface);
    }
    if (drawn.empty())
        return;
    // Every cell lies on the rows of the letter grid, so sorting and joining the cells of
    // each row gives the banded form that QRegion takes at once; adding them one by one
    // would cost far more on a wide window.
    std::sort(drawn.begin(), drawn.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    std::vector<QRect> bands;
    for (const QRect& cell : drawn) {
        if (!bands.empty() && bands.back().top() == cell.top() &&
            cell.left() <= bands.back().right() + 1)
            bands.back().setRight(std::max(bands.back().right(), cell.right()));
        else
            bands.push_back(cell);
    }
    QRegion region;
    region.setRects(bands.data(), static_cast<int>(bands.size()));
    rainDrawn_ += region;
    update(region);
}

void AboutWindow::advanceRain() {
    // The frame comes some ticks after the window is shown, whenever the window manager
    // gets to it; asking at each tick until it is there costs next to nothing.
    fitRainToFrame(frameGeometry().size());
    stepRain();
}

void AboutWindow::fitRainToSize() {
    reseedRain();
}

void AboutWindow::paintRain(const QRegion& region) {
    // A repaint shows the black background: letters it reaches are wiped from the surface
    // too, and come back only when the rain draws them again.
    const QRegion wiped = region - rainDrawn_;
    if (!wiped.isEmpty()) {
        QPainter canvas(&outCanvas_);
        for (const QRect& r : wiped)
            canvas.fillRect(r, Qt::black);
    }
    rainDrawn_ = QRegion();
    QPainter painter(this);
    painter.setClipRegion(region);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, outCanvas_);
}

void AboutWindow::stopAnimations() {
    rainTimer_->stop();
    slideTimer_->stop();
}

void AboutWindow::handleMousePress(QWidget* sender, Qt::MouseButton Button, QPoint local) {
    windowdrag::press(drag_, sender, Button, local);
}

void AboutWindow::handleMouseMove(QWidget* sender, QPoint local) {
    windowdrag::follow(drag_, this, sender, local);
}

void AboutWindow::handleMouseRelease(QWidget*, Qt::MouseButton, QPoint) {
    drag_.release();
}

void AboutWindow::revealHiddenPicture() {
    if (slideTimer_->isActive())
        return;
    hiddenPanel_->show();
    slideTimer_->start();
}

void AboutWindow::slideMainPanel() {
    mainPanel_->move(mainPanel_->x() + kSlideStep, mainPanel_->y());
    if (width() < mainPanel_->x())
        slideTimer_->stop();
}

void AboutWindow::coverHiddenPicture() {
    if (slideTimer_->isActive())
        return;
    hiddenPanel_->hide();
    mainPanel_->move((width() - mainPanel_->width()) / 2, mainPanel_->y());
}

void AboutWindow::dismiss() {
    close();
}

void AboutWindow::closeOnEscape(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void AboutWindow::openInfoMenu() {
    popupBelowButton(infoButton_, infoMenu_);
}

void AboutWindow::openPage(const std::string& address) const {
    // A page the desktop cannot open is not the about window's business.
    try {
        shell_.open(address);
    } catch (...) {
    }
}

void AboutWindow::openHomePage() {
    openPage("http://" + makerHost_ + "/");
}

void AboutWindow::openCredits() {
    openPage("https://" + makerHost_ + "/blog/credits-and-acknowledgements/");
}

void AboutWindow::openUninstallHelp() {
    openPage("http://" + makerHost_ + "/blog/how-to-uninstall-ombrane-software/");
}

void AboutWindow::showLicense() {
    if (const QString path = licenseFile(exeFolder_); !path.isEmpty()) {
        // The desktop's viewer for text files stands in for notepad.
        openPage(path.toStdString());
        return;
    }
    messagebox::show({this, lookedUpText("License"), lookedUpText("File not found!"),
                      QMessageBox::Critical, QMessageBox::Ok});
}

bool AboutWindow::routeMouse(QWidget* sender, QEvent* event) {
    return windowdrag::route(this, sender, event);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;

    if ((watched == okButton_ || watched == infoButton_) && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == okButton_)
            closeOnEscape(key);
        else
            closeOnEscape(key);
        return key == Qt::Key_Escape;
    }
    if (watched == homePageLink_ && mouse) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton &&
            homePageLink_->rect().contains(e->position().toPoint()))
            openHomePage();
        return true;
    }
    if ((watched == iconBevel_ || watched == hiddenPanel_) && mouse)
        return true;

    if (type == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == icon_)
            revealHiddenPicture();
        else if (watched == hiddenPicture_)
            coverHiddenPicture();
    }
    const bool wired = watched == mainPanel_ || watched == icon_ || watched == logo_ ||
                       watched == versionLabel_ || watched == hiddenPicture_;
    if (wired && mouse && routeMouse(static_cast<QWidget*>(watched), event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    routeMouse(this, event);
}

void AboutWindow::mouseMoveEvent(QMouseEvent* event) {
    routeMouse(this, event);
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    routeMouse(this, event);
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window only from its buttons, not wherever the focus is.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    stopAnimations();
    QDialog::closeEvent(event);
}

void AboutWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitRainToSize();
}

void AboutWindow::paintEvent(QPaintEvent* event) {
    paintRain(event->region());
}

void AboutWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!screenWatched_ && windowHandle()) {
        connect(windowHandle(), &QWindow::screenChanged, this, &AboutWindow::followScreenDpi);
        screenWatched_ = true;
    }
}
