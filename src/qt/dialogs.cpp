#include "qt/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <vector>

namespace dialogs {
namespace {

bool isUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::ToolTip:
        return true;
    default:
        return false;
    }
}

// Holds up the input of the windows on screen when it was made, as Windows disables them
// while a form is shown modally, until it goes. Windows shown later are not held; nor are
// menus and tool tips, which come and go on their own.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* opening) : opening_(opening) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (w != opening && w->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
                held_.emplace_back(w);
        }
        qApp->installEventFilter(this);
        openHolds().push_back(this);
    }
    ~InputHold() override { std::erase(openHolds(), this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Close)
            return holdsClose(receiver, *event);
        // A held window that the window manager activates (a nested dialog closed, and it
        // chose the wrong owner) hands the keyboard on to the modal window, as Windows does
        // for a disabled owner. Only the innermost hold does: its window is the one waiting.
        if (event->type() == QEvent::WindowActivate && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->isWindow() && openHolds().back() == this &&
            holds(receiver) && opening_ && opening_->isVisible())
            QMetaObject::invokeMethod(
                opening_,
                [w = opening_] {
                    if (w && w->isVisible())
                        w->activateWindow();
                },
                Qt::QueuedConnection);
        return isUserInput(*event) && holds(receiver);
    }

private:
    // The window system hands input to a window's native side first, then Qt to the widget
    // under the pointer or with the focus; a shortcut or an action belongs to its widget.
    bool holds(const QObject* receiver) const {
        const QWidget* window = nullptr;
        for (const QObject* o = receiver; o && !window; o = o->parent())
            if (o->isWidgetType())
                window = static_cast<const QWidget*>(o)->window();
        for (const QPointer<QWidget>& held : held_)
            if (held && (held == window || held->windowHandle() == receiver))
                return true;
        return false;
    }

    // The window system's close button and Alt+F4 are held; the program's own closing (an
    // update notice going on time) is not. Qt delivers both alike to the native window, as
    // the window system's; only the close event it then sends the widget tells them apart,
    // and refused there it leaves the window open.
    bool holdsClose(QObject* receiver, QEvent& event) const {
        if (!receiver->isWidgetType() || !event.spontaneous() || !holds(receiver))
            return false;
        event.ignore();
        return true;
    }

    // The holds of the modal windows open now, the innermost last.
    static std::vector<const InputHold*>& openHolds() {
        static std::vector<const InputHold*> open;
        return open;
    }

    QPointer<QWidget> opening_;
    std::vector<QPointer<QWidget>> held_;
};

// Ends a local event loop when its dialog is hidden, however that came about.
class HideWatch : public QObject {
public:
    explicit HideWatch(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

// Gives each window of the program that opens without a parent window the owner window as
// its transient parent, before the window system first sees it.
class OwnedWindows : public QObject {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    QWidget* owner() const { return owner_; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Show && receiver->isWidgetType())
            belongToOwner(*static_cast<QWidget*>(receiver));
        return false;
    }

private:
    void belongToOwner(QWidget& window) const {
        if (!owner_ || &window == owner_ || !window.isWindow() || window.parentWidget())
            return;
        const Qt::WindowType type = window.windowType();
        if (type == Qt::Popup || type == Qt::ToolTip ||
            window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return;
        QWindow* native = window.windowHandle();
        if (native && !native->transientParent() && owner_->windowHandle())
            native->setTransientParent(owner_->windowHandle());
    }

    QPointer<QWidget> owner_;
};

FontResponder& fontResponder() {
    static FontResponder r;
    return r;
}
ColorResponder& colorResponder() {
    static ColorResponder r;
    return r;
}

void paintSwatch(QPushButton* button, const QColor& color) {
    QPixmap swatch(32, 14);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

// Qt's font dialog has underline and strike-out but no colour; this one adds the colour
// beneath it, so one dialog chooses everything a label's text shows.
class FontColorDialog : public QDialog {
public:
    FontColorDialog(const FontChoice& initial, QWidget* parent)
        : QDialog(parent), color_(initial.color) {
        setWindowTitle(tr("Font"));
        fonts_ = new QFontDialog(initial.font, this);
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        fonts_->setWindowFlags(Qt::Widget);

        auto* colorRow = new QHBoxLayout;
        colorRow->addWidget(new QLabel(tr("Color:"), this));
        colorButton_ = new QPushButton(this);
        colorButton_->setObjectName("colorButton");
        paintSwatch(colorButton_, color_);
        colorRow->addWidget(colorButton_);
        colorRow->addStretch();
        connect(colorButton_, &QPushButton::clicked, this, [this] {
            if (const auto chosen = chooseColor(color_, this)) {
                color_ = *chosen;
                paintSwatch(colorButton_, color_);
            }
        });

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(fonts_);
        layout->addLayout(colorRow);
        layout->addWidget(buttons);
    }

    FontChoice choice() const { return {fonts_->currentFont(), color_}; }

private:
    QFontDialog* fonts_;
    QPushButton* colorButton_;
    QColor color_;
};

} // namespace

int runModal(QDialog& dialog) {
    // The window the dialog was opened from gets the keyboard back when it closes, as the
    // owner of a modal dialog does: the window manager, left to itself, may hand it to any
    // other window of the program (or to none).
    const QPointer<QWidget> opener = QApplication::activeWindow();
    const InputHold hold(&dialog);
    dialog.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    HideWatch watch(loop);
    dialog.installEventFilter(&watch);
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    const QPointer<QDialog> alive(&dialog);
    dialog.show();
    // As a modal form takes the keyboard when it opens, also where no window manager hands
    // a new window the focus.
    dialog.activateWindow();
    if (dialog.isVisible())
        loop.exec();
    if (opener && opener->isVisible() && opener != QApplication::activeWindow())
        opener->activateWindow();
    return alive ? dialog.result() : int(QDialog::Rejected);
}

namespace {

// One filter for the application's lifetime, which it goes with.
QPointer<OwnedWindows>& ownedWindows() {
    static QPointer<OwnedWindows> owned;
    return owned;
}

} // namespace

QWidget* ownerWindow() {
    return ownedWindows() ? ownedWindows()->owner() : nullptr;
}

void setOwnerWindow(QWidget* owner) {
    QPointer<OwnedWindows>& owned = ownedWindows();
    if (!owned) {
        owned = new OwnedWindows;
        owned->setParent(qApp);
        qApp->installEventFilter(owned);
    }
    owned->setOwner(owner);
}

void setFontResponder(FontResponder responder) {
    fontResponder() = std::move(responder);
}
void setColorResponder(ColorResponder responder) {
    colorResponder() = std::move(responder);
}

std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget* parent) {
    if (fontResponder())
        return fontResponder()(initial);
    FontColorDialog dialog(initial, parent);
    if (runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<QColor> chooseColor(const QColor& initial, QWidget* parent) {
    if (colorResponder())
        return colorResponder()(initial);
    // The custom colours are always part of Qt's colour dialog.
    QColorDialog dialog(initial, parent);
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    if (runModal(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

} // namespace dialogs
