#pragma once

#include "app/gadgetview.h"
#include "drives/rowsview.h"
#include "settings/gadgetlook.h"
#include "tray/trayview.h"

#include <optional>
#include <string>
#include <utility>

class DriveRows;
class Settings;

// The gadget's decisions: its look (which the settings window changes through GadgetLook),
// what closing it and a right press do, when its place and size are stored, and the height
// its rows give it. Its drive rows are the program's; the gadget colours them, chooses
// their volumes and keeps the window as tall as they need.
class Gadget : public GadgetLook, public GadgetControl, public RowsListener {
public:
    Gadget(GadgetView& view, DriveRows& rows, const platform::Volumes& volumes);
    ~Gadget() override;
    Gadget(const Gadget&) = delete;
    Gadget& operator=(const Gadget&) = delete;

    GadgetView& view() const { return view_; }
    DriveRows& rows() const { return rows_; }

    // The file its place and size go to; none until start-up has it.
    void setSettings(Settings* settings) { settings_ = settings; }
    // From now on the user's moves and sizes are stored.
    void startStoringPlacement() { storing_ = true; }
    bool storesPlacement() const { return storing_; }

    // The caption, also the title of the balloon on closing.
    void setCaption(const std::string& caption);

    // What the face tells: the window manager is placing the window (nothing it does is the
    // user's), has placed it at `outer`, the user moved or sized it to this outer place or
    // size, closed it, or pressed the right button on it.
    void settlingStarted() { settling_ = true; }
    void settled(const ScreenBox& outer);
    bool isSettling() const { return settling_; }
    // A place or size that cannot be stored is told through the view once (see
    // Settings::writeOrTell); the window stays where the user put it, and a later move tries
    // again.
    void moved(int left, int top);
    void resized(int width, int height);
    void closed();
    void menuAsked();

    // GadgetLook
    FontSpec font() const override;
    std::uint32_t fontColor() const override { return textColor_; }
    std::uint32_t backgroundColor() const override { return backgroundColor_; }
    void setTextLook(const FontSpec& font, std::uint32_t color) override;
    void setBackgroundColor(std::uint32_t color) override;
    void setOpacity(int alpha) override;
    int opacity() const { return opacity_; }
    GaugeColors gaugeColors() const override { return gaugeColors_; }
    void setGaugeColors(const GaugeColors& colors) override;
    WarningLimits warnings() const override { return warnings_; }
    void setWarnings(const WarningLimits& limits) override;
    const platform::Volumes& volumes() const override { return volumes_; }
    VolumeChoice volumeChoice() const override { return volumeChoice_; }
    void setVolumeChoice(const VolumeChoice& choice) override;
    // GadgetLook and GadgetControl: nothing is stored and closing says nothing from now on.
    void programEnding() override;

    // Start-up's pieces of the look, each shown at once.
    void setFont(const FontSpec& font);
    void setTextColor(std::uint32_t color);
    // The font as set, its points 0 or less where the design size is meant.
    const FontSpec& storedFont() const { return font_; }
    // As start-up read them: the rows use them from their first build on.
    void restoreWarnings(const WarningLimits& limits);
    void restoreVolumeChoice(const VolumeChoice& choice);
    // Settles the window where the placement says; nothing of that is the user's.
    void placeOuter(const OuterPlacement& placement);

    // RowsListener: the window takes its rows' height (never less, so that no row is ever
    // hidden), growing and shrinking upward when its outer bottom edge sits on the work
    // area's of its screen, else keeping its top. The stored size stays as the user left it.
    void rowsRebuilt(int height) override;

    // GadgetControl, for the tray menu.
    void bringBack() override { view_.bringBack(); }
    void keepOnTop(bool topmost) override { view_.keepOnTop(topmost); }

    // Tahoma 8 pt, the design font.
    static constexpr int kDesignPoints = 8;

private:
    GadgetView& view_;
    DriveRows& rows_;
    const platform::Volumes& volumes_;
    Settings* settings_ = nullptr;
    std::string caption_;
    FontSpec font_{"Tahoma", 0, {}};
    std::uint32_t textColor_;
    std::uint32_t backgroundColor_;
    int opacity_ = 255;
    GaugeColors gaugeColors_;
    WarningLimits warnings_;
    VolumeChoice volumeChoice_;

    bool storing_ = false;
    bool settling_ = false;
    bool ending_ = false;
    // What the file holds as far as the gadget knows, so that an event that changes nothing
    // writes nothing.
    std::optional<std::pair<int, int>> storedPlace_;
    std::optional<std::pair<int, int>> storedSize_;
};
