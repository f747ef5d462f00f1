#pragma once

#include "settings/gadgetlook.h"
#include "settings/settings.h"
#include "ui/programidentity.h"

#include <string>

// The tray icon's menu as the commands see it: its check marks and which items work. The
// face draws it and hands each chosen item to TrayCommands.
class TrayView {
public:
    virtual ~TrayView() = default;

    virtual void setStayOnTopChecked(bool checked) = 0;
    virtual void setUpdateNotificationsChecked(bool checked) = 0;
    virtual void setUpdateNotificationsEnabled(bool enabled) = 0;
};

// The windows the menu opens and the end of the program; the face makes each window with
// what the commands hand it.
class TrayFace {
public:
    virtual ~TrayFace() = default;

    // Another settings window each time; it stays until the program ends.
    virtual void openSettings(GadgetLook& look, Settings& settings,
                              const ProgramIdentity& identity) = 0;
    // Modal: returns when the window has closed.
    virtual void openFeedback(const ProgramIdentity& identity) = 0;
    // Modal: returns when the window has closed.
    virtual void openAbout(const ProgramIdentity& identity, const std::string& makerHost,
                           const std::string& exeFolder) = 0;
    virtual void exitProgram() = 0;
};

// What the menu does to the gadget window.
class GadgetControl {
public:
    virtual ~GadgetControl() = default;

    // Shown, in front and active.
    virtual void bringBack() = 0;
    // Topmost or not, without moving, resizing or activating it.
    virtual void keepOnTop(bool topmost) = 0;
    // "Exit" was chosen: what the gadget window does from now on is the end of the program.
    virtual void programEnding() = 0;
};
