#pragma once

#include "tray/trayview.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class SettingsWindow;
class TrayCommands;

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
// gadget; the menu opens on a right click, on the icon or on the gadget. What each item does
// is TrayCommands' to decide.
class TrayMenu : public QObject, public TrayView, public TrayFace {
    Q_OBJECT

public:
    explicit TrayMenu(const TrayServices& services, QObject* parent = nullptr);
    ~TrayMenu() override;

    // Where the items go; none, they do nothing.
    void setCommands(TrayCommands* commands) { commands_ = commands; }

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

    // TrayView
    void setStayOnTopChecked(bool checked) override;
    void setUpdateNotificationsChecked(bool checked) override;
    void setUpdateNotificationsEnabled(bool enabled) override;
    // TrayFace
    void openSettings(GadgetLook& look, Settings& settings,
                      const ProgramIdentity& identity) override;
    void openFeedback(const ProgramIdentity& identity) override;
    void openAbout(const ProgramIdentity& identity, const std::string& makerHost,
                   const std::string& exeFolder) override;
    void exitProgram() override;

    // The items, as a click on them does them.
    void showGadget();
    void openSettings();
    void toggleStayOnTop();
    void toggleUpdateNotifications();
    void openHelp();
    void openFeedback();
    void openAbout();
    void exitFromMenu();

    // The settings windows opened so far; each stays until the program ends.
    const std::vector<std::unique_ptr<SettingsWindow>>& settingsWindows() const {
        return settingsWindows_;
    }

private:
    void createMenu();

    TrayServices services_;
    TrayCommands* commands_ = nullptr;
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
