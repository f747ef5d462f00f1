#pragma once

#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/volumechoice.h"
#include "settings/warninglimits.h"
#include "ui/programidentity.h"

#include <cstdint>
#include <memory>
#include <string>

// The process-wide values that start-up sets and the windows read.
struct AppState {
    ProgramIdentity identity;
    std::unique_ptr<SettingsFile> settingsFile;
    // The same file, typed; made with it.
    std::unique_ptr<Settings> settings;
    // The update check's own per-user state; made by the check, absent until it has run.
    std::unique_ptr<SettingsFile> updateState;
    // Lets the gadget window store its place and size; set once start-up has shown it.
    bool savePlacement = false;
    std::uint32_t gaugeForeColor = 10708548;
    std::uint32_t gaugeBackColor = 16777215;
    int fontStyle = 0;
    // When a bar turns to the warning colour; off unless the file says otherwise.
    WarningLimits warnings;
    // The volumes the user chose to show or hide, as settings.ini had them when last read.
    VolumeChoice volumeChoice;
};
