#pragma once

#include "ui/windowrules.h"

#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <functional>

// Drags a window by pressing anywhere on it: an event filter on the window and on each child
// wired to it feeds the drag rule with screen positions and moves the window. Qt delivers the
// second press of a double click as a double-click event and no press; it is a press all the
// same, as it is on Windows.
class WindowDragger : public QObject {
public:
    // Called on every press on the window or a wired child, before anything else.
    using PressHook = std::function<void(QWidget* sender, Qt::MouseButton button)>;
    // A press that is not a drag (a menu, say): true when the hook took the press, which then
    // starts no drag.
    using NonDragPress = std::function<bool(QWidget* sender, Qt::MouseButton button)>;

    // Watches `window` itself; the window owns the dragger.
    explicit WindowDragger(QWidget* window);

    // Pressing on `handle` drags the window too; moves without a button down reach it.
    void wire(QWidget* handle);
    void setPressHook(PressHook hook) { pressHook_ = std::move(hook); }
    void setNonDragPress(NonDragPress hook) { nonDragPress_ = std::move(hook); }

    const DragRule& rule() const { return rule_; }
    bool isDragging() const { return rule_.isDragging(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(QWidget* sender, Qt::MouseButton button, QPoint local);
    void follow(QWidget* sender, QPoint local);

    QWidget* window_;
    DragRule rule_;
    PressHook pressHook_;
    NonDragPress nonDragPress_;
};

// The pieces the dragger is made of, for a window that still routes its mouse events itself.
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
// handleMouseMove and handleMouseRelease; a double click's second press is a press. False
// for any other event.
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
