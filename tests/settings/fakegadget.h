#pragma once

#include "settings/gadgetlook.h"

#include <string>
#include <vector>

// The gadget as the settings window and the list of volumes see it: it keeps what it is told
// to show, and notes the changes that are no value (the end of storing its placement).
struct FakeGadget : public GadgetLook {
    explicit FakeGadget(const platform::Volumes& table) : volumeTable(table) {}

    FontSpec font() const override { return textFont; }
    std::uint32_t fontColor() const override { return textColor; }
    std::uint32_t backgroundColor() const override { return background; }
    void setTextLook(const FontSpec& f, std::uint32_t color) override {
        textFont = f;
        textColor = color;
    }
    void setBackgroundColor(std::uint32_t color) override { background = color; }
    void setOpacity(int alpha) override { opacity = alpha; }
    GaugeColors gaugeColors() const override { return gauges; }
    void setGaugeColors(const GaugeColors& colors) override { gauges = colors; }
    WarningLimits warnings() const override { return limits; }
    void setWarnings(const WarningLimits& l) override { limits = l; }
    const platform::Volumes& volumes() const override { return volumeTable; }
    VolumeChoice volumeChoice() const override { return choice; }
    void setVolumeChoice(const VolumeChoice& c) override { choice = c; }
    void stopStoringPlacement() override { journal.push_back("placement no longer stored"); }

    const platform::Volumes& volumeTable;
    FontSpec textFont{"Tahoma", 0, {}};
    std::uint32_t textColor = 0xFF000008;
    std::uint32_t background = 0xFF00000F;
    int opacity = 255;
    GaugeColors gauges;
    WarningLimits limits;
    VolumeChoice choice;
    std::vector<std::string> journal;
};
