#pragma once

#include <QWidget>

struct AppState;
class TForm2;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace platform {
class FileSystem;
class ProfileStore;
class VersionResource;
} // namespace platform

// The outside facts start-up reads; the machine's own unless a test hands in others.
struct StartupServices {
    const platform::FileSystem& files;
    const platform::ProfileStore& profiles;
    const platform::VersionResource& versions;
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

private:
    void FormCreate();

    AppState& state_;
    StartupServices services_;
};
