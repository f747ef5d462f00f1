#pragma once

#include "platform/linux/fetchwire.h"

namespace curlpost {

// One form post with libcurl, in the request helper's process. The answer comes back as the
// service sent it (status, content type, raw body); every failure throws
// platform::HttpError with words fit for the user.
fetchwire::Reply post(const platform::HttpPost& request, const std::string& caFile);

} // namespace curlpost
