#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <string>

// The application object: its title and hint time, and the default error report that
// every exception leaving an event handler ends in.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for an exception that no handler caught; the program goes on.
    void handleException(const std::exception& error);
    // The same box for a failure the program goes on after, above `window`, holding up
    // nothing there (messagebox::showAside).
    void reportAside(const std::string& message, QWidget* window);

    // Ends the message loop, as "Exit" does; the program then closes down.
    void terminate();

    // The caption of the error box and of the tray icon's hint.
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // Whether "Exit" has ended the message loop.
    bool terminated() const { return terminated_; }
    // For a loop that runs again after "Exit" has ended it, as the widget tests' loops do.
    void clearTerminated() { terminated_ = false; }
    // How long a hover text stays, in milliseconds.
    int hintHidePause() const { return hintHidePause_; }
    void setHintHidePause(int ms) { hintHidePause_ = ms; }

private:
    QString title_;
    bool terminated_ = false;
    int hintHidePause_ = 2500;
};

// The running application object, or nullptr.
Application* runningApplication();
