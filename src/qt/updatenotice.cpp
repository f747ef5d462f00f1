/*
 * Shows a small frameless notice of a newer version, kept above other windows, at the top right of
 * the primary screen's work area, without taking the keyboard. logic_ decides the texts, the
 * timing and what clicks do; this widget lays out the notice, runs three timers and the grow and
 * shrink animations, and passes pointer and click facts to logic_. The constructor builds the
 * layout, places and fills the notice, then starts the timers. The slide-in timer fires once and
 * hands the first showing to logic_, the close timer ticks each second while logic_.countDown()
 * returns true, and the hover timer polls the pointer every 100 ms.
 */
#include "qt/updatenotice.h"

#include "qt/colors.h"
#include "qt/pictures.h"
#include "qt/scaling.h"
#include "qt/windowdrag.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>
#include <utility>

namespace {

// Design sizes at 96 dpi, each turned into screen pixels by scaleDimension; at 96 dpi the image
// cell is 60 plus 3 on each side, 66, which with a one-pixel bevel above and below fills the 68
// height.
constexpr int kDesignClientWidth = 320;
constexpr int kDesignClientHeight = 68;
constexpr int kDesignFontPixels = 11;
constexpr int kDesignLabelFontPixels = 13;
constexpr int kDesignMargin = 3;
constexpr int kDesignImageSize = 60;
constexpr int kDesignIconSize = 32;
constexpr int kDesignStripWidth = 22;
constexpr int kDesignGlyphSize = 14;
// Not scaled: the gap to the work area's edges is in screen pixels.
constexpr int kScreenGap = 5;
// The length of each grow or shrink.
constexpr int kAnimationMs = 100;

// A small close symbol, drawn at the size asked for so that it stays sharp at any resolution.
QIcon closeGlyph(int size, const QColor& color) {
    // At 14 pixels the pen is 2 wide (14 / 7) and the cross runs from 2.8 to 11.2; below 10.5
    // pixels the width stays at 1.5.
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.5, size / 7.0));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double inset = size * 0.2;
    painter.drawLine(QPointF(inset, inset), QPointF(size - inset, size - inset));
    painter.drawLine(QPointF(size - inset, inset), QPointF(inset, size - inset));
    return QIcon(picture);
}

} // namespace

