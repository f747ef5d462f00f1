#pragma once

#include <stdexcept>
#include <string>

namespace service {

class CertificateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes a self-signed certificate for `host` (and always for localhost, 127.0.0.1 and ::1)
// with a new P-256 key, both as PEM files. The key file is readable by its owner only. The
// certificate is its own authority, so a client trusts it by naming the certificate file.
// Throws CertificateError; a file already there is never overwritten.
void makeSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile,
                               const std::string& host);

} // namespace service
