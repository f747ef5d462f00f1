#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

struct AppState;
class TForm2;
class TFrame1;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace platform {
class FileSystem;
class Locale;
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

private:
    void FormCreate();

    AppState& state_;
    StartupServices services_;
};
