/*
 * Passes every Qt event through a handler that turns an escaping exception into an error box, so
 * the event loop keeps running.
 */
#include "app/application.h"

#include "app/messagebox.h"
#include "app/shell.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(std::runtime_error("Unknown error"));
    }
    // After an exception the event is reported as not handled.
    return false;
}

void TApplication::HandleException(const std::exception& error) {
    messagebox::show({nullptr, Title, QString::fromStdString(ErrorReportText(error.what())),
                      QMessageBox::Critical, QMessageBox::Ok});
}

TApplication* Application() {
    // Gives nullptr when there is no application object or it is not a TApplication.
    return dynamic_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::Terminate() {
    Terminated = true;
    quit();
}