// logic_ receives this widget as its view before any child exists; it is first used by
// placeAndFill at the end of the constructor.
UpdateNotice::UpdateNotice(std::string productName, std::string serverVersion,
                           std::string downloadUrl, std::string homePage,
                           const platform::Shell& shell, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      logic_(*this, shell, std::move(productName), std::move(serverVersion), std::move(downloadUrl),
             std::move(homePage)) {
    setObjectName("updateNotice");
    // A notice must never take the keyboard from what the user is typing into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(pixelFont("Tahoma", scaleDimension(kDesignFontPixels)));
    setFixedSize(scaleDimension(kDesignClientWidth), scaleDimension(kDesignClientHeight));
    const int margin = scaleDimension(kDesignMargin);

    frame_ = new QFrame(this);
    frame_->setObjectName("frame");
    frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame_->setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    auto* row = new QHBoxLayout(frame_);
    // The frame's bevel width becomes the row's margin, so the children sit inside the raised
    // panel and not over its edge.
    const int bevel = frame_->frameWidth();
    row->setContentsMargins(bevel, bevel, bevel, bevel);
    row->setSpacing(0);

    icon_ = new QLabel(frame_);
    icon_->setObjectName("icon");
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setContentsMargins(margin, margin, margin, margin);
    icon_->setFixedSize(scaleDimension(kDesignImageSize) + 2 * margin,
                        scaleDimension(kDesignImageSize) + 2 * margin);
    row->addWidget(icon_, 0, Qt::AlignTop);

    textPanel_ = new QWidget(frame_);
    textPanel_->setObjectName("textPanel");
    auto* middle = new QVBoxLayout(textPanel_);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    // The text panel takes the width the icon cell and the close strip leave: at 96 dpi 320 - 2 -
    // 66 - 22 = 230.
    row->addWidget(textPanel_, 1);

    titleLabel_ = new QLabel(textPanel_);
    titleLabel_->setObjectName("titleLabel");
    titleLabel_->setFont(pixelFont("Tahoma", scaleDimension(kDesignLabelFontPixels), true));
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setContentsMargins(margin, margin, margin, margin);
    // Texts are never read as markup: the version comes from the network.
    titleLabel_->setTextFormat(Qt::PlainText);
    middle->addWidget(titleLabel_);

    linkLabel_ = new QLabel(textPanel_);
    linkLabel_->setObjectName("linkLabel");
    QFont link = pixelFont("Tahoma", scaleDimension(kDesignLabelFontPixels));
    link.setUnderline(true);
    linkLabel_->setFont(link);
    linkLabel_->setAlignment(Qt::AlignCenter);
    linkLabel_->setWordWrap(true);
    linkLabel_->setTextFormat(Qt::PlainText);
    linkLabel_->setCursor(Qt::PointingHandCursor);
    // The link takes the height left under the title and wraps within it.
    middle->addWidget(linkLabel_, 1);

    closeStrip_ = new QWidget(frame_);
    closeStrip_->setObjectName("closeStrip");
    closeStrip_->setFixedWidth(scaleDimension(kDesignStripWidth));
    auto* strip = new QVBoxLayout(closeStrip_);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    row->addWidget(closeStrip_);

    closeButton_ = new QPushButton(closeStrip_);
    closeButton_->setObjectName("closeButton");
    closeButton_->setFixedSize(scaleDimension(kDesignStripWidth),
                               scaleDimension(kDesignStripWidth));
    // The glyph's colour is the palette's button text colour at construction.
    closeButton_->setIcon(
        closeGlyph(scaleDimension(kDesignGlyphSize), palette().color(QPalette::ButtonText)));
    closeButton_->setIconSize(
        QSize(scaleDimension(kDesignGlyphSize), scaleDimension(kDesignGlyphSize)));
    closeButton_->setCursor(Qt::PointingHandCursor);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    // No handle: the presses a button leaves alone (all but the left one) must not travel
    // on to the strip behind it and drag the notice.
    closeButton_->setAttribute(Qt::WA_NoMousePropagation);
    strip->addWidget(closeButton_);
    strip->addStretch(1);
    connect(closeButton_, &QPushButton::clicked, this, &UpdateNotice::dismiss);

    // The frame, icon, title and close strip all move the whole notice through this one dragger.
    dragger_ = new WindowDragger(this);
    for (QWidget* handle : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(icon_),
                            static_cast<QWidget*>(titleLabel_), closeStrip_})
        dragger_->wire(handle);
    // The link is no drag handle: its presses must not travel on to the panel behind it.
    // textPanel_ is covered whole by the two labels.
    linkLabel_->installEventFilter(this);

    slideInTimer_ = new QTimer(this);
    slideInTimer_->setObjectName("slideInTimer");
    // A 1 ms interval and a stop at the first tick make the first showing wait until the event
    // loop runs after construction.
    slideInTimer_->setInterval(1);
    connect(slideInTimer_, &QTimer::timeout, this, &UpdateNotice::slideIn);
    closeTimer_ = new QTimer(this);
    closeTimer_->setObjectName("closeTimer");
    // Ticks each second until logic_.countDown() returns false.
    closeTimer_->setInterval(1000);
    connect(closeTimer_, &QTimer::timeout, this, &UpdateNotice::countDownToClose);
    linkHoverTimer_ = new QTimer(this);
    linkHoverTimer_->setObjectName("linkHoverTimer");
    // The link's hover is polled rather than taken from enter and leave events.
    linkHoverTimer_->setInterval(100);
    connect(linkHoverTimer_, &QTimer::timeout, this, &UpdateNotice::trackLinkHover);

    // Placed and filled before any timer starts, so the first tick already sees the texts.
    placeAndFill();

    slideInTimer_->start();
    closeTimer_->start();
    linkHoverTimer_->start();
}

UpdateNotice::~UpdateNotice() = default;

// screenDpi() with no widget is the primary screen's, the one the notice is placed on.
int UpdateNotice::scaleDimension(int x) const {
    return ::scaleDimension(x, screenDpi());
}

const DragRule& UpdateNotice::drag() const {
    return dragger_->rule();
}

void UpdateNotice::placeAndFill() {
    const int iconSize = scaleDimension(kDesignIconSize);
    // The 32-pixel icon sits centred in the 60-pixel image cell.
    icon_->setPixmap(programIcon().pixmap(iconSize, iconSize));

    // The primary screen's work area, wherever the gadget window is: a panel along the top
    // or the right would cover a notice placed by the whole screen.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect area = primary->availableGeometry();
        // Example: on a work area 1920 wide starting at x 0, a 320-wide notice lands at x 1595
        // (1920 - 320 - 5), 5 below the area's top.
        move(area.x() + area.width() - width() - kScreenGap, area.y() + kScreenGap);
    }

    logic_.fill();
    // Checked at once, so logic_ knows before the first 100 ms tick whether the pointer is already
    // over the link.
    trackLinkHover();
}

