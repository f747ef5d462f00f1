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

} // namespace messagebox
