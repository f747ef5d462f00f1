/*
 * Builds the about dialog's widgets by hand, at design coordinates scaled to the screen's dpi,
 * then connects its timers, buttons, menu actions and event filters to the handler methods. A 50
 * ms timer steps a LetterRain, which draws through CanvasSurface onto the off-screen image
 * outCanvas_. The cells it draws collect in rainDrawn_, and the next paint shows only those cells
 * from the image and wipes everything else it reaches to black. Mouse events on the window and on
 * several child widgets go to windowdrag so the window can be dragged. A 5 ms timer slides the
 * central panel to the right to reveal a hidden picture, and PopupBelowButton uses one
 * process-wide guard so that the click which closes a menu does not reopen it.
 */
#include "about/about.h"

#include "app/appstate.h"
#include "app/gadgetwindow.h"
#include "app/messagebox.h"
#include "app/windowdrag.h"
#include "platform/shell.h"
#include "textlookup/textlookup.h"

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

// The client size in design pixels at 96 dpi; the constructor passes both values through
// ScaleDimension.
constexpr int kDesignClientWidth = 446;
constexpr int kDesignClientHeight = 374;
// Milliseconds between rain steps, between slide steps, and pixels the panel moves per slide step.
constexpr int kRainInterval = 50;
constexpr int kSlideInterval = 5;
constexpr int kSlideStep = 5;
// Milliseconds after a menu closes during which a click on its button counts as the click that
// closed it.
constexpr std::uint32_t kReclickPause = 100;

const char* const kIconPicture = ":/volumetta/icons/volumetta.svg";
const char* const kLogoPicture = ":/volumetta/about/logo.svg";
const char* const kHiddenPicture = ":/volumetta/about/cat.svg";
const char* const kArrowPicture = ":/volumetta/about/arrow.svg";

// Converts the looked-up translation of `key` into a QString.
QString Text(const char* key) {
    return QString::fromStdString(LookupText(key));
}

