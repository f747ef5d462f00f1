#pragma once

#include "settings/settingsfile.h"

#include <cstdint>
#include <memory>
#include <string>

// The process-wide values that start-up sets and the windows read.
struct AppState {
    std::string CompanyName;
    std::string ProductName;
    std::string AppCaption;
    std::string AppVersion;
    std::string DataFolder; // always ends in the path separator
    std::unique_ptr<TSettingsFile> SettingsIni;
    // The update check's own per-user state; made by the check, absent until it has run.
    std::unique_ptr<TSettingsFile> UpdateState;
    // Lets the gadget window store its place and size; set once start-up has shown it.
    bool SavePlacement = false;
    std::uint32_t GaugeForeColor = 10708548;
    std::uint32_t GaugeBackColor = 16777215;
    int Fontstyle = 0;
};
