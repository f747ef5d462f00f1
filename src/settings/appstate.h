#pragma once

#include "settings/volumechoice.h"
#include "settings/warninglimits.h"

#include <cstdint>

// What the drive rows read of the gadget's look. The gadget's core keeps the values and hands
// them on; this goes once the rows take them explicitly.
struct AppState {
    std::uint32_t gaugeForeColor = 10708548;
    std::uint32_t gaugeBackColor = 16777215;
    // When a bar turns to the warning colour; off unless the file says otherwise.
    WarningLimits warnings;
    // The volumes the user chose to show or hide, as settings.ini had them when last read.
    VolumeChoice volumeChoice;
};
