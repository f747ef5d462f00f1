#pragma once

#include "app/gadget.h"
#include "drives/driverows.h"
#include "online/updatecheck.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "tray/traycommands.h"
#include "ui/programidentity.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
class Clock;
class FileSystem;
class HttpClient;
class Locale;
class ProfileStore;
class Shell;
class StateStore;
class SystemInfo;
class VersionResource;
class Volumes;
} // namespace platform

// Runs a function later on the face's own thread, after what it is doing now; any thread
// may post. Qt queues a call, Win32 posts a message.
class EventQueue {
public:
    virtual ~EventQueue() = default;
    virtual void post(std::function<void()> call) = 0;
};

// Stored values of the settings file that could not be read, one line each ("BackgroundColor
// in /home/me/.config/OMBRANE/Volumetta/settings.ini: 'clNoSuch' is not a valid integer
// value."), so that one report names them all.
class MalformedSettings : public std::runtime_error {
public:
    explicit MalformedSettings(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// The face's part of the program beside the gadget and the tray: its hidden main window,
// the gadget window it makes when start-up asks, and the update notice.
class ProgramFace {
public:
    virtual ~ProgramFace() = default;

    // The hidden main window's title.
    virtual void setCaption(const std::string& caption) = 0;
    // The gadget window; made once, when start-up knows who the program is.
    virtual GadgetView& makeGadget() = 0;
    // Where the gadget's drive rows are shown; asked once the gadget window is made.
    virtual RowsView& rowsView() = 0;
    // The gadget's core, made over that window: the window tells it what the user does.
    virtual void gadgetMade(Gadget& gadget) = 0;
    // The notice that a version other than this one is published.
    virtual void showUpdateNotice(const std::string& productName, const std::string& serverVersion,
                                  const std::string& downloadUrl, const std::string& homePage) = 0;
};

// The outside facts the program reads; the machine's own unless a test hands in others.
// The update check's worker uses http, system, clock and stateStore until the program is
// destroyed; the rows' threads use volumes as long as a volume hangs.
struct ProgramServices {
    const platform::FileSystem& files;
    const platform::ProfileStore& profiles;
    const platform::VersionResource& versions;
    const platform::Volumes& volumes;
    const platform::Locale& locale;
    const platform::Shell& shell;
    const platform::HttpClient& http;
    const platform::SystemInfo& system;
    const platform::Clock& clock;
    const platform::StateStore& stateStore;
};

// The program's core: who it is, its settings, the gadget and its drive rows, the tray menu's
// commands and the update check. The face makes it, runs startUp once, calls tick once a second and
// startUpdateCheck a second after start. Destroying it waits for the check's worker; at the
// end of the program the face gives up the requests first.
class ProgramCore {
public:
    ProgramCore(ProgramFace& face, TrayView& trayView, TrayFace& trayFace, EventQueue& events,
                const ProgramServices& services);
    ~ProgramCore();

    // Throws at the first step that fails; what was made so far stays, and the face reports
    // the error and runs on. A malformed stored value stops nothing: its key takes its
    // default, the file is left as it is, and once the gadget is placed and shown every such
    // key is thrown in one MalformedSettings.
    void startUp();
    // Brings the rows up to date: the drive list, the gauges and their hover texts.
    void tick();
    // Starts this run's update check; its result comes back through the event queue.
    void startUpdateCheck();
    bool checkStarted() const { return worker_.started(); }
    bool checkFinished() const { return checkFinished_; }

    const ProgramIdentity& identity() const { return identity_; }
    // Null until start-up has opened the settings file.
    Settings* settings() const { return settings_.get(); }
    // Null until start-up has made the gadget.
    Gadget* gadget() const { return gadget_.get(); }
    // Shown once start-up has made the gadget.
    DriveRows& rows() { return rows_; }
    TrayCommands& tray() { return tray_; }
    // The check's own state, once the check has ended (null when it had none).
    SettingsFile* updateState() const { return updateState_.get(); }

private:
    // The colours, font and warning limits stored in the settings file, key by key; gives a
    // line for each key whose value could not be read.
    std::vector<std::string> applyStoredAppearance();
    void placeGadget();
    void finishUpdateCheck(const std::shared_ptr<CheckResult>& result);

    ProgramFace& face_;
    EventQueue& events_;
    ProgramServices services_;
    ProgramIdentity identity_;
    std::unique_ptr<SettingsFile> settingsFile_;
    std::unique_ptr<Settings> settings_;
    DriveRows rows_;
    std::unique_ptr<Gadget> gadget_;
    TrayCommands tray_;
    std::unique_ptr<SettingsFile> updateState_;
    bool checkFinished_ = false;
    bool noticeShown_ = false;
    // Last: destroyed first, so the worker has ended before anything it might reach goes.
    UpdateCheckWorker worker_;
};
