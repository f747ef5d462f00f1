/*
 * Today's date by the system's local time, from the one instance that clock() returns.
 */
#include "platform/clock.h"

#include <windows.h>

namespace platform {
namespace {

class SystemClock final : public Clock {
public:
    LocalDate today() const override {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return {now.wYear, now.wMonth, now.wDay};
    }
};

} // namespace

const Clock& clock() {
    static const SystemClock c;
    return c;
}

} // namespace platform
