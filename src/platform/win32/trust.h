#pragma once

#include <memory>
#include <string>
#include <windows.h>

// After windows.h, whose types it uses.
#include <wincrypt.h>

namespace trust {

// The certificate authorities of one PEM file, the only ones a client made with that file
// trusts. WinHTTP itself knows only the system's store, so the server's chain is checked
// here, after the handshake and before anything of the form is sent.
class Authorities {
public:
    // Never throws: a file that cannot be used makes every check fail with `problem()`.
    explicit Authorities(const std::string& pemFile);
    ~Authorities();
    Authorities(const Authorities&) = delete;
    Authorities& operator=(const Authorities&) = delete;

    // Why the file cannot be used; empty when it can.
    const std::string& problem() const { return problem_; }

    // Empty when `certificate` chains to one of the file's authorities, is valid today and
    // names `host` (a DNS name or an IP address); otherwise what is wrong, in words.
    std::string check(PCCERT_CONTEXT certificate, const std::wstring& host) const;

private:
    std::string file_;
    std::string problem_;
    HCERTSTORE store_ = nullptr;
    HCERTCHAINENGINE engine_ = nullptr;
};

} // namespace trust
