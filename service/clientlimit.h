#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace service {

// How often each client may do one thing (send a feedback) within a sliding window. Memory
// stays bounded: at most `maxClients` clients are followed at once; while that many have
// been seen within the window, a client not among them is refused. Safe for the server's
// worker threads.
class ClientLimit {
public:
    using Clock = std::chrono::steady_clock;

    // `perWindow` 0 allows everything.
    ClientLimit(int perWindow, Clock::duration window, std::size_t maxClients = 65536);

    // Whether `client` (an address as the connection or the front server gives it) may do it
    // once more at `now`; when it may, that time is counted.
    bool take(const std::string& client, Clock::time_point now);

private:
    const std::size_t perWindow_;
    const Clock::duration window_;
    const std::size_t maxClients_;
    std::mutex mutex_;
    // Each client's times within the window, oldest first: a few words each.
    std::unordered_map<std::string, std::vector<Clock::time_point>> seen_;
};

// The key a client is counted under: an IPv4 address whole (an IPv4-mapped IPv6 one too), an
// IPv6 address by its first 64 bits, which one subscriber usually holds all of; other text
// as it stands.
std::string clientKey(const std::string& address);

} // namespace service
