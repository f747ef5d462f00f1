/*
 * Makes a new P-256 key and a self-signed X.509 v3 certificate for it, then writes both as PEM
 * files that must not exist yet. OpenSSL objects are held by unique_ptrs whose deleters call the
 * matching free functions, so every throw through fail() still releases them. The certificate is
 * filled in and signed wholly in memory before any file is created. The key file is written first,
 * and a later failure unlinks what this call created, so a failed call leaves no half pair behind.
 */
#include "certificate.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

namespace service {
namespace {

// Takes the OpenSSL free function as a template value, so each handle type gets its own stateless
// deleter.
template <auto Free> struct Deleter {
    template <class T> void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509_free>>;
using Bignum = std::unique_ptr<BIGNUM, Deleter<BN_free>>;

// Appends the text of the earliest error still queued in OpenSSL, when there is one, so the
// CertificateError says why the library refused.
[[noreturn]] void fail(const std::string& what) {
    char text[256] = "";
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    throw CertificateError(what + (text[0] ? std::string(": ") + text : std::string()));
}

void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject, which lets "keyid:always" find the key
    // identifier in the certificate itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    // X509_add_ext adds a copy, so the extension is freed on both paths; freeing a null extension
    // does nothing.
    if (!ext || !X509_add_ext(cert, ext, -1)) {
        X509_EXTENSION_free(ext);
        fail("cannot add the extension " + value);
    }
    X509_EXTENSION_free(ext);
}

std::string altName(const std::string& host) {
    in6_addr v6{};
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1 ||
        ::inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return "IP:" + host;
    return "DNS:" + host;
}

// The text for `error`; the server answers on many threads, and strerror's buffer is shared.
std::string errorText(int error) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in `buffer`.
    return strerror_r(error, buffer, sizeof buffer);
}

// Opens a new file for writing; fails when it exists.
FILE* create(const std::string& path, mode_t mode) {
    // O_EXCL makes the call fail when the path exists, so an earlier key or certificate is never
    // overwritten; the mode applies only to a file made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        throw CertificateError("cannot create " + path + ": " + errorText(errno));
    FILE* f = ::fdopen(fd, "w");
    // Once fdopen succeeds, the FILE owns the descriptor and fclose closes it; when fdopen fails,
    // the descriptor is still ours and is closed here.
    if (!f) {
        ::close(fd);
        throw CertificateError("cannot write " + path);
    }
    return f;
}

} // namespace

void makeSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile,
                               const std::string& host) {
    Key key(EVP_EC_gen("P-256"));
    if (!key)
        fail("cannot make a key");

    Cert cert(X509_new());
    // Version 2 is the zero-based encoding of X.509 v3, which the extensions below need.
    if (!cert || !X509_set_version(cert.get(), 2))
        fail("cannot make a certificate");
    Bignum serial(BN_new());
    // 120 random bits make a serial of at most 15 bytes.
    if (!serial || !BN_rand(serial.get(), 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())))
        fail("cannot make a serial number");
    // An hour of slack for clocks that differ a little; about two years of use.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) ||
        !X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 825) ||
        !X509_set_pubkey(cert.get(), key.get()))
        fail("cannot fill in the certificate");
    // Subject and issuer get the same name, marking the certificate as issued by itself.
    X509_NAME* name = X509_get_subject_name(cert.get());
    const auto* cn = reinterpret_cast<const unsigned char*>("Volumetta local service");
    if (!X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, cn, -1, -1, 0) ||
        !X509_set_issuer_name(cert.get(), name))
        fail("cannot name the certificate");

    std::string names = "DNS:localhost,IP:127.0.0.1,IP:::1";
    if (!host.empty() && host != "localhost" && host != "127.0.0.1" && host != "::1" &&
        host != "0.0.0.0" && host != "::")
        names += "," + altName(host);
    // Order matters: the subject key identifier is a hash of the public key set above, and it must
    // exist before the authority key identifier copies it with "keyid:always".
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    addExtension(cert.get(), NID_authority_key_identifier, "keyid:always");
    addExtension(cert.get(), NID_subject_alt_name, names);
    if (!X509_sign(cert.get(), key.get(), EVP_sha256()))
        fail("cannot sign the certificate");

    // The key goes out first, readable by its owner only; fclose is checked because a buffered
    // write may fail only when it is flushed.
    FILE* k = create(keyFile, 0600);
    const bool keyWritten =
        PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (std::fclose(k) != 0 || !keyWritten) {
        ::unlink(keyFile.c_str());
        fail("cannot write the key " + keyFile);
    }
    FILE* c = nullptr;
    // When the certificate file cannot be created, for instance because it exists, the new key is
    // unlinked, so a later run does not fail on a leftover key file.
    try {
        c = create(certificateFile, 0644);
    } catch (...) {
        ::unlink(keyFile.c_str());
        throw;
    }
    const bool certWritten = PEM_write_X509(c, cert.get()) == 1;
    // A failed write removes both files.
    if (std::fclose(c) != 0 || !certWritten) {
        ::unlink(certificateFile.c_str());
        ::unlink(keyFile.c_str());
        fail("cannot write the certificate " + certificateFile);
    }
}

} // namespace service
