/*
 * Counts each client's attempts in a sliding window behind one mutex. take maps the address to a
 * key with clientKey, drops that key's times older than the window, and refuses once perWindow
 * times remain.
 */
#include "clientlimit.h"

#include <arpa/inet.h>
#include <cstring>

namespace service {

ClientLimit::ClientLimit(int perWindow, Clock::duration window, std::size_t maxClients)
    : perWindow_(perWindow > 0 ? static_cast<std::size_t>(perWindow) : 0), window_(window),
      maxClients_(maxClients) {}

bool ClientLimit::take(const std::string& client, Clock::time_point now) {
    if (perWindow_ == 0)
        return true;
    const std::string key = clientKey(client);
    const std::lock_guard lock(mutex_);
    const auto expired = [&](Clock::time_point t) { return now - t >= window_; };
    auto it = seen_.find(key);
    if (it == seen_.end()) {
        // With the table full, a new client gets a slot only after the clients whose newest time
        // has expired are dropped.
        if (seen_.size() >= maxClients_)
            std::erase_if(seen_, [&](const auto& entry) { return expired(entry.second.back()); });
        if (seen_.size() >= maxClients_)
            return false;
        it = seen_.emplace(key, std::vector<Clock::time_point>{}).first;
    }
    std::vector<Clock::time_point>& times = it->second;
    std::erase_if(times, expired);
    // With perWindow 10 and an hour's window, the eleventh call within an hour is refused until
    // the oldest time turns an hour old.
    if (times.size() >= perWindow_)
        return false;
    times.push_back(now);
    return true;
}

std::string clientKey(const std::string& address) {
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1 || IN6_IS_ADDR_V4MAPPED(&v6))
        return address;
    char text[INET6_ADDRSTRLEN];
    // Zeroing the low 64 bits turns "2001:db8:1:2:3:4:5:6" into "2001:db8:1:2::/64".
    std::memset(v6.s6_addr + 8, 0, 8);
    return ::inet_ntop(AF_INET6, &v6, text, sizeof text) ? std::string(text) + "/64" : address;
}

} // namespace service
