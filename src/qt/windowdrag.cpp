/*
 * Turns Qt mouse events on the window and on its wired children into the drag rule's terms of
 * button and screen position, and moves the window wherever the rule says. The filter swallows
 * presses, double clicks, moves and releases, so a watched child never receives them.
 */
#include "qt/windowdrag.h"

#include <QMouseEvent>

namespace {

// Any button beyond the three named ones maps to Other, and the rule decides what that does.
DragRule::Button dragButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return DragRule::Button::Left;
    case Qt::RightButton:
        return DragRule::Button::Right;
    case Qt::MiddleButton:
        return DragRule::Button::Middle;
    default:
        return DragRule::Button::Other;
    }
}

} // namespace

WindowDragger::WindowDragger(QWidget* window) : QObject(window), window_(window) {
    window_->setMouseTracking(true);
    window_->installEventFilter(this);
}

void WindowDragger::wire(QWidget* handle) {
    handle->setMouseTracking(true);
    handle->installEventFilter(this);
}

void WindowDragger::press(QWidget* sender, Qt::MouseButton button, QPoint local) {
    if (pressHook_)
        pressHook_(sender, button);
    // The press hook has already run, so it hears even a press that the non-drag hook then takes.
    if (nonDragPress_ && nonDragPress_(sender, button))
        return;
    const QPoint screen = sender->mapToGlobal(local);
    rule_.press(dragButton(button), {screen.x(), screen.y()});
}

void WindowDragger::follow(QWidget* sender, QPoint local) {
    // While a drag is on, the window follows the pointer's step since the last one.
    const QPoint screen = sender->mapToGlobal(local);
    const QRect frame = window_->frameGeometry();
    // The rule gets the frame's top-left, frame included, and gives back nothing when no drag is
    // on, in which case the window stays where it is.
    if (const auto to = rule_.move({screen.x(), screen.y()}, {frame.x(), frame.y()}))
        window_->move(to->x, to->y);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    auto* sender = qobject_cast<QWidget*>(watched);
    if (!sender)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        press(sender, e->button(), e->position().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        follow(sender, static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        // A release of any button is passed on without saying which one.
        rule_.release();
        return true;
    default:
        return false;
    }
}
