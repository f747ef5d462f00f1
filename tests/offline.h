#pragma once

// For tests that start the whole program: its update check must never leave the machine,
// so every post fails at once, as with no network at all.

#include "platform/httpclient.h"

namespace fixtures {

struct NoNetwork : public platform::HttpClient {
    platform::HttpAnswer post(const platform::HttpPost& request) const override {
        throw platform::HttpError("no network in tests: " + request.url);
    }
};

// One for the whole process, since the check's worker may outlive the controller that started it.
inline const platform::HttpClient& noNetwork() {
    static const NoNetwork client;
    return client;
}

} // namespace fixtures
