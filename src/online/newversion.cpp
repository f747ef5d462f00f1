/*
 * Builds and runs the update notice. The constructor lays out a raised panel holding the program
 * icon, a bold heading, an underlined link line and a close-button strip, then starts three
 * timers. TimerStart shows the window on its first tick with a centre-out reveal. TimerClose
 * counts down once a second and, when CloseCountdown reaches zero, hides the window with the
 * reverse animation. TimerLink recolours the link while the pointer is over it. The event filter
 * hands mouse events from the panels to the shared drag helpers so the borderless window can be
 * moved, while presses on the link are kept for Label2Click.
 */
#include "online/newversion.h"

#include "app/gadgetwindow.h"
#include "app/windowdrag.h"
#include "online/check.h"
#include "platform/shell.h"
#include "settings/settingvalues.h"
#include "textlookup/textlookup.h"
#include "tray/pictures.h"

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

namespace {

// Sizes in design pixels at 96 dpi; each goes through ScaleDimension before use, except kScreenGap
// and kAnimationMs, which are used as they stand.
constexpr int kDesignClientWidth = 320;
constexpr int kDesignClientHeight = 68;
constexpr int kDesignFontPixels = 11;
constexpr int kDesignLabelFontPixels = 13;
constexpr int kDesignMargin = 3;
constexpr int kDesignImageSize = 60;
constexpr int kDesignIconSize = 32;
constexpr int kDesignStripWidth = 22;
constexpr int kDesignGlyphSize = 14;
constexpr int kScreenGap = 5;
constexpr int kAnimationMs = 100;
constexpr std::uint32_t clMenuHighlight = 0xFF00001D;

// A small close symbol, drawn at the size asked for so that it stays sharp at any resolution.
QIcon closeGlyph(int size, const QColor& color) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen width grows with the glyph, a seventh of its side, but is never thinner than 1.5
    // pixels; at the 14-pixel design size it is 2 pixels.
    QPen pen(color, std::max(1.5, size / 7.0));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Both strokes run between points inset by a fifth of the side, so the round caps stay inside
    // the picture; at 14 pixels the cross spans 2.8 to 11.2.
    const double inset = size * 0.2;
    painter.drawLine(QPointF(inset, inset), QPointF(size - inset, size - inset));
    painter.drawLine(QPointF(size - inset, inset), QPointF(inset, size - inset));
    return QIcon(picture);
}