QFont FontOf(const char* family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Renders the whole SVG scaled into a transparent pixmap of exactly `size`, so pictures stay sharp
// at any dpi instead of being stretched bitmaps.
QPixmap RenderPicture(const char* path, QSize size) {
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
    // The painter stays open on the canvas for the surface's whole lifetime, so StepMatrix keeps
    // the surface in a short scope. `drawn` belongs to the caller and collects every touched cell.
    CanvasSurface(QImage& canvas, std::vector<QRect>& drawn) : painter_(&canvas), drawn_(drawn) {
        // Crisp letters in exactly the rain's colours, no blended edges.
        QFont font = FontOf("Tahoma", LetterRain::charHeight);
        font.setStyleStrategy(QFont::NoAntialias);
        painter_.setFont(font);
    }

    // Cell (column, row) covers x from column × charWidth and y from row × charHeight, one grid
    // cell in size.
    void eraseCell(int column, int row) override {
        const QRect cell(column * LetterRain::charWidth, row * LetterRain::charHeight,
                         LetterRain::charWidth, LetterRain::charHeight);
        painter_.fillRect(cell, Qt::black);
        drawn_.push_back(cell);
    }

    // The cell takes the letter's measured advance rather than charWidth, so a wide letter may
    // reach past its column; TextDontClip lets the glyph overhang in the same way.
    void drawLetter(int column, int row, char letter, RainColor color) override {
        const QString text(QChar::fromLatin1(letter));
        // Opaque text: the letter's own width on the black brush, as plain text output has it.
        const QRect cell(column * LetterRain::charWidth, row * LetterRain::charHeight,
                         painter_.fontMetrics().horizontalAdvance(text), LetterRain::charHeight);
        painter_.fillRect(cell, Qt::black);
        painter_.setPen(QColor(color.red, color.green, color.blue));
        painter_.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        drawn_.push_back(cell);
    }

private:
    QPainter painter_;
    std::vector<QRect>& drawn_;
};

// Function-local static that holds the test's tick source; it is empty until setPopupTickSource
// sets it.
TickSource& PopupTicks() {
    static TickSource source;
    return source;
}

// Uses the test source when one is set. Otherwise it truncates steady-clock milliseconds to 32
// bits, so the count wraps; unsigned subtraction still yields the elapsed time, e.g. closed at
// 4294967290 and now 20 gives 26.
std::uint32_t TickCount() {
    if (PopupTicks())
        return PopupTicks()();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// QPointer fields read null once their widget is destroyed, and a null field never equals the
// non-null Button that PopupBelowButton checks.
struct ReclickGuard {
    QPointer<QPushButton> button;
    QPointer<QMenu> menu;
    std::uint32_t closedAt = 0;
};

// One guard is shared by every dialog and menu in the process.
ReclickGuard& LastPopup() {
    static ReclickGuard guard;
    return guard;
}

} // namespace

void setPopupTickSource(TickSource source) {
    PopupTicks() = std::move(source);
}

// A click on the same button and menu within kReclickPause of that menu closing disarms the guard
// and opens nothing. The next click then opens the menu normally.
void PopupBelowButton(QPushButton* Button, QMenu* Menu) {
    ReclickGuard& last = LastPopup();
    if (Button && last.button == Button && last.menu == Menu &&
        TickCount() - last.closedAt < kReclickPause) {
        last.button = nullptr;
        last.menu = nullptr;
        return;
    }
    // exec runs a nested event loop in which either widget could be destroyed; these guarded
    // pointers then record null instead of a dangling address.
    const QPointer<QPushButton> button(Button);
    const QPointer<QMenu> menu(Menu);
    // Places the menu's top-left at the button's bottom-left, in global coordinates, and blocks
    // until the menu closes.
    Menu->exec(Button->mapToGlobal(QPoint(0, Button->height())));
    // The closing time is taken only after exec returns, which is the moment the menu went away.
    last.closedAt = TickCount();
    last.button = button;
    last.menu = menu;
}

// Every geometry is a design value passed through scale. Creation order sets stacking, so later
// siblings lie above earlier ones. FormCreate fills in the texts and pictures once all widgets
// exist.
TAboutBox::TAboutBox(const AppState& state, const platform::Shell& shell, std::string makerHost,
                     std::string exeFolder, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), shell_(shell), makerHost_(std::move(makerHost)),
      exeFolder_(std::move(exeFolder)) {
    setObjectName("AboutBox");
    auto scale = [this](int x) { return ScaleDimension(x); };
    auto place = [&](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(scale(left), scale(top), scale(width), scale(height));
    };
    auto name = [](QObject* o, const char* n) { o->setObjectName(n); };

    setFont(FontOf("Tahoma", scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));
    SetPaletteColor(this, QPalette::Window, Qt::black);
    // The paint handler covers every pixel it is asked for: the rain's cells from the
    // surface, everything else black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Delivers move events even without a pressed button, which the drag routing receives.
    setMouseTracking(true);

    // Only sized here; FormCreate centres it once the window has its final size.
    PanelEgg = new QFrame(this);
    name(PanelEgg, "PanelEgg");
    PanelEgg->resize(scale(324), scale(220));
    PanelEgg->setAutoFillBackground(true);
    SetPaletteColor(PanelEgg, QPalette::Window, Qt::black);
    PanelEgg->hide();
    ImageEgg = new QLabel(PanelEgg);
    name(ImageEgg, "ImageEgg");
    // Insets the picture by 2 design pixels on the left and right and 3 on the top and bottom.
    // With a 324 × 220 panel that leaves 320 × 214, the size HighDPIImageYukle renders the hidden
    // picture at.
    ImageEgg->setGeometry(scale(2), scale(3), PanelEgg->width() - 2 * scale(2),
                          PanelEgg->height() - 2 * scale(3));
    ImageEgg->setScaledContents(true);

    // Created after the hidden panel, so it lies above it.
    Panel1 = new QFrame(this);
    name(Panel1, "Panel1");
    place(Panel1, 48, 42, 350, 291);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    SetPaletteColor(Panel1, QPalette::Window, Qt::black);
    SetPaletteColor(Panel1, QPalette::WindowText, Qt::white);

    Image2 = new QLabel(Panel1);
    name(Image2, "Image2");
    place(Image2, 3, 4, 344, 105);
    Image2->setScaledContents(true);

    Bevel1 = new QFrame(Panel1);
    name(Bevel1, "Bevel1");
    place(Bevel1, 9, 122, 34, 34);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setLineWidth(1);

    Image1 = new QLabel(Panel1);
    name(Image1, "Image1");
    place(Image1, 10, 123, 32, 32);
    Image1->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel(Panel1);
    name(Label2, "Label2");
    place(Label2, 49, 122, 290, 40);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setFont(FontOf("Tahoma", scale(16)));
    SetPaletteColor(Label2, QPalette::WindowText, Qt::white);

    // Both buttons share the row at 226 and the width 122. The event filter sees their key presses
    // so Escape can close the window.
    auto button = [&](const char* n, int left) {
        auto* b = new QPushButton(Panel1);
        name(b, n);
        place(b, left, 226, 122, 33);
        b->setFont(FontOf("Tahoma", scale(16)));
        SetPaletteColor(b, QPalette::ButtonText, Qt::white);
        SetPaletteColor(b, QPalette::Button, QColor(40, 40, 40));
        b->installEventFilter(this);
        return b;
    };
    BitBtn1 = button("BitBtn1", 49);
    // Placed at 177 = 49 + 122 + 6, which leaves a 6-pixel design gap after BitBtn1.
    BitBtn2 = button("BitBtn2", 177);
    // Right to left puts the button's picture after its caption.
    BitBtn2->setLayoutDirection(Qt::RightToLeft);
    BitBtn2->setIcon(QIcon(kArrowPicture));
    BitBtn2->setIconSize(QSize(scale(16), scale(16)));
    setTabOrder(BitBtn1, BitBtn2);

    Label5 = new QLabel(Panel1);
    name(Label5, "Label5");
    place(Label5, 4, 274, 342, 13);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setCursor(Qt::PointingHandCursor);
    QFont link = FontOf("MS Sans Serif", scale(11));
    link.setUnderline(true);
    Label5->setFont(link);
    Label5->setAutoFillBackground(true);
    SetPaletteColor(Label5, QPalette::Window, Qt::black);
    SetPaletteColor(Label5, QPalette::WindowText, QColor(0, 255, 0));
    // The link shows only the host; the tooltip shows the address Label5Click opens.
    Label5->setText(QString::fromStdString(makerHost_));
    Label5->setToolTip(QString::fromStdString("http://" + makerHost_ + "/"));
    // The filter turns a left release inside the label into a click and keeps all of its mouse
    // events from dragging.
    Label5->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    name(PopupMenu1, "PopupMenu1");
    // The actions start with empty text; FormCreate sets their translated captions.
    Credits1 = PopupMenu1->addAction(QString());
    name(Credits1, "Credits1");
    Howtouninstall1 = PopupMenu1->addAction(QString());
    name(Howtouninstall1, "Howtouninstall1");
    LicensePrivacyPolicy1 = PopupMenu1->addAction(QString());
    name(LicensePrivacyPolicy1, "LicensePrivacyPolicy1");

    // Neither timer starts here: StartMatrix starts the rain, and Image1DblClick starts the slide.
    tmTimer = new QTimer(this);
    name(tmTimer, "tmTimer");
    tmTimer->setInterval(kRainInterval);
    TimerEgg = new QTimer(this);
    name(TimerEgg, "TimerEgg");
    TimerEgg->setInterval(kSlideInterval);
    // A precise timer keeps the 5 ms slide at its pace, which a coarse timer's looser accuracy
    // would not.
    TimerEgg->setTimerType(Qt::PreciseTimer);

    // Pressing on the window or on these drags it; the bevel, the hidden panel's margins
    // and the link keep their presses to themselves.
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Image1),
                       static_cast<QWidget*>(Image2), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(ImageEgg)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    Bevel1->installEventFilter(this);
    PanelEgg->installEventFilter(this);

    connect(tmTimer, &QTimer::timeout, this, &TAboutBox::tmTimerTimer);
    connect(TimerEgg, &QTimer::timeout, this, &TAboutBox::TimerEggTimer);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutBox::BitBtn2Click);
    connect(Credits1, &QAction::triggered, this, &TAboutBox::Credits1Click);
    connect(Howtouninstall1, &QAction::triggered, this, &TAboutBox::Howtouninstall1Click);
    connect(LicensePrivacyPolicy1, &QAction::triggered, this,
            &TAboutBox::LicensePrivacyPolicy1Click);

    // Must come after every widget and action exists, because it sets their texts and pictures and
    // starts the rain.
    FormCreate();

    // screen() can be null, and then the window keeps its default position.
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

