#pragma once

#include "platform/autostart.h"
#include "settings/settingseditor.h"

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

// The settings window: font, colours and transparency of the gadget window, the warning
// limits, the volumes shown, the start with the desktop and the reset to defaults. What each
// change does is SettingsEditor's; the window draws and forwards what the user does.
class SettingsWindow : public QWidget, private SettingsView {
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

    // The buttons' commands.
    void editFont() { editor_.editFont(); }
    void editBackgroundColor() { editor_.editColor(SettingsEditor::ColorPart::Background); }
    void editGaugeBackColor() { editor_.editColor(SettingsEditor::ColorPart::GaugeBack); }
    void editGaugeForeColor() { editor_.editColor(SettingsEditor::ColorPart::GaugeFore); }
    void editWarnColor() { editor_.editColor(SettingsEditor::ColorPart::Warning); }
    void editVolumes() { editor_.editVolumes(); }
    void resetToDefaults() { editor_.resetToDefaults(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<std::uint32_t> askColor(std::uint32_t initial) override;
    std::optional<TextLook> askFont(const TextLook& initial) override;
    bool askYesNo(const std::string& caption, const std::string& question) override;
    void showTransparencyPosition(int position) override;
    void showWarningLimits(int percentUsed, int freeMB) override;
    void showAutostart(bool on) override;
    void openVolumeList() override;
    void processPendingEvents() override;
    void endProgram() override;
    void showWriteFailure(const std::string& message) override;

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
    SettingsEditor editor_;
};
