// volumetta-fetch: makes one service request for the program and exits. libcurl and the
// TLS stack under it (some twenty libraries) live only in this short process, so the
// gadget that stays on the desktop all day never maps them.

#include "platform/linux/curlpost.h"
#include "platform/linux/fdio.h"
#include "platform/linux/fetchwire.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

// A request is a form of a few fields; anything near this is not from the program.
constexpr std::size_t kMaxRequestBytes = std::size_t{4} * 1024 * 1024;

fetchwire::Reply failure(std::string message) {
    fetchwire::Reply reply;
    reply.message = std::move(message);
    return reply;
}

} // namespace

int main() {
    // The program may give up on us; a closed pipe is then no reason for a signal.
    std::signal(SIGPIPE, SIG_IGN);

    std::string input;
    fetchwire::Reply reply;
    int status = 0;
    if (!fdio::readAll(STDIN_FILENO, input, kMaxRequestBytes)) {
        reply = failure("the request helper could not read its request");
        status = 2;
    } else {
        try {
            const fetchwire::Request request = fetchwire::decodeRequest(input);
            reply = curlpost::post(request.post, request.caFile);
        } catch (const std::invalid_argument& e) {
            reply =
                failure(std::string("the request helper got an unreadable request: ") + e.what());
            status = 2;
        } catch (const platform::HttpError& e) {
            reply = failure(e.what());
            reply.unreachable = e.unreachable();
        } catch (const std::exception& e) {
            reply = failure(e.what());
        }
    }
    return fdio::writeAll(STDOUT_FILENO, fetchwire::encodeReply(reply)) ? status : 3;
}
