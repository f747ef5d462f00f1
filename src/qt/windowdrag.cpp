#include "qt/windowdrag.h"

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
    if (nonDragPress_ && nonDragPress_(sender, button))
        return;
    windowdrag::press(rule_, sender, button, local);
}

void WindowDragger::follow(QWidget* sender, QPoint local) {
    windowdrag::follow(rule_, window_, sender, local);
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
        rule_.release();
        return true;
    default:
        return false;
    }
}
