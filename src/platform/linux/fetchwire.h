#pragma once

// What the program and its request helper (volumetta-fetch) say to each other: the helper
// reads one request on its standard input and writes one reply on its standard output.
// Every field is a netstring ("<length>:<bytes>,"), so bodies may hold any byte.

#include "platform/httpclient.h"

#include <string>
#include <string_view>

namespace fetchwire {

struct Request {
    platform::HttpPost post;
    // Empty: the system's certificate authorities.
    std::string caFile;
};

struct Reply {
    // False: `message` says why the request failed, in words fit for the user, and
    // `unreachable` whether the host was not reached at all (platform::HttpError's sense).
    bool answered = false;
    bool unreachable = false;
    int status = 0;
    std::string contentType;
    std::string body;
    std::string message;
};

std::string encodeRequest(const Request& request);
std::string encodeReply(const Reply& reply);

// Both throw std::invalid_argument, naming what is wrong, on anything they did not write.
Request decodeRequest(std::string_view wire);
Reply decodeReply(std::string_view wire);

} // namespace fetchwire
