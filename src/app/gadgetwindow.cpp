/*
 * The gadget window: a Qt tool window that turns the settings file's colour numbers into palette
 * colours and scales its design size and font by the screen's dpi. It stacks drive rows from the
 * top and sends mouse events from itself and from wired child widgets through windowdrag, so a
 * drag on any of them moves the window. Moves and resizes are written to the settings file's
 * Settings section only once state_.SavePlacement is set. Closing hides the window and shows a
 * tray balloon, or ends the program when there is no notification area.
 */
#include "app/gadgetwindow.h"

#include "app/application.h"
#include "app/appstate.h"
#include "app/windowdrag.h"
#include "settings/settingvalues.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <cmath>

namespace {

constexpr int kDesignClientWidth = 355;
constexpr int kDesignClientHeight = 62;
constexpr int kDesignFontPixels = 11; // Tahoma 8 pt at 96 dpi

} // namespace

// clDefault becomes clBtnFace and clNone becomes clWindowText. A value whose top byte is 0xFF is a
// system colour, chosen by its low byte from the desktop palette; any other value holds red in the
// low byte, then green, then blue.
QColor ColorToQColor(std::uint32_t color) {
    if (color == clDefault || color == clNone)
        color = color == clDefault ? clBtnFace : clWindowText;
    if ((color & 0xFF000000) == 0xFF000000) {
        // The Windows system colours, read from the desktop's palette.
        const QPalette pal = QGuiApplication::palette();
        switch (color & 0xFF) {
        case 1:  // clBackground
        case 4:  // clMenu
        case 15: // clBtnFace
        case 30: // clMenuBar
            return pal.color(QPalette::Button);
        case 5: // clWindow
            return pal.color(QPalette::Base);
        case 7: // clMenuText
        case 8: // clWindowText
            return pal.color(QPalette::WindowText);
        case 2:  // clActiveCaption
        case 13: // clHighlight
        case 27: // clGradientActiveCaption
        case 29: // clMenuHighlight
            return pal.color(QPalette::Highlight);
        case 9:  // clCaptionText
        case 14: // clHighlightText
            return pal.color(QPalette::HighlightedText);
        case 16: // clBtnShadow
            return pal.color(QPalette::Dark);
        case 6:  // clWindowFrame
        case 21: // cl3DDkShadow
            return pal.color(QPalette::Shadow);
        case 17: // clGrayText
        case 19: // clInactiveCaptionText
            return pal.color(QPalette::Disabled, QPalette::Text);
        case 18: // clBtnText
            return pal.color(QPalette::ButtonText);
        case 20: // clBtnHighlight
            return pal.color(QPalette::Light);
        case 22: // cl3DLight
            return pal.color(QPalette::Midlight);
        case 23: // clInfoText
            return pal.color(QPalette::ToolTipText);
        case 24: // clInfoBk
            return pal.color(QPalette::ToolTipBase);
        case 26: // clHotLight
            return pal.color(QPalette::Link);
        default: // scroll bar, inactive caption, borders, app work space
            return pal.color(QPalette::Mid);
        }
    }
    // For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Starts from the widget's current palette, so the other roles stay as they were.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette pal = widget->palette();
    pal.setColor(role, color);
    widget->setPalette(pal);
}

