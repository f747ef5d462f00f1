#pragma once

#include <memory>
#include <string>

namespace platform {

// A named marker that other processes can see for as long as this process holds it.
// Nobody checks it: creating it never fails visibly and a second copy still starts.
class InstanceMarker {
public:
    virtual ~InstanceMarker() = default;
};

std::unique_ptr<InstanceMarker> createInstanceMarker(const std::string& name);

} // namespace platform