// Takes the dpi from the window's screen, else the primary screen, else 96. It rounds the logical
// dpi and hands it to the free ScaleDimension.
int TAboutBox::ScaleDimension(int x) const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int dpi = s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : 96;
    return ::ScaleDimension(x, dpi);
}

void TAboutBox::FormCreate() {
    // The letters the rain draws from; they are set before StartMatrix so the first grid uses
    // them.
    rain_.matrixChars = "omb";
    StartMatrix();
    // QString::replace swaps every "%s" in the translation for the product name.
    setWindowTitle(
        Text("About %s").replace(QString("%s"), QString::fromStdString(state_.ProductName)));
    Image1->setPixmap(QIcon(kIconPicture).pixmap(ScaleDimension(32)));
    Label2->setText(QString::fromStdString(state_.ProductName + " " + state_.AppVersion));
    BitBtn1->setText(Text("OK"));
    BitBtn2->setText(Text("Info"));
    Credits1->setText(Text("Acknowledgements..."));
    Howtouninstall1->setText(Text("How to uninstall..."));
    LicensePrivacyPolicy1->setText(Text("License..."));
    HighDPIImageYukle();
    // At design size the panel sits at (446 − 324) / 2 = 61 and (374 − 220) / 2 = 77.
    PanelEgg->move((width() - PanelEgg->width()) / 2, (height() - PanelEgg->height()) / 2);
    // Focus on OK routes Enter and Escape to its handlers first.
    BitBtn1->setFocus();
}

