#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so tests can answer them.
namespace messagebox {

struct Request {
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

using Responder = std::function<QMessageBox::StandardButton(const Request&)>;

// Replaces the boxes with `responder` until it is reset with an empty one.
void setResponder(Responder responder);

QMessageBox::StandardButton show(const Request& request);

// A box that holds up nothing: it is shown above its parent and returns at once, without
// taking the focus, so that what the user is doing in the parent (a drag, typing) goes on.
void showAside(const Request& request);

} // namespace messagebox
