#include "platform/instancemarker.h"

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// An abstract-namespace socket: visible to other processes (ss -x) while we hold it,
// gone with the process, and leaving nothing on disk.
class AbstractSocketMarker final : public InstanceMarker {
public:
    explicit AbstractSocketMarker(const std::string& name) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::size_t len = std::min(name.size(), sizeof addr.sun_path - 1);
        std::memcpy(addr.sun_path + 1, name.data(), len);
        // A second copy finds the name taken; that is no reason not to run.
        (void)::bind(fd_, reinterpret_cast<sockaddr*>(&addr),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len));
    }
    ~AbstractSocketMarker() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    int fd_ = -1;
};

} // namespace

std::unique_ptr<InstanceMarker> createInstanceMarker(const std::string& name) {
    return std::make_unique<AbstractSocketMarker>(name);
}

} // namespace platform