// The reverse of the plain branch of ColorToQColor; the result is always a plain colour, never a
// system one.
std::uint32_t QColorToColor(const QColor& color) {
    return static_cast<std::uint32_t>(color.red()) |
           (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}

TForm2::TForm2(AppState& state, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), color_(clBtnFace), fontColor_(clWindowText) {
    setObjectName("Form2");
    // FormCreate: the caption; a Tool window keeps the program off the taskbar.
    setWindowTitle(QString::fromStdString(state_.AppCaption));

    // Moves count while a drag is under way even with no button down.
    setMouseTracking(true);
    setAutoFillBackground(true);
    setColor(clBtnFace);
    setFontColor(clWindowText);

    QFont font("Tahoma");
    font.setPixelSize(ScaleDimension(kDesignFontPixels));
    setFont(font);

    resize(ScaleDimension(kDesignClientWidth), ScaleDimension(kDesignClientHeight));
    move(0, 0);
}

TForm2::~TForm2() {
    // The rows die with the window's children; there is nothing left to align then.
    for (QWidget* row : topRows_)
        disconnect(row, nullptr, this, nullptr);
    topRows_.clear();
}

int TForm2::ScaleDimension(int x) const {
    // Falls back to the primary screen before the window has a screen, and to 96 dpi when there is
    // no screen at all.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int dpi = s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : 96;
    return ::ScaleDimension(x, dpi);
}

void TForm2::setColor(std::uint32_t color) {
    color_ = color;
    SetPaletteColor(this, QPalette::Window, ColorToQColor(color));
}

void TForm2::setFontColor(std::uint32_t color) {
    fontColor_ = color;
    SetPaletteColor(this, QPalette::WindowText, ColorToQColor(color));
}

int TForm2::FontSize() const {
    // Converts pixels back to points, taking ScaleDimension(96) as pixels per inch; at 96 dpi, the
    // design 11 pixels give 8 points.
    return MulDiv(font().pixelSize(), 72, ScaleDimension(96));
}

void TForm2::setFontSize(int points) {
    QFont f = font();
    // Points to pixels as the desktop's resolution has them (a negative font height).
    f.setPixelSize(std::max(1, MulDiv(points, ScaleDimension(96), 72)));
    setFont(f);
}

void TForm2::setAlphaBlendValue(int alpha) {
    // Keeps only the low byte, so 300 becomes 44.
    alphaBlendValue_ = alpha & 0xFF;
    setWindowOpacity(alphaBlendValue_ / 255.0);
}

void TForm2::alignTop(QWidget* row) {
    // The newest row goes on top, so a caller that adds rows in reverse order gets them in forward
    // order.
    topRows_.insert(topRows_.begin(), row);
    connect(row, &QObject::destroyed, this, [this, row] {
        std::erase(topRows_, row);
        AlignRows();
    });
    AlignRows();
}

void TForm2::AlignRows() {
    // Each row spans the full width and keeps its own height; two rows 50 high land at y 0 and y
    // 50.
    int y = 0;
    for (QWidget* row : topRows_) {
        row->setGeometry(0, y, width(), row->height());
        y += row->height();
    }
}

void TForm2::wireMouse(QWidget* element) {
    element->setMouseTracking(true);
    element->installEventFilter(this);
}

void TForm2::FormMouseDown(QWidget* Sender, Qt::MouseButton Button, QPoint local) {
    // The right button opens the command menu at the cursor and never starts a drag; without a
    // menu it does nothing.
    if (Button == Qt::RightButton) {
        if (commandMenu_)
            commandMenu_->popup(QCursor::pos());
        return;
    }
    windowdrag::Press(drag_, Sender, Button, local);
}

void TForm2::FormMouseMove(QWidget* Sender, QPoint local) {
    windowdrag::Move(drag_, this, Sender, local);
}

void TForm2::FormMouseUp(QWidget*, Qt::MouseButton, QPoint) {
    // Any button release ends the drag, whichever widget it came from.
    drag_.release();
}

void TForm2::FormClose() {
    if (!trayIcon_)
        return;
    // Without a notification area a hidden window could never be brought back, so closing
    // it ends the program instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Application() can be null, and then closing neither ends the program nor shows a
        // balloon.
        if (Application())
            Application()->Terminate();
        return;
    }
    trayIcon_->showMessage("Still Here", QString::fromStdString(state_.AppCaption),
                           QSystemTrayIcon::Information);
}

void TForm2::WMMove() {
    // Saving waits until start-up has placed and shown the window, so that placement does not
    // overwrite the stored values. The frame's position, frame included, is what gets stored.
    if (!state_.SavePlacement || !state_.SettingsIni)
        return;
    const QRect frame = frameGeometry();
    state_.SettingsIni->WriteInteger("Settings", "Left", frame.x());
    state_.SettingsIni->WriteInteger("Settings", "Top", frame.y());
}

void TForm2::FormResize() {
    if (!state_.SavePlacement || !state_.SettingsIni)
        return;
    const QRect frame = frameGeometry();
    state_.SettingsIni->WriteInteger("Settings", "Height", frame.height());
    state_.SettingsIni->WriteInteger("Settings", "Width", frame.width());
}

bool TForm2::routeMouse(QWidget* sender, QEvent* event) {
    return windowdrag::Route(this, sender, event);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // The event is swallowed only when windowdrag handled it; everything else passes on to the
    // watched widget.
    if (auto* w = qobject_cast<QWidget*>(watched); w && routeMouse(w, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TForm2::mousePressEvent(QMouseEvent* event) {
    // The window's own presses go through the same route as the children's; whether it handled the
    // event does not matter here.
    routeMouse(this, event);
}
void TForm2::mouseMoveEvent(QMouseEvent* event) {
    routeMouse(this, event);
}
void TForm2::mouseReleaseEvent(QMouseEvent* event) {
    routeMouse(this, event);
}

void TForm2::closeEvent(QCloseEvent* event) {
    // Closing only hides the window: the program goes on in the tray.
    event->accept();
    FormClose();
}

void TForm2::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    WMMove();
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The rows are re-laid to the new width before the new size is stored.
    AlignRows();
    FormResize();
}
