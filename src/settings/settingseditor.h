#pragma once

#include "settings/gadgetlook.h"
#include "settings/settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Autostart;
class FileSystem;
class Shell;
} // namespace platform

// The gadget's font with its colour, as the font dialog edits them together.
struct TextLook {
    FontSpec font;
    std::uint32_t color = 0;
    bool operator==(const TextLook&) const = default;
};

// What the settings window shows and asks, whichever toolkit draws it. Colours are in the
// settings file's layout; the window only draws and forwards what the user does. A change that
// cannot be stored is told through showWriteFailure, above the settings window.
class SettingsView : public WriteFailureView {
public:
    virtual ~SettingsView() = default;

    // The colour dialog, opened at `initial`; nothing when the user cancels.
    virtual std::optional<std::uint32_t> askColor(std::uint32_t initial) = 0;
    // The font dialog with its effects (colour, underline, strike-out); nothing when the user
    // cancels.
    virtual std::optional<TextLook> askFont(const TextLook& initial) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& caption, const std::string& question) = 0;

    // Each shows a value without counting as the user's change.
    virtual void showTransparencyPosition(int position) = 0;
    // 0 is "Off" for either.
    virtual void showWarningLimits(int percentUsed, int freeMB) = 0;
    virtual void showAutostart(bool on) = 0;

    // Opens the list of every mount, or brings it to the front.
    virtual void openVolumeList() = 0;
    // Lets the window messages that are waiting run once.
    virtual void processPendingEvents() = 0;
    // Ends the program as "Exit" does.
    virtual void endProgram() = 0;
};

// The largest limits the settings window takes; 0 is off.
inline constexpr int kMostWarnPercentUsed = 100;
inline constexpr int kMostWarnFreeMB = 99999999;

// What the settings window does: each change is shown on the gadget and written to the
// settings file at once. A change that cannot be written stays in force on the gadget and in
// the window, and the failure is told through the view once (Settings::writeOrTell), so that
// typing a number or moving the slider goes on. The slider and the limits follow what another
// settings window writes.
class SettingsEditor {
public:
    // The colours the window edits, each the same way.
    enum class ColorPart { Background, GaugeBack, GaugeFore, Warning };

    SettingsEditor(GadgetLook& gadget, Settings& settings, const platform::FileSystem& files,
                   const platform::Shell& shell, const platform::Autostart& autostart,
                   SettingsView& view);

    // Shows what is stored as the window opens. Only the transparency may write: a stored
    // value that is no step of the slider is replaced by the nearest step.
    void open();

    void editFont();
    // A cancelled dialog changes nothing.
    void editColor(ColorPart part);
    // The slider at `position` (0 opaque to 8), also when it repeats the current one.
    void setTransparencyPosition(int position);
    void setWarnPercentUsed(int percent);
    void setWarnFreeMB(int mebibytes);
    // After a failure the tick shows what is so, and the error is thrown on.
    void setAutostart(bool on);
    void editVolumes();
    // Asks, then deletes the settings file and starts the program anew, and this copy ends.
    void resetToDefaults();

private:
    void showStoredTransparency();
    void showLimits();
    // Writes a value this window shows; it hears its own write as another window's.
    template <class Key, class Value> void writeShown(const Key& key, Value value);
    template <class Key, class Value> void write(const Key& key, const Value& value);

    GadgetLook& gadget_;
    Settings& settings_;
    const platform::FileSystem& files_;
    const platform::Shell& shell_;
    const platform::Autostart& autostart_;
    SettingsView& view_;
    bool writingShown_ = false;
    Settings::Subscription heard_;
};
