#pragma once

#include <QObject>
#include <memory>
#include <vector>

struct AppState;
class GadgetLook;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class SettingsWindow;

namespace platform {
class FileSystem;
class HttpClient;
class Shell;
} // namespace platform

// The outside facts the menu's commands hand on to the windows they open. They must live as
// long as the menu.
struct TrayServices {
    const platform::FileSystem& files;
    const platform::Shell& shell;
    const platform::HttpClient& http;
};

// The tray icon and its command menu: show the gadget, settings, stay on top, update
// notifications, online help, feedback, about and exit. A left click on the icon shows the
// gadget; the menu opens on a right click, on the icon or on the gadget.
class TrayMenu : public QObject {
    Q_OBJECT

public:
    TrayMenu(AppState& state, const TrayServices& services, QObject* parent = nullptr);
    ~TrayMenu() override;

    // The gadget the commands show and keep on top, and what the settings window changes on
    // it. Until start-up has made it, the commands that need it do nothing.
    void setGadget(QWidget* gadget, GadgetLook* look);

    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    QMenu* commandMenu() const { return commandMenu_.get(); }
    QAction* showGadgetAction() const { return showGadgetAction_; }
    QAction* settingsAction() const { return settingsAction_; }
    QAction* stayOnTopAction() const { return stayOnTopAction_; }
    QAction* upperSeparator() const { return upperSeparator_; }
    QAction* updateNotificationsAction() const { return updateNotificationsAction_; }
    QAction* helpAction() const { return helpAction_; }
    QAction* feedbackAction() const { return feedbackAction_; }
    QAction* aboutAction() const { return aboutAction_; }
    QAction* lowerSeparator() const { return lowerSeparator_; }
    QAction* exitAction() const { return exitAction_; }

    // The stored "Stay On Top" choice at start: marks the item and keeps the gadget on top,
    // writing nothing.
    void restoreStayOnTop();
    // Once this run's update check has ended and its state exists: "Update Notifications"
    // works from now on, checked as that state says.
    void enableUpdateNotifications(bool checked);

    void showGadget();
    void openSettings();
    void toggleStayOnTop();
    void toggleUpdateNotifications();
    void openHelp();
    void openFeedback();
    void openAbout();
    void exitProgram();

    // The settings windows opened so far; each stays until the program ends.
    const std::vector<std::unique_ptr<SettingsWindow>>& settingsWindows() const {
        return settingsWindows_;
    }

private:
    void createMenu();
    // Topmost or not, without moving, resizing or activating the gadget.
    void keepGadgetOnTop(bool topmost);

    AppState& state_;
    TrayServices services_;
    QWidget* gadget_ = nullptr;
    GadgetLook* look_ = nullptr;
    // A menu has no parent object but a widget; this one belongs to the tray menu.
    std::unique_ptr<QMenu> commandMenu_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QAction* showGadgetAction_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QAction* stayOnTopAction_ = nullptr;
    QAction* upperSeparator_ = nullptr;
    QAction* updateNotificationsAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    QAction* feedbackAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* lowerSeparator_ = nullptr;
    QAction* exitAction_ = nullptr;
    std::vector<std::unique_ptr<SettingsWindow>> settingsWindows_;
};
