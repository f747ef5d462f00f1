#pragma once

#include "ui/windowrules.h"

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
