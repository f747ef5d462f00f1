#pragma once

#include "tray/trayview.h"

class SettingsFile;

namespace platform {
class FileSystem;
class Shell;
} // namespace platform

// What each item of the tray icon's menu does: show the gadget, settings, stay on top, update
// notifications, online help, feedback, about and exit. The commands that need the gadget or
// the settings do nothing until start-up has made them.
class TrayCommands {
public:
    // `identity` is the program's, filled in by start-up.
    TrayCommands(TrayView& view, TrayFace& face, const ProgramIdentity& identity,
                 const platform::FileSystem& files, const platform::Shell& shell);

    // Start-up's results, as far as it got; each may stay null.
    void setGadget(GadgetControl* gadget, GadgetLook* look) {
        gadget_ = gadget;
        look_ = look;
    }
    void setSettings(Settings* settings) { settings_ = settings; }

    bool stayOnTop() const { return stayOnTop_; }
    bool updateNotifications() const { return updateNotifications_; }
    bool updateNotificationsEnabled() const { return updateNotificationsEnabled_; }

    // The stored "Stay On Top" choice at start: marks the item and keeps the gadget on top,
    // writing nothing.
    void restoreStayOnTop();
    // Once this run's update check has ended: "Update Notifications" works from now on,
    // checked as the check's state says, and writes through `state` (which may be null: the
    // check had no state of its own; the mark then changes alone).
    void enableUpdateNotifications(bool checked, SettingsFile* state);

    void showGadget();
    void openSettings();
    // Throws SettingsWriteError when the choice cannot be stored; nothing changes then.
    void toggleStayOnTop();
    // Throws SettingsWriteError when the choice cannot be stored; nothing changes then.
    void toggleUpdateNotifications();
    void openHelp();
    void openFeedback();
    void openAbout();
    void exitProgram();

private:
    TrayView& view_;
    TrayFace& face_;
    const ProgramIdentity& identity_;
    const platform::FileSystem& files_;
    const platform::Shell& shell_;
    GadgetControl* gadget_ = nullptr;
    GadgetLook* look_ = nullptr;
    Settings* settings_ = nullptr;
    SettingsFile* updateState_ = nullptr;
    bool stayOnTop_ = false;
    bool updateNotifications_ = true;
    bool updateNotificationsEnabled_ = false;
};
