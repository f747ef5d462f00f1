#pragma once

#include <QWidget>

struct AppState;
class GadgetLook;
class QLabel;
class QPushButton;
class QSlider;
class VolumeList;

namespace platform {
class FileSystem;
class Shell;
} // namespace platform

// The settings window: font, colours and transparency of the gadget window, each change
// shown at once and written to the settings file at once, and the reset to defaults.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    SettingsWindow(AppState& state, GadgetLook& gadget, const platform::FileSystem& files,
                   const platform::Shell& shell);

    QPushButton* fontButton() const { return fontButton_; }
    QPushButton* backgroundColorButton() const { return backgroundColorButton_; }
    QPushButton* gaugeBackColorButton() const { return gaugeBackColorButton_; }
    QPushButton* gaugeForeColorButton() const { return gaugeForeColorButton_; }
    QSlider* transparencySlider() const { return transparencySlider_; }
    QPushButton* resetButton() const { return resetButton_; }
    QLabel* transparencyLabel() const { return transparencyLabel_; }
    QPushButton* volumesButton() const { return volumesButton_; }
    // The list of every mount, once "Volumes..." has opened it.
    VolumeList* volumeList() const { return volumeList_; }

    void editFont();
    void editBackgroundColor();
    void editGaugeBackColor();
    void editGaugeForeColor();
    void applyTransparency();
    void resetToDefaults();
    // Opens the list of every mount, or brings it to the front.
    void editVolumes();

private:
    void showStoredTransparency();

    QPushButton* fontButton_ = nullptr;
    QPushButton* backgroundColorButton_ = nullptr;
    QPushButton* gaugeBackColorButton_ = nullptr;
    QPushButton* gaugeForeColorButton_ = nullptr;
    QSlider* transparencySlider_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    QLabel* transparencyLabel_ = nullptr;
    QPushButton* volumesButton_ = nullptr;
    VolumeList* volumeList_ = nullptr;
    AppState& state_;
    GadgetLook& gadget_;
    const platform::FileSystem& files_;
    const platform::Shell& shell_;
};