QFont tahoma(int pixels) {
    QFont font("Tahoma");
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TNewVer::TNewVer(std::string productName, std::string serverVersion, std::string downloadURL,
                 std::string homePage, const platform::Shell& shell, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      productName_(std::move(productName)), serverVersion_(std::move(serverVersion)),
      downloadURL_(std::move(downloadURL)), homePage_(std::move(homePage)), shell_(shell) {
    setObjectName("NewVer");
    // A notice must never take the keyboard from what the user is typing into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    // Set before the children are made, so they inherit the scaled Tahoma; the two labels replace
    // it with their own larger fonts.
    setFont(tahoma(ScaleDimension(kDesignFontPixels)));
    setFixedSize(ScaleDimension(kDesignClientWidth), ScaleDimension(kDesignClientHeight));
    const int margin = ScaleDimension(kDesignMargin);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
    auto* row = new QHBoxLayout(Panel1);
    const int bevel = Panel1->frameWidth();
    // The inner margins equal the panel's frame width, so the row sits just inside the raised
    // bevel instead of over it.
    row->setContentsMargins(bevel, bevel, bevel, bevel);
    row->setSpacing(0);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setContentsMargins(margin, margin, margin, margin);
    // Fixed to the scaled image size plus a margin on each side; FormCreate puts the smaller icon
    // in it, centred.
    Image1->setFixedSize(ScaleDimension(kDesignImageSize) + 2 * margin,
                         ScaleDimension(kDesignImageSize) + 2 * margin);
    row->addWidget(Image1, 0, Qt::AlignTop);

    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName("Panel2");
    auto* middle = new QVBoxLayout(Panel2);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    // Stretch 1 gives the text column all the width left after the image and the close strip.
    row->addWidget(Panel2, 1);

    Label1 = new QLabel(Panel2);
    Label1->setObjectName("Label1");
    QFont title = tahoma(ScaleDimension(kDesignLabelFontPixels));
    title.setBold(true);
    Label1->setFont(title);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setContentsMargins(margin, margin, margin, margin);
    // Texts are never read as markup: the version comes from the network.
    Label1->setTextFormat(Qt::PlainText);
    middle->addWidget(Label1);

    Label2 = new QLabel(Panel2);
    Label2->setObjectName("Label2");
    QFont link = tahoma(ScaleDimension(kDesignLabelFontPixels));
    link.setUnderline(true);
    Label2->setFont(link);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setCursor(Qt::PointingHandCursor);
    // The link takes the stretch, so it fills the height under the heading and wraps within it.
    middle->addWidget(Label2, 1);

    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName("Panel3");
    Panel3->setFixedWidth(ScaleDimension(kDesignStripWidth));
    auto* strip = new QVBoxLayout(Panel3);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    row->addWidget(Panel3);

    Button1 = new QPushButton(Panel3);
    Button1->setObjectName("Button1");
    // The button is square and as wide as the strip; the stretch added below it keeps it at the
    // top corner.
    Button1->setFixedSize(ScaleDimension(kDesignStripWidth), ScaleDimension(kDesignStripWidth));
    Button1->setIcon(
        closeGlyph(ScaleDimension(kDesignGlyphSize), palette().color(QPalette::ButtonText)));
    Button1->setIconSize(QSize(ScaleDimension(kDesignGlyphSize), ScaleDimension(kDesignGlyphSize)));
    Button1->setCursor(Qt::PointingHandCursor);
    // NoFocus keeps a click on the button from taking keyboard focus, in line with the window
    // accepting none.
    Button1->setFocusPolicy(Qt::NoFocus);
    strip->addWidget(Button1);
    strip->addStretch(1);
    connect(Button1, &QPushButton::clicked, this, &TNewVer::Button1Click);

    // These widgets act as drag handles: tracking sends move events without a button held, and the
    // filter hands their mouse events to routeMouse.
    for (QWidget* handle : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Image1),
                            static_cast<QWidget*>(Label1), Panel3}) {
        handle->setMouseTracking(true);
        handle->installEventFilter(this);
    }
    // The link is no drag handle: its presses must not travel on to the panel behind it.
    // Panel2 is covered whole by the two labels.
    Label2->installEventFilter(this);

    TimerStart = new QTimer(this);
    TimerStart->setObjectName("TimerStart");
    // A 1 ms interval lets the window be shown from the event loop once construction and
    // FormCreate are done, not inside the constructor.
    TimerStart->setInterval(1);
    connect(TimerStart, &QTimer::timeout, this, &TNewVer::TimerStartTimer);
    TimerClose = new QTimer(this);
    TimerClose->setObjectName("TimerClose");
    // One tick a second; with CloseCountdown starting at 11, the hide animation begins about
    // eleven seconds after construction.
    TimerClose->setInterval(1000);
    connect(TimerClose, &QTimer::timeout, this, &TNewVer::TimerCloseTimer);
    TimerLink = new QTimer(this);
    TimerLink->setObjectName("TimerLink");
    // Polls the pointer ten times a second, so the link colour follows the cursor whether or not
    // the label gets move events.
    TimerLink->setInterval(100);
    connect(TimerLink, &QTimer::timeout, this, &TNewVer::TimerLinkTimer);

    // FormCreate runs before the timers start, so the position and texts are set before the first
    // tick can show the window.
    FormCreate();

    TimerStart->start();
    TimerClose->start();
    TimerLink->start();
}

TNewVer::~TNewVer() = default;

int TNewVer::ScaleDimension(int x) const {
    const QScreen* s = QGuiApplication::primaryScreen();
    // Uses the primary screen's logical vertical dpi, rounded, or 96 when there is no screen; the
    // conversion itself is left to the free ScaleDimension.
    const int dpi = s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : 96;
    return ::ScaleDimension(x, dpi);
}

void TNewVer::FormCreate() {
    const int iconSize = ScaleDimension(kDesignIconSize);
    Image1->setPixmap(ProgramIcon().pixmap(iconSize, iconSize));

    // The primary screen, wherever the gadget window is.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect screen = primary->geometry();
        // geometry() is the whole screen, so the gap is measured from the screen edge, not the
        // work area; on a 1920-pixel-wide screen a 320-pixel window lands at x = 1920 - 320 - 5 =
        // 1595.
        move(screen.x() + screen.width() - width() - kScreenGap, screen.y() + kScreenGap);
    }

    Label1->setText(QString::fromStdString(LookupText("UPDATE AVAILABLE")));
    // The translated prefix, the product name and the published version are joined with single
    // spaces.
    Label2->setText(QString::fromStdString(LookupText("Click to download") + " " + productName_ +
                                           " " + serverVersion_));
    setWindowTitle(Label1->text());
    // Colours the link once now, so it is right before TimerLink's first tick.
    TimerLinkTimer();
}

void TNewVer::FormClose() {}

void TNewVer::FormShow() {}

void TNewVer::TimerStartTimer() {
    // Stopped first so the start runs once; closeEvent also stops it, so a notice closed early is
    // never shown.
    TimerStart->stop();
    Animate(true, {});
    show();
    raise();
}

void TNewVer::TimerCloseTimer() {
    --CloseCountdown;
    if (CloseCountdown != 0)
        return;
    TimerClose->stop();
    // Closed earlier by the user: the last step has nothing left to hide.
    if (!isVisible())
        return;
    // The window is closed only from the finished handler, after the shrink has played.
    Animate(false, [this] { close(); });
}

