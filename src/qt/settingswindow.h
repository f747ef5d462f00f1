#pragma once

#include "platform/autostart.h"

#include <QWidget>

struct ProgramIdentity;
class QCheckBox;
class QSpinBox;
class GadgetLook;
class Settings;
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
    SettingsWindow(GadgetLook& gadget, Settings& settings, const ProgramIdentity& identity,
                   const platform::FileSystem& files, const platform::Shell& shell,
                   const platform::Autostart& autostart = platform::autostart());

    QPushButton* fontButton() const { return fontButton_; }
    QPushButton* backgroundColorButton() const { return backgroundColorButton_; }
    QPushButton* gaugeBackColorButton() const { return gaugeBackColorButton_; }
    QPushButton* gaugeForeColorButton() const { return gaugeForeColorButton_; }
    QSlider* transparencySlider() const { return transparencySlider_; }
    QPushButton* resetButton() const { return resetButton_; }
    QLabel* transparencyLabel() const { return transparencyLabel_; }
    QPushButton* volumesButton() const { return volumesButton_; }
    // The warning limits ("Off" at 0) and colour, and whether the program starts with the
    // desktop session.
    QSpinBox* warnPercentBox() const { return warnPercentBox_; }
    QSpinBox* warnFreeBox() const { return warnFreeBox_; }
    QPushButton* warnColorButton() const { return warnColorButton_; }
    QCheckBox* autostartBox() const { return autostartBox_; }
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
    void applyWarnPercent();
    void applyWarnFree();
    void editWarnColor();
    void applyAutostart();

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
    QSpinBox* warnPercentBox_ = nullptr;
    QSpinBox* warnFreeBox_ = nullptr;
    QPushButton* warnColorButton_ = nullptr;
    QCheckBox* autostartBox_ = nullptr;
    VolumeList* volumeList_ = nullptr;
    GadgetLook& gadget_;
    Settings& settings_;
    const ProgramIdentity& identity_;
    const platform::FileSystem& files_;
    const platform::Shell& shell_;
    const platform::Autostart& autostart_;
};
