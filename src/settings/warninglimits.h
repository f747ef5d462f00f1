#pragma once

#include "settings/settings.h"

#include <cstdint>

// When a row's bar turns to the warning colour: at or past a share of the volume used, or at
// or below an amount left free. Either limit may be off; with both off nothing changes.
struct WarningLimits {
    int percentUsed = 0;     // 1 to 100; anything else is off
    std::int64_t freeMB = 0; // mebibytes; 0 or less is off
    std::uint32_t color = setting::warnColor.fallback;

    bool any() const { return (percentUsed >= 1 && percentUsed <= 100) || freeMB > 0; }
};

// Whether a volume with these figures is at or past a limit. Figures that cannot be real (a
// failed query's -1, no size at all) are never a warning.
bool atWarning(const WarningLimits& limits, std::int64_t used, std::int64_t free,
               std::int64_t total);
