// volumetta-service: the maker's web service for Volumetta, behind nginx on the maker's host
// (service/deploy/) and on loopback in the tests and the demo run (scripts/service).
// Usage: volumetta-service --config FILE
//
// Once it listens it prints "https HOST:PORT" and/or "http HOST:PORT", then "ready", so
// that whoever started it with port 0 learns the ports. SIGINT or SIGTERM stops it.

#include "config.h"
#include "server.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <pthread.h>

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--config") != 0) {
        std::cerr << "usage: volumetta-service --config FILE\n";
        return 2;
    }

    // Blocked before any thread starts, so that only the main thread takes them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        service::Server server(service::loadConfig(argv[2]));
        server.start();
        const service::Config& c = server.config();
        const auto show = [](const service::ListenAddress& a) {
            return (a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host) + ":" +
                   std::to_string(a.port);
        };
        if (c.https)
            std::cout << "https " << show(*c.https) << "\n";
        if (c.http)
            std::cout << "http " << show(*c.http) << "\n";
        std::cout << "ready" << std::endl;

        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "volumetta-service: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
