#include "qt/aboutwindow.h"

#include "qt/colors.h"
#include "qt/messagebox.h"
#include "qt/scaling.h"
#include "qt/windowdrag.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kDesignClientWidth = 446;
constexpr int kDesignClientHeight = 374;

const char* const kIconPicture = ":/volumetta/icons/volumetta.svg";
const char* const kLogoPicture = ":/volumetta/about/logo.svg";
const char* const kHiddenPicture = ":/volumetta/about/cat.svg";
const char* const kArrowPicture = ":/volumetta/about/arrow.svg";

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
    CanvasSurface(QImage& canvas, const LetterRain& rain, std::vector<QRect>& drawn)
        : painter_(&canvas), cellWidth_(rain.cellWidth()), cellHeight_(rain.cellHeight()),
          drawn_(drawn) {
        painter_.setFont(rainFont(rain));
    }

    void eraseCell(int column, int row) override {
        const QRect cell(column * cellWidth_, row * cellHeight_, cellWidth_, cellHeight_);
        painter_.fillRect(cell, Qt::black);
        drawn_.push_back(cell);
    }

    void drawLetter(int column, int row, char letter, RainColor color) override {
        const QString text(QChar::fromLatin1(letter));
        // Opaque text: the letter's own width on the black brush, as plain text output has it.
        const QRect cell(column * cellWidth_, row * cellHeight_,
                         painter_.fontMetrics().horizontalAdvance(text), cellHeight_);
        painter_.fillRect(cell, Qt::black);
        painter_.setPen(QColor(color.red, color.green, color.blue));
        painter_.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        drawn_.push_back(cell);
    }

private:
    QPainter painter_;
    int cellWidth_;
    int cellHeight_;
    std::vector<QRect>& drawn_;
};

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

// The menu that closed last, the button that opened it, and when.
struct LastPopup {
    QPointer<QPushButton> button;
    QPointer<QMenu> menu;
    ReclickGuard guard;
};

LastPopup& lastPopup() {
    static LastPopup last;
    return last;
}

} // namespace