// The title is set from the label's text, so the window title matches what is shown.
void UpdateNotice::showTexts(const std::string& title, const std::string& link) {
    titleLabel_->setText(QString::fromStdString(title));
    linkLabel_->setText(QString::fromStdString(link));
    setWindowTitle(titleLabel_->text());
}

// A one-shot: the timer is stopped at its first tick, before logic_ decides on the showing.
void UpdateNotice::slideIn() {
    slideInTimer_->stop();
    logic_.slideIn();
}

// The animation sets a one-pixel mask before show(), so the notice appears growing from its centre
// rather than whole for a frame.
void UpdateNotice::growIntoView() {
    animate(true, {});
    show();
    raise();
}

// The timer stops once logic_ reports nothing left to count and is not started again here.
void UpdateNotice::countDownToClose() {
    if (!logic_.countDown())
        closeTimer_->stop();
}

// The notice closes only after the shrink has finished.
void UpdateNotice::shrinkAway() {
    animate(false, [this] { close(); });
}

// The pointer is mapped into the link's coordinates and counts as over it when inside its
// rectangle, whatever else lies above that point.
void UpdateNotice::trackLinkHover() {
    const QPoint pointer = linkLabel_->mapFromGlobal(QCursor::pos());
    logic_.pointerOverLink(linkLabel_->rect().contains(pointer));
}

void UpdateNotice::setLinkColor(std::uint32_t color) {
    setPaletteColor(linkLabel_, QPalette::WindowText, toQColor(color));
}

void UpdateNotice::openDownload() {
    logic_.openDownload();
}

void UpdateNotice::dismiss() {
    logic_.dismiss();
}

void UpdateNotice::hideNow() {
    close();
}

// A running animation is stopped, which deletes it because it was started with DeleteWhenStopped,
// before animation_ points at the new one.
void UpdateNotice::animate(bool grow, const std::function<void()>& done) {
    if (animation_)
        animation_->stop();
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kAnimationMs);
    animation_->setStartValue(grow ? 0.0 : 1.0);
    animation_->setEndValue(grow ? 1.0 : 0.0);
    // Example: at 0.5 on a 320 by 68 notice the mask is the centred 160 by 34 rectangle at (80,
    // 17); at 0 it is 1 by 1, never empty.
    auto reveal = [this](double part) {
        const int w = std::max(1, static_cast<int>(std::lround(width() * part)));
        const int h = std::max(1, static_cast<int>(std::lround(height() * part)));
        setMask(QRegion((width() - w) / 2, (height() - h) / 2, w, h));
    };
    // The first frame's mask is set before the animation starts.
    reveal(grow ? 0.0 : 1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [reveal](const QVariant& value) { reveal(value.toDouble()); });
    // Kept so that the finished handler clears animation_ only when no newer animation has
    // replaced it meanwhile.
    QVariantAnimation* running = animation_;
    connect(animation_, &QVariantAnimation::finished, this, [this, grow, running, done] {
        if (animation_ == running)
            animation_ = nullptr;
        // After growing, the mask is removed so the whole notice shows; after shrinking, the small
        // mask stays until done closes the notice.
        if (grow)
            clearMask();
        if (done)
            done();
    });
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

// Every press, double click and release on the link is eaten, so none reaches the panel behind it;
// logic_ gets whether the button was the left one and, on release, whether the pointer was still
// inside the link.
bool UpdateNotice::linkMouse(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        logic_.pressLink(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
        return true;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        logic_.releaseLink(e->button() == Qt::LeftButton,
                           linkLabel_->rect().contains(e->position().toPoint()));
        return true;
    }
    // Moves are eaten as well, so a drag that starts on the link moves nothing.
    case QEvent::MouseMove:
        return true;
    // Any other event keeps its normal handling.
    default:
        return false;
    }
}

bool UpdateNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == linkLabel_)
        return linkMouse(event);
    return QWidget::eventFilter(watched, event);
}

void UpdateNotice::closeEvent(QCloseEvent* event) {
    // Closing hides the notice and keeps it; nothing shows it again, not even a first
    // showing that is still due.
    slideInTimer_->stop();
    logic_.noteClosed();
    // Accepted, so the notice hides; closeTimer_ and linkHoverTimer_ are not stopped here.
    event->accept();
}
