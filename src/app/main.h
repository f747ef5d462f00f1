#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

struct AppState;
class TForm2;
class TFrame1;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TSettingsForm;
class TNewVer;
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
    // check's worker may outlive the form, so these must live as long as the process, as the
    // platform's own do.
    const platform::HttpClient& http;
    const platform::SystemInfo& system;
    const platform::Clock& clock;
};

// The hidden main form: never shown, it owns the tray icon, the command menu and the two
// timers, and its creation starts the program.
class TAppForm : public QWidget {
    Q_OBJECT

public:
    TAppForm(AppState& state, const StartupServices& services);
    ~TAppForm() override;

    TForm2* Form2 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ShowWindow1 = nullptr;
    QAction* Settings1 = nullptr;
    QAction* StayOnTop1 = nullptr;
    QAction* N2 = nullptr;
    QAction* UpdateNotifications1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* SendFeedback1 = nullptr;
    QAction* About1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QTimer* TimerChecker = nullptr;
    QTimer* Timer1 = nullptr;

    // The drive roots of the last enumeration.
    std::vector<std::string> DriveList;
    // The rows; slot 0 is the bottom row, slots up to GaugeCount - 1 are in use.
    std::array<TFrame1*, 1000> Gauges{};
    int GaugeCount = 0;
    // The number of drives listed at the last rebuild.
    int LastDriveCount = 0;

    // Throws all rows away and builds one per ready drive of DriveList.
    void GaugeOlustur();
    // The once-a-second refresh of the drive list, the gauges and their hover texts.
    void Timer1Timer();
    // Starts the update check at its first tick; at the first tick after the check has
    // ended, stops itself, enables "Update Notifications" and shows the notice when due.
    void TimerCheckerTimer();
    // 1 once this run's update check has been started; never reset.
    int CheckStarted = 0;
    // The update notice, once this run's check has asked for it.
    std::unique_ptr<TNewVer> NewVer;

    // The tray icon and the command menu.
    void TrayIcon1Click();
    void ShowWindow1Click();
    void Settings1Click();
    void StayOnTop1Click();
    void UpdateNotifications1Click();
    void Help1Click();
    void SendFeedback1Click();
    void About1Click();
    void Exit1Click();

    // The settings windows opened so far; each stays until the program ends.
    const std::vector<std::unique_ptr<TSettingsForm>>& SettingsForms() const {
        return settingsForms_;
    }

private:
    void FormCreate();
    // The colours and font stored in the settings file, key by key.
    void ApplyStoredAppearance();
    void CreateMenu();
    // Topmost or not, without moving, resizing or activating the gadget window.
    void SetGadgetTopmost(bool topmost);

    AppState& state_;
    StartupServices services_;
    std::vector<std::unique_ptr<TSettingsForm>> settingsForms_;
    // Shared with the update check's worker, which may outlive the form.
    std::shared_ptr<CheckResult> check_;
};
