#pragma once

#include "drives/driverows.h"
#include "qt/driverowsview.h"
#include "settings/gadgetlook.h"

#include <QWidget>
#include <memory>
#include <string>

struct AppState;
class GadgetWindow;
class QTimer;
class TrayMenu;
class UpdateNotice;
struct CheckResult;

namespace platform {
class Clock;
class FileSystem;
class HttpClient;
class SystemInfo;
class Locale;
class Shell;
class ProfileStore;
class VersionResource;
class Volumes;
} // namespace platform

// The outside facts start-up reads; the machine's own unless a test hands in others.
struct StartupServices {
    const platform::FileSystem& files;
    const platform::ProfileStore& profiles;
    const platform::VersionResource& versions;
    const platform::Volumes& volumes;
    const platform::Locale& locale;
    const platform::Shell& shell;
    // Form posts and the installation's facts, for the update check and the feedback. The
    // check's worker may outlive the controller, so these must live as long as the process,
    // as the platform's own do.
    const platform::HttpClient& http;
    const platform::SystemInfo& system;
    const platform::Clock& clock;
};

// The program's hidden main window: never shown, it starts the program when it is made,
// owns the gadget window, the tray menu and the two timers (the drive refresh and the
// update check's poll), and is what the settings window changes the gadget through.
class AppController : public QWidget, public GadgetLook {
    Q_OBJECT

public:
    AppController(AppState& state, const StartupServices& services);
    ~AppController() override;

    GadgetWindow* gadget() const { return gadget_; }
    TrayMenu& tray() const { return *tray_; }
    DriveRows& rows() { return rows_; }
    DriveRowsView& rowsView() { return rowsView_; }
    QTimer* updateCheckTimer() const { return updateCheckTimer_; }
    QTimer* refreshTimer() const { return refreshTimer_; }
    // 1 once this run's update check has been started; never reset.
    int checkStarted() const { return checkStarted_; }
    // The update notice, once this run's check has asked for it.
    UpdateNotice* updateNotice() const { return updateNotice_.get(); }

    // The once-a-second refresh of the drive list, the gauges and their hover texts.
    void refreshDrives();
    // Starts the update check at its first tick; at the first tick after the check has
    // ended, stops itself, enables "Update Notifications" and shows the notice when due.
    void pollUpdateCheck();

    // GadgetLook, for the settings window.
    FontSpec font() const override;
    std::uint32_t fontColor() const override;
    std::uint32_t backgroundColor() const override;
    void setTextLook(const FontSpec& font, std::uint32_t color) override;
    void setBackgroundColor(std::uint32_t color) override;
    void setOpacity(int alpha) override;
    GaugeColors gaugeColors() const override;
    void setGaugeColors(const GaugeColors& colors) override;
    WarningLimits warnings() const override;
    void setWarnings(const WarningLimits& limits) override;
    const platform::Volumes& volumes() const override { return services_.volumes; }
    VolumeChoice volumeChoice() const override;
    void setVolumeChoice(const VolumeChoice& choice) override;
    void stopStoringPlacement() override;

private:
    void startUp();
    // The colours and font stored in the settings file, key by key.
    void applyStoredAppearance();

    AppState& state_;
    StartupServices services_;
    GadgetWindow* gadget_ = nullptr;
    std::unique_ptr<TrayMenu> tray_;
    DriveRows rows_;
    DriveRowsView rowsView_;
    QTimer* updateCheckTimer_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    int checkStarted_ = 0;
    std::unique_ptr<UpdateNotice> updateNotice_;
    // Shared with the update check's worker, which may outlive the controller.
    std::shared_ptr<CheckResult> check_;
};