// Clears each label before setting a freshly rendered pixmap at the current screen's scale. It
// runs at creation and again on every screen change.
void TAboutBox::HighDPIImageYukle() {
    Image2->clear();
    Image2->setPixmap(RenderPicture(kLogoPicture, {ScaleDimension(344), ScaleDimension(105)}));
    ImageEgg->clear();
    ImageEgg->setPixmap(RenderPicture(kHiddenPicture, {ScaleDimension(320), ScaleDimension(214)}));
}

// Connected to the native window's screenChanged in showEvent; it re-renders only the two
// pictures.
void TAboutBox::FormAfterMonitorDpiChanged() {
    HighDPIImageYukle();
}

// Wipes the surface, sizes the rain's grid from the outer window and starts the step timer.
void TAboutBox::StartMatrix() {
    ClearCanvas();
    // Before the window is first shown its frame is not known yet; its outer size is then
    // its client size.
    const QSize outer = frameGeometry().size();
    rain_.StartMatrix(outer.width(), outer.height());
    tmTimer->start(kRainInterval);
}

// Runs on every resize: the surface is wiped before the rain's InitMatrix runs on it.
void TAboutBox::InitMatrix() {
    ClearCanvas();
    rain_.InitMatrix();
}

// Reallocates the image only when the window's size changed. Marking the whole window as drawn
// makes the next paint show the black surface everywhere instead of wiping anything.
void TAboutBox::ClearCanvas() {
    if (outCanvas_.size() != size())
        outCanvas_ = QImage(size(), QImage::Format_RGB32);
    outCanvas_.fill(Qt::black);
    rainDrawn_ = QRegion(rect());
    update();
}

