#pragma once

#include <QFont>
#include <cstdint>

namespace platform {
class Volumes;
}

// What the settings window changes on the gadget: its font and colours, its opacity and the
// colours of its gauges. Whoever owns the gadget implements it, so the settings window
// needs nothing of the program's start-up.
class GadgetLook {
public:
    virtual ~GadgetLook() = default;

    // Design pixels at 96 per inch to the pixels of the gadget's screen.
    virtual int scaleDimension(int x) const = 0;

    virtual QFont font() const = 0;
    // Colours in the settings file's layout (red in the low byte).
    virtual std::uint32_t fontColor() const = 0;
    virtual std::uint32_t backgroundColor() const = 0;

    // The gadget's font and text colour, its rows' drive labels included.
    virtual void setTextLook(const QFont& font, std::uint32_t color) = 0;
    virtual void setBackgroundColor(std::uint32_t color) = 0;
    // Layered-window opacity, 0 transparent to 255 opaque.
    virtual void setOpacity(int alpha) = 0;
    // Gives every row's gauge the gauge colours of the program's state.
    virtual void refreshGauges() = 0;
    // The volumes the rows are for, whose mounts the user may choose from.
    virtual const platform::Volumes& volumes() const = 0;
    // Lists the drives anew, by the user's choice of volumes in the program's state, and
    // brings the rows up to date at once.
    virtual void refreshDrives() = 0;
};
