#pragma once

#include "platform/httpclient.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform {

// The Linux client hands each post to the request helper, volumetta-fetch, in a process of
// its own. `helper` is the helper's path; `grace` is how long past the request's own
// time-outs the helper may take before it is killed and the post fails.
std::unique_ptr<HttpClient> createHelperClient(std::string caFile, std::string helper,
                                               std::chrono::milliseconds grace);

// Where the helper of the program at `executable` lives: beside it (the build folder, an
// unpacked copy) or, when installed, in <prefix>/libexec/volumetta/. Empty when neither
// holds it.
std::string findRequestHelper(const std::string& executable);

} // namespace platform