// The braces end the painter before the cells are read and the window repaints.
void TAboutBox::StepMatrix() {
    std::vector<QRect> drawn;
    {
        CanvasSurface surface(outCanvas_, drawn);
        rain_.StepMatrix(surface);
    }
    if (drawn.empty())
        return;
    // Every cell lies on the rows of the letter grid, so sorting and joining the cells of
    // each row gives the banded form that QRegion takes at once; adding them one by one
    // would cost far more on a wide window.
    std::sort(drawn.begin(), drawn.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // Merges touching or overlapping cells on the same row. With cells at x 0 (width 8), 8 and 20,
    // the second joins the first because 8 ≤ 7 + 1, giving 0–15. The third starts a new band
    // because 20 > 15 + 1.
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
    // Accumulates, because several steps can pass before a single paint arrives.
    rainDrawn_ += region;
    update(region);
}

void TAboutBox::tmTimerTimer() {
    StepMatrix();
}

void TAboutBox::FormResize() {
    InitMatrix();
}

// Example: after ClearCanvas, rainDrawn_ covers the window, so nothing is wiped. After a step, an
// expose of the whole window keeps only that step's cells and blackens older letters on the
// surface.
void TAboutBox::FormPaint(const QRegion& region) {
    // A repaint shows the black background: letters it reaches are wiped from the surface
    // too, and come back only when the rain draws them again.
    const QRegion wiped = region - rainDrawn_;
    if (!wiped.isEmpty()) {
        QPainter canvas(&outCanvas_);
        for (const QRect& r : wiped)
            canvas.fillRect(r, Qt::black);
    }
    // Emptied so that the next paint shows only cells drawn after this one.
    rainDrawn_ = QRegion();
    QPainter painter(this);
    painter.setClipRegion(region);
    // The black fill covers any part of the clip that the image does not reach.
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, outCanvas_);
}

// Both timers stop so that no rain or slide step runs after closing.
void TAboutBox::FormClose() {
    tmTimer->stop();
    TimerEgg->stop();
}

void TAboutBox::FormMouseDown(QWidget* Sender, Qt::MouseButton Button, QPoint local) {
    windowdrag::Press(drag_, Sender, Button, local);
}

void TAboutBox::FormMouseMove(QWidget* Sender, QPoint local) {
    windowdrag::Move(drag_, this, Sender, local);
}

void TAboutBox::FormMouseUp(QWidget*, Qt::MouseButton, QPoint) {
    drag_.release();
}

// Ignored while a slide runs. It shows the picture beneath the panel and starts moving the panel
// right.
void TAboutBox::Image1DblClick() {
    if (TimerEgg->isActive())
        return;
    PanelEgg->show();
    TimerEgg->start();
}

// Moves 5 pixels per 5 ms tick. At design size, a panel starting at 48 stops at 448 after 80
// steps, once its left edge passes the width of 446.
void TAboutBox::TimerEggTimer() {
    Panel1->move(Panel1->x() + kSlideStep, Panel1->y());
    if (width() < Panel1->x())
        TimerEgg->stop();
}

// Ignored while the slide runs. It hides the picture and puts the panel back in the horizontal
// centre at once.
void TAboutBox::ImageEggDblClick() {
    if (TimerEgg->isActive())
        return;
    PanelEgg->hide();
    Panel1->move((width() - Panel1->width()) / 2, Panel1->y());
}

