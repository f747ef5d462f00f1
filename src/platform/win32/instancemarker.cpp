#include "platform/instancemarker.h"

#include "platform/win32/wide.h"

#include <windows.h>

namespace platform {
namespace {

// A named mutex, not initially owned; whether it existed before is never asked.
class MutexMarker final : public InstanceMarker {
public:
    explicit MutexMarker(const std::string& name)
        : handle_(CreateMutexW(nullptr, FALSE, wide::fromUtf8(name).c_str())) {}
    ~MutexMarker() override {
        if (handle_)
            CloseHandle(handle_);
    }
    MutexMarker(const MutexMarker&) = delete;
    MutexMarker& operator=(const MutexMarker&) = delete;

private:
    HANDLE handle_;
};

} // namespace

std::unique_ptr<InstanceMarker> createInstanceMarker(const std::string& name) {
    return std::make_unique<MutexMarker>(name);
}

} // namespace platform
