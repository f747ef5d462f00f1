#include "platform/display.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// xcb writes a server's refusal ("Authorization required, ...") to standard error and
// returns only a bare error, so standard error is lent to a pipe while it connects: the
// reason goes into the program's own one-line message instead of a second line of its own.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ < 0 || ::dup2(pipe_[1], STDERR_FILENO) < 0)
            restore();
    }
    ~StandardErrorCapture() {
        restore();
        if (pipe_[0] >= 0)
            ::close(pipe_[0]);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // What was written meanwhile, its line breaks made spaces and trimmed.
    std::string take() {
        restore();
        std::string text;
        if (pipe_[0] < 0)
            return text;
        char buffer[512];
        ssize_t got = 0;
        while (text.size() < 4096 && (got = ::read(pipe_[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        for (char& c : text)
            if (c == '\n' || c == '\r')
                c = ' ';
        while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
            text.pop_back();
        return text;
    }

private:
    void restore() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        if (pipe_[1] >= 0) {
            ::close(pipe_[1]);
            pipe_[1] = -1;
        }
    }

    int pipe_[2] = {-1, -1};
    int saved_ = -1;
};

} // namespace

DisplayFacts displayFacts(int argc, char** argv) {
    DisplayFacts facts;
    facts.platformChosen = !environment("QT_QPA_PLATFORM").empty();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            facts.platformChosen = true;
    facts.xDisplay = environment("DISPLAY");
    facts.wayland = !environment("WAYLAND_DISPLAY").empty();
    if (facts.platformChosen || facts.xDisplay.empty())
        return facts;
    // Opened as the toolkit will open it, authority included: a display that is there but
    // turns the program away (no or the wrong cookie, as under sudo) is told apart from one
    // that is not there at all.
    StandardErrorCapture errors;
    xcb_connection_t* connection = xcb_connect(facts.xDisplay.c_str(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    const std::string said = errors.take();
    facts.xReachable = !failed;
    if (failed)
        facts.xRefusal = said;
    return facts;
}

} // namespace platform
