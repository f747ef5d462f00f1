/*
 * Routes every message box through one process-wide responder: when a responder is set, it answers
 * the request and no box is shown. Otherwise a real box is built from the request.
 */
#include "qt/messagebox.h"

#include "qt/dialogs.h"

namespace messagebox {
namespace {
Responder& responder() {
    static Responder r;
    return r;
}
} // namespace

void setResponder(Responder r) {
    responder() = std::move(r);
}

QMessageBox::StandardButton show(const Request& request) {
    if (responder())
        return responder()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    return static_cast<QMessageBox::StandardButton>(dialogs::runModal(box));
}

void showAside(const Request& request) {
    if (responder()) {
        responder()(request);
        return;
    }
    auto* box =
        new QMessageBox(request.icon, request.title, request.text, request.buttons, request.parent);
    // showAside returns before the user answers and keeps no pointer, so the box frees itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace messagebox
