#pragma once

#include "settings/settings.h"
#include "settings/settingvalues.h"
#include "settings/volumechoice.h"
#include "settings/warninglimits.h"

#include <cstdint>
#include <string>

namespace platform {
class Volumes;
}

// The gadget's font as the settings file keeps it: family, size in points (0 or less is the
// design size) and styles.
struct FontSpec {
    std::string family;
    int points = 0;
    FontStyles styles;
    bool operator==(const FontSpec&) const = default;
};

// The colours of every row's bar gauge while no warning limit is reached, in the settings
// file's colour layout.
struct GaugeColors {
    std::uint32_t back = setting::gaugeBackColor.fallback;
    std::uint32_t fore = setting::gaugeForeColor.fallback;
    bool operator==(const GaugeColors&) const = default;
};

// What the settings window and its list of volumes see and change of the gadget: its look,
// its gauges' colours and warning limits, and the volumes it shows. Whoever owns the gadget
// implements it, so those windows need nothing of the program's start-up. Each change is
// shown at once; none of them writes the settings file.
class GadgetLook {
public:
    virtual ~GadgetLook() = default;

    virtual FontSpec font() const = 0;
    // Colours in the settings file's layout (red in the low byte).
    virtual std::uint32_t fontColor() const = 0;
    virtual std::uint32_t backgroundColor() const = 0;
    // The gadget's font and text colour, its rows' drive labels included.
    virtual void setTextLook(const FontSpec& font, std::uint32_t color) = 0;
    virtual void setBackgroundColor(std::uint32_t color) = 0;
    // Layered-window opacity, 0 transparent to 255 opaque.
    virtual void setOpacity(int alpha) = 0;

    virtual GaugeColors gaugeColors() const = 0;
    virtual void setGaugeColors(const GaugeColors& colors) = 0;
    virtual WarningLimits warnings() const = 0;
    // The rows show the new limits at once.
    virtual void setWarnings(const WarningLimits& limits) = 0;

    // The volumes the rows are for, whose mounts the user may choose from.
    virtual const platform::Volumes& volumes() const = 0;
    virtual VolumeChoice volumeChoice() const = 0;
    // Lists the drives anew by this choice and brings the rows up to date at once.
    virtual void setVolumeChoice(const VolumeChoice& choice) = 0;

    // The program is about to end (its settings file may be gone): from now on the gadget's
    // place and size are not stored, and its window closing is the end of the program, not
    // the user's closing it.
    virtual void programEnding() = 0;
};
