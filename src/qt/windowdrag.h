#pragma once

#include "ui/windowrules.h"

#include <QMouseEvent>
#include <QWidget>

// What every window that is dragged by pressing anywhere on it shares: the drag rule fed
// with screen positions, and the routing of mouse events to the window's handlers.
namespace windowdrag {

inline DragRule::Button dragButton(Qt::MouseButton button) {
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

// A press at `local`, in `sender`'s own coordinates.
inline void press(DragRule& drag, QWidget* sender, Qt::MouseButton button, QPoint local) {
    const QPoint screen = sender->mapToGlobal(local);
    drag.press(dragButton(button), {screen.x(), screen.y()});
}

// A pointer move: while a drag is on, `window` follows the pointer's step since the last one.
inline void follow(DragRule& drag, QWidget* window, QWidget* sender, QPoint local) {
    const QPoint screen = sender->mapToGlobal(local);
    const QRect frame = window->frameGeometry();
    if (const auto to = drag.move({screen.x(), screen.y()}, {frame.x(), frame.y()}))
        window->move(to->x, to->y);
}

// Hands a mouse press, move or release on `sender` to the window's handleMousePress,
// handleMouseMove and handleMouseRelease. Qt delivers the second press of a double click as a
// double-click event and no press; it is a press all the same, as it is on Windows, so it
// starts a drag (or opens a menu) like the first. False for any other event.
template <class Window> bool route(Window* window, QWidget* sender, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        window->handleMousePress(sender, e->button(), e->position().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        window->handleMouseMove(sender, static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        window->handleMouseRelease(sender, e->button(), e->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}

} // namespace windowdrag