// close() leads to closeEvent, which stops both timers.
void TAboutBox::BitBtn1Click() {
    close();
}

void TAboutBox::BitBtn1KeyDown(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void TAboutBox::BitBtn2KeyDown(int key) {
    if (key == Qt::Key_Escape)
        close();
}

void TAboutBox::BitBtn2Click() {
    PopupBelowButton(BitBtn2, PopupMenu1);
}

// Swallows every exception from the shell, so a failure to open a page shows nothing to the user.
void TAboutBox::openPage(const std::string& address) const {
    // A page the desktop cannot open is not the about window's business.
    try {
        shell_.open(address);
    } catch (...) {
    }
}

void TAboutBox::Label5Click() {
    openPage("http://" + makerHost_ + "/");
}

void TAboutBox::Credits1Click() {
    openPage("https://" + makerHost_ + "/blog/credits-and-acknowledgements/");
}

void TAboutBox::Howtouninstall1Click() {
    openPage("http://" + makerHost_ + "/blog/how-to-uninstall-ombrane-software/");
}

// Looks only beside the executable; when no file is there, it shows an error box instead of
// opening anything.
void TAboutBox::LicensePrivacyPolicy1Click() {
    const QString path = QDir(QString::fromStdString(exeFolder_)).filePath("license.txt");
    if (QFileInfo(path).isFile()) {
        // The desktop's viewer for text files stands in for notepad.
        openPage(path.toStdString());
        return;
    }
    messagebox::show(
        {this, Text("License"), Text("File not found!"), QMessageBox::Critical, QMessageBox::Ok});
}

bool TAboutBox::routeMouse(QWidget* sender, QEvent* event) {
    return windowdrag::Route(this, sender, event, true);
}

// The order matters. Button keys come first, then the link and the mouse-swallowing widgets, then
// double clicks, and finally drag routing.
bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;

    if ((watched == BitBtn1 || watched == BitBtn2) && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == BitBtn1)
            BitBtn1KeyDown(key);
        else
            BitBtn2KeyDown(key);
        // Only Escape is consumed; other keys reach the button, so Space and Enter still click it.
        return key == Qt::Key_Escape;
    }
    if (watched == Label5 && mouse) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton &&
            Label5->rect().contains(e->position().toPoint()))
            Label5Click();
        // Every mouse event on the link is consumed, so pressing it never starts a drag.
        return true;
    }
    if ((watched == Bevel1 || watched == PanelEgg) && mouse)
        return true;

    // After a left double click is handled, it still falls through to the drag routing below.
    if (type == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Image1)
            Image1DblClick();
        else if (watched == ImageEgg)
            ImageEggDblClick();
    }
    const bool wired = watched == Panel1 || watched == Image1 || watched == Image2 ||
                       watched == Label2 || watched == ImageEgg;
    if (wired && mouse && routeMouse(static_cast<QWidget*>(watched), event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The window's own mouse events take the same route as those of the filtered children.
void TAboutBox::mousePressEvent(QMouseEvent* event) {
    routeMouse(this, event);
}

void TAboutBox::mouseMoveEvent(QMouseEvent* event) {
    routeMouse(this, event);
}

void TAboutBox::mouseReleaseEvent(QMouseEvent* event) {
    routeMouse(this, event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window only from its buttons, not wherever the focus is.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// The timers stop before the base class processes the close.
void TAboutBox::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

// The base class runs first so that size() is already the new size when the canvas is reallocated.
void TAboutBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TAboutBox::paintEvent(QPaintEvent* event) {
    FormPaint(event->region());
}

// The native window handle exists only once the window is shown, so the connection is made here.
// The flag stops later shows from connecting it again.
void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!screenWatched_ && windowHandle()) {
        connect(windowHandle(), &QWindow::screenChanged, this,
                &TAboutBox::FormAfterMonitorDpiChanged);
        screenWatched_ = true;
    }
}
