#pragma once

#include <QWidget>

struct AppState;
class TAppForm;
class QLabel;
class QPushButton;
class QSlider;

namespace platform {
class FileSystem;
class Shell;
} // namespace platform

// The settings window: font, colours and transparency of the gadget window, each change
// shown at once and written to the settings file at once, and the reset to defaults.
class TSettingsForm : public QWidget {
    Q_OBJECT

public:
    TSettingsForm(AppState& state, TAppForm& appForm, const platform::FileSystem& files,
                  const platform::Shell& shell);

    QPushButton* BitBtn1 = nullptr; // Edit Font...
    QPushButton* BitBtn4 = nullptr; // Edit Background Color...
    QPushButton* BitBtn3 = nullptr; // Edit Gauge Back Color...
    QPushButton* BitBtn5 = nullptr; // Edit Gauge Fore Color...
    QSlider* TrackBar1 = nullptr;
    QPushButton* BitBtn2 = nullptr; // Reset to Defaults...
    QLabel* Label1 = nullptr;

    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn3Click();
    void BitBtn5Click();
    void TrackBar1Change();
    void BitBtn2Click();
    // Gives every row's gauge the current gauge colours.
    void RefreshGauges();

private:
    void FormCreate();

    AppState& state_;
    TAppForm& appForm_;
    const platform::FileSystem& files_;
    const platform::Shell& shell_;
};
