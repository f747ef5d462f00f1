#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

class SystemClock final : public Clock {
public:
    LocalDate today() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r, unlike localtime, may be called from the update check's worker.
        if (!::localtime_r(&now, &local))
            return {1970, 1, 1};
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
};

} // namespace

const Clock& clock() {
    static const SystemClock c;
    return c;
}

} // namespace platform
