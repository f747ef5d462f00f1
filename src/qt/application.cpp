/*
 * Wraps event delivery so that an exception thrown by any handler ends up in a critical message
 * box instead of ending the program. The same report can also be shown beside a given window, and
 * terminate marks the run as ended before leaving the event loop.
 */
#include "qt/application.h"

#include "qt/messagebox.h"
#include "ui/windowrules.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handleException(error);
    } catch (...) {
        // Anything not derived from std::exception is reported with a fixed text.
        handleException(std::runtime_error("Unknown error"));
    }
    // Reached only after a handler threw: the event counts as unhandled and the loop carries on.
    return false;
}

void Application::handleException(const std::exception& error) {
    messagebox::show({nullptr, title_, QString::fromStdString(errorReportText(error.what())),
                      QMessageBox::Critical, QMessageBox::Ok});
}

void Application::reportAside(const std::string& message, QWidget* window) {
    messagebox::showAside({window, title_, QString::fromStdString(errorReportText(message)),
                           QMessageBox::Critical, QMessageBox::Ok});
}

Application* runningApplication() {
    // Null when there is no application object or it is not an Application.
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

void Application::terminate() {
    // Set before quit(), so it is already true once the event loop returns.
    terminated_ = true;
    quit();
}
