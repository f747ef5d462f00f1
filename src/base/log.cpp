#include "base/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace logging {

namespace {

// Workers log too (the update check's), so the sink is guarded.
std::mutex& sinkLock() {
    static std::mutex lock;
    return lock;
}

Sink& currentSink() {
    static Sink sink;
    return sink;
}

} // namespace

void setSink(Sink sink) {
    const std::lock_guard guard(sinkLock());
    currentSink() = std::move(sink);
}

void warning(std::string_view category, std::string_view message) {
    const std::lock_guard guard(sinkLock());
    if (currentSink()) {
        currentSink()(category, message);
        return;
    }
    // One write per line, so lines of two threads never interleave.
    std::string line = "volumetta.";
    line.append(category).append(": ").append(message).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace logging
