#include "settings/warninglimits.h"

bool atWarning(const WarningLimits& limits, std::int64_t used, std::int64_t free,
               std::int64_t total) {
    if (total <= 0 || used < 0 || free < 0 || used > total)
        return false;
    constexpr std::int64_t kMebibyte = std::int64_t{1024} * 1024;
    if (limits.freeMB > 0 && free <= limits.freeMB * kMebibyte)
        return true;
    if (limits.percentUsed < 1 || limits.percentUsed > 100)
        return false;
    // used / total >= percent / 100 exactly, with no product that could overflow: with
    // total = 100q + r, that is used - percent * q >= ceil(percent * r / 100).
    const std::int64_t percent = limits.percentUsed;
    const std::int64_t q = total / 100;
    const std::int64_t r = total % 100;
    return used - percent * q >= (percent * r + 99) / 100;
}
