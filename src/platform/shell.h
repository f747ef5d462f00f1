#pragma once

#include <string>

namespace platform {

// The desktop shell: web pages in the user's browser, files in their default viewer, and
// programs started on their own.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a web address or a file; whether it worked is not reported.
    virtual void open(const std::string& target) const = 0;
    // Starts a program detached from this process; false when it could not be started.
    virtual bool startProgram(const std::string& path) const = 0;
};

const Shell& shell();

} // namespace platform