QFont rainFont(const LetterRain& rain) {
    // Crisp letters in exactly the rain's colours, no blended edges; as high as a cell.
    QFont font = pixelFont("Tahoma", rain.cellHeight());
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void setPopupTickSource(TickSource source) {
    popupTicks() = std::move(source);
}

void popupBelowButton(QPushButton* button, QMenu* menu) {
    LastPopup& last = lastPopup();
    if (!button || last.button != button || last.menu != menu)
        last.guard.forget();
    if (!last.guard.letsOpen(tickCount())) {
        last.button = nullptr;
        last.menu = nullptr;
        return;
    }
    const QPointer<QPushButton> guardedButton(button);
    const QPointer<QMenu> guardedMenu(menu);
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    last.guard.menuClosed(tickCount());
    last.button = guardedButton;
    last.menu = guardedMenu;
}

AboutWindow::AboutWindow(const ProgramIdentity& identity, const platform::Shell& shell,
                         std::string makerHost, std::string exeFolder, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(*this, identity, shell, std::move(makerHost), std::move(exeFolder)) {
    setObjectName("aboutWindow");
    auto scale = [this](int x) { return scaleDimension(x); };
    auto place = [&](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(scale(left), scale(top), scale(width), scale(height));
    };
    auto name = [](QObject* o, const char* n) { o->setObjectName(n); };

    setFont(pixelFont("Tahoma", scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));
    setPaletteColor(this, QPalette::Window, Qt::black);
    // The paint handler covers every pixel it is asked for: the rain's cells from the
    // surface, everything else black.
    setAttribute(Qt::WA_OpaquePaintEvent);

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
    versionLabel_->setFont(pixelFont("Tahoma", scale(16)));
    setPaletteColor(versionLabel_, QPalette::WindowText, Qt::white);

    auto button = [&](const char* n, int left) {
        auto* b = new QPushButton(mainPanel_);
        name(b, n);
        place(b, left, 226, 122, 33);
        b->setFont(pixelFont("Tahoma", scale(16)));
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
    QFont link = pixelFont("MS Sans Serif", scale(11));
    link.setUnderline(true);
    homePageLink_->setFont(link);
    homePageLink_->setAutoFillBackground(true);
    setPaletteColor(homePageLink_, QPalette::Window, Qt::black);
    setPaletteColor(homePageLink_, QPalette::WindowText, QColor(0, 255, 0));
    // Tab reaches the link after the buttons, Enter or Space opens it; a click leaves the
    // focus where it was.
    homePageLink_->setFocusPolicy(Qt::TabFocus);
    setTabOrder(infoButton_, homePageLink_);
    homePageLink_->installEventFilter(this);

    infoMenu_ = new QMenu(this);
    name(infoMenu_, "infoMenu");

    rainTimer_ = new QTimer(this);
    name(rainTimer_, "rainTimer");
    rainTimer_->setInterval(AboutLogic::kRainInterval);
    slideTimer_ = new QTimer(this);
    name(slideTimer_, "slideTimer");
    slideTimer_->setInterval(AboutLogic::kSlideInterval);
    slideTimer_->setTimerType(Qt::PreciseTimer);

    // Pressing on the window or on these drags it; the bevel, the hidden panel's margins
    // and the link keep their presses to themselves.
    dragger_ = new WindowDragger(this);
    for (QWidget* w : {static_cast<QWidget*>(mainPanel_), static_cast<QWidget*>(icon_),
                       static_cast<QWidget*>(logo_), static_cast<QWidget*>(versionLabel_),
                       static_cast<QWidget*>(hiddenPicture_)})
        dragger_->wire(w);
    // Installed after the dragger, so this window sees the double clicks first and leaves
    // them to the dragger as presses.
    icon_->installEventFilter(this);
    hiddenPicture_->installEventFilter(this);
    iconBevel_->installEventFilter(this);
    hiddenPanel_->installEventFilter(this);

    connect(rainTimer_, &QTimer::timeout, this, &AboutWindow::advanceRain);
    connect(slideTimer_, &QTimer::timeout, this, &AboutWindow::slideMainPanel);
    connect(okButton_, &QPushButton::clicked, this, &AboutWindow::dismiss);
    connect(infoButton_, &QPushButton::clicked, this, &AboutWindow::openInfoMenu);

    logic_.open(frameGeometry().width(), frameGeometry().height(), screenDpi(this));
    icon_->setPixmap(QIcon(kIconPicture).pixmap(scaleDimension(32)));
    renderPictures();
    hiddenPanel_->move((width() - hiddenPanel_->width()) / 2,
                       (height() - hiddenPanel_->height()) / 2);
    okButton_->setFocus();

    centreOnScreenOf(this);
}

int AboutWindow::scaleDimension(int x) const {
    return scaled(this, x);
}

const DragRule& AboutWindow::drag() const {
    return dragger_->rule();
}

void AboutWindow::showTexts(const AboutTexts& texts) {
    setWindowTitle(QString::fromStdString(texts.title));
    versionLabel_->setText(QString::fromStdString(texts.version));
    okButton_->setText(QString::fromStdString(texts.ok));
    infoButton_->setText(QString::fromStdString(texts.info));
    homePageLink_->setText(QString::fromStdString(texts.link));
    homePageLink_->setToolTip(QString::fromStdString(texts.linkAddress));
    infoMenu_->clear();
    for (const InfoMenuItem& entry : texts.menu) {
        QAction* action = infoMenu_->addAction(QString::fromStdString(entry.text));
        const InfoItem item = entry.item;
        connect(action, &QAction::triggered, this, [this, item] { logic_.choose(item); });
        switch (item) {
        case InfoItem::Credits:
            creditsAction_ = action;
            action->setObjectName("creditsAction");
            break;
        case InfoItem::Uninstall:
            uninstallAction_ = action;
            action->setObjectName("uninstallAction");
            break;
        case InfoItem::License:
            licenseAction_ = action;
            action->setObjectName("licenseAction");
            break;
        }
    }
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
    logic_.dpiChanged(screenDpi(this));
}

void AboutWindow::fitRainToFrame(QSize outer) {
    logic_.frameKnown(outer.width(), outer.height(), width(), height());
}

void AboutWindow::runRain(bool run) {
    if (run)
        rainTimer_->start();
    else
        rainTimer_->stop();
}

void AboutWindow::runSlide(bool run) {
    if (run)
        slideTimer_->start();
    else
        slideTimer_->stop();
}

void AboutWindow::clearRain() {
    if (outCanvas_.size() != size())
        outCanvas_ = QImage(size(), QImage::Format_RGB32);
    outCanvas_.fill(Qt::black);
    rainDrawn_ = QRegion(rect());
    update();
}

void AboutWindow::stepRain() {
    std::vector<QRect> drawn;
    {
        CanvasSurface surface(outCanvas_, logic_.rain(), drawn);
        logic_.rain().step(surface);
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
    logic_.resized();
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
    logic_.closing();
}

void AboutWindow::revealHiddenPicture() {
    logic_.doubleClickIcon(true);
}

void AboutWindow::showHiddenPicture(bool shown) {
    hiddenPanel_->setVisible(shown);
}

void AboutWindow::slideMainPanel() {
    logic_.slideStep(mainPanel_->x(), width());
}

void AboutWindow::placeMainPanel(int left) {
    mainPanel_->move(left, mainPanel_->y());
}

void AboutWindow::coverHiddenPicture() {
    logic_.doubleClickPicture(true, width(), mainPanel_->width());
}

void AboutWindow::dismiss() {
    close();
}

void AboutWindow::closeOnEscape(int key) {
    if (key == Qt::Key_Escape)
        logic_.escape();
}

void AboutWindow::closeWindow() {
    close();
}

void AboutWindow::openInfoMenu() {
    popupBelowButton(infoButton_, infoMenu_);
}

void AboutWindow::openHomePage() {
    logic_.openHomePage();
}

void AboutWindow::openCredits() {
    logic_.choose(InfoItem::Credits);
}

void AboutWindow::openUninstallHelp() {
    logic_.choose(InfoItem::Uninstall);
}

void AboutWindow::showLicense() {
    logic_.choose(InfoItem::License);
}

void AboutWindow::showError(const std::string& title, const std::string& text) {
    messagebox::show({this, QString::fromStdString(title), QString::fromStdString(text),
                      QMessageBox::Critical, QMessageBox::Ok});
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;

    if ((watched == okButton_ || watched == infoButton_) && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        closeOnEscape(key);
        return key == Qt::Key_Escape;
    }
    if (watched == homePageLink_ && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        closeOnEscape(key);
        const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (press)
            openHomePage();
        return press || key == Qt::Key_Escape;
    }
    if (watched == homePageLink_ && (type == QEvent::FocusIn || type == QEvent::FocusOut))
        // A link has no look of its own for the focus: a frame in its colour marks it.
        homePageLink_->setFrameStyle(type == QEvent::FocusIn ? QFrame::Box | QFrame::Plain
                                                             : QFrame::NoFrame);
    if (watched == homePageLink_ && mouse) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton &&
            homePageLink_->rect().contains(e->position().toPoint()))
            openHomePage();
        return true;
    }
    if ((watched == iconBevel_ || watched == hiddenPanel_) && mouse)
        return true;
    if (type == QEvent::MouseButtonDblClick) {
        // Left to the dragger afterwards: the second press of a double click is a press.
        const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (watched == icon_)
            logic_.doubleClickIcon(left);
        else if (watched == hiddenPicture_)
            logic_.doubleClickPicture(left, width(), mainPanel_->width());
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window only from its controls, not wherever the focus is.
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
