#pragma once

#include <QApplication>
#include <QString>
#include <exception>

// The application object: its title and hint time, and the default error report that
// every exception leaving an event handler ends in.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for an exception that no handler caught; the program goes on.
    void HandleException(const std::exception& error);

    // Ends the message loop, as "Exit" does; the program then closes down.
    void Terminate();

    QString Title;
    bool Terminated = false;
    int HintHidePause = 2500;
};

// The running application object, or nullptr.
TApplication* Application();