void TNewVer::TimerLinkTimer() {
    // The global cursor position is mapped into Label2 and tested against its rectangle: inside
    // gets clMenuHighlight, outside clWindowText.
    const QPoint pointer = Label2->mapFromGlobal(QCursor::pos());
    const bool inside = Label2->rect().contains(pointer);
    QPalette colours = Label2->palette();
    colours.setColor(QPalette::WindowText, ColorToQColor(inside ? clMenuHighlight : clWindowText));
    Label2->setPalette(colours);
}

void TNewVer::Label2Click() {
    try {
        // An empty address from DownloadAddress opens nothing.
        if (const std::string address = DownloadAddress(downloadURL_, homePage_); !address.empty())
            shell_.open(address);
    } catch (...) {
        // A page that cannot be opened is not worth a message; the notice closes all the same.
    }
    close();
}

void TNewVer::Button1Click() {
    close();
}

void TNewVer::Animate(bool grow, std::function<void()> done) {
    // Any running animation is stopped first; since it was started with DeleteWhenStopped, this
    // also deletes it. The new one starts from the empty or full size, not from where the old one
    // stood.
    if (animation_)
        animation_->stop();
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kAnimationMs);
    animation_->setStartValue(grow ? 0.0 : 1.0);
    animation_->setEndValue(grow ? 1.0 : 0.0);
    auto reveal = [this](double part) {
        // The mask is a centred rectangle scaled by the animation value, at least 1 by 1; at 0.5
        // on a 320 by 68 window it is 160 by 34 at (80, 17).
        const int w = std::max(1, static_cast<int>(std::lround(width() * part)));
        const int h = std::max(1, static_cast<int>(std::lround(height() * part)));
        setMask(QRegion((width() - w) / 2, (height() - h) / 2, w, h));
    };
    reveal(grow ? 0.0 : 1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [reveal](const QVariant& value) { reveal(value.toDouble()); });
    // Captured so the finished handler clears animation_ only if no newer animation has replaced
    // this one.
    QVariantAnimation* running = animation_;
    connect(animation_, &QVariantAnimation::finished, this, [this, grow, running, done] {
        if (animation_ == running)
            animation_ = nullptr;
        // After growing, the mask is removed so the whole window shows; after shrinking it stays
        // at its smallest until done closes the window.
        if (grow)
            clearMask();
        if (done)
            done();
    });
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void TNewVer::FormMouseDown(QWidget* Sender, Qt::MouseButton Button, QPoint local) {
    windowdrag::Press(drag_, Sender, Button, local);
}

void TNewVer::FormMouseMove(QWidget* Sender, QPoint local) {
    windowdrag::Move(drag_, this, Sender, local);
}

void TNewVer::FormMouseUp(QWidget*, Qt::MouseButton, QPoint) {
    // Releasing any button ends the drag held in drag_.
    drag_.release();
}

bool TNewVer::routeMouse(QWidget* sender, QEvent* event) {
    return windowdrag::Route(this, sender, event);
}

bool TNewVer::linkMouse(QEvent* event) {
    // Every press, double click, release and move on the link is consumed, so none reaches a drag
    // handle behind it; other event types return false and are delivered as usual.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press with another button clears the flag, so a right press followed by a left release
        // is no click.
        linkPressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return true;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // A click needs a left press and a left release that lands inside the label.
        const bool click = linkPressed_ && e->button() == Qt::LeftButton &&
                           Label2->rect().contains(e->position().toPoint());
        linkPressed_ = false;
        if (click)
            Label2Click();
        return true;
    }
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

bool TNewVer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label2)
        return linkMouse(event);
    // Other watched widgets are offered to the drag router; what it does not take goes to the base
    // filter.
    if (auto* w = qobject_cast<QWidget*>(watched); w && routeMouse(w, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TNewVer::mousePressEvent(QMouseEvent* event) {
    // Presses on the window itself, outside the filtered children, go to the same router with the
    // window as sender.
    routeMouse(this, event);
}
void TNewVer::mouseMoveEvent(QMouseEvent* event) {
    routeMouse(this, event);
}
void TNewVer::mouseReleaseEvent(QMouseEvent* event) {
    routeMouse(this, event);
}

void TNewVer::closeEvent(QCloseEvent* event) {
    // Closing hides the notice and keeps it; nothing shows it again, not even a first
    // showing that is still due.
    TimerStart->stop();
    // This constructor does not set WA_DeleteOnClose, so accepting only hides the widget.
    // TimerClose keeps ticking, and at zero TimerCloseTimer sees the hidden window and stops
    // without animating.
    event->accept();
    FormClose();
}

void TNewVer::showEvent(QShowEvent* event) {
    // Base handling first, then the FormShow hook, which like FormClose is empty here.
    QWidget::showEvent(event);
    FormShow();
}
