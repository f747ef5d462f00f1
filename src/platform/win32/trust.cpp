/*
 * Checks a server certificate against the authorities of one PEM file instead of the system's
 * store. The constructor decodes each certificate block of the file into an in-memory store and
 * builds a chain engine whose only roots are that store; the first step that fails is kept in
 * problem_, which every later check returns. check builds the server's chain with that engine,
 * runs the system's SSL policy on it and, when the host is an IP address, looks for that address
 * among the certificate's alternative names itself.
 */
#include "platform/win32/trust.h"

#include "platform/win32/systemtext.h"
#include "platform/win32/wide.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include <winhttp.h>
#include <ws2tcpip.h>

namespace trust {
namespace {

// Falls back to "error N" when the system has no text for the code.
std::string errorText(DWORD code) {
    const std::string message = platform::systemText(code);
    return message.empty() ? "error " + std::to_string(code) : message;
}

bool readFile(const std::string& path, std::string& out) {
    FILE* f = _wfopen(wide::fromUtf8(path).c_str(), L"rb");
    if (!f)
        return false;
    char buffer[8192];
    // Reads 8 KiB at a time until fread returns zero; a read error fails the whole read though out
    // keeps what came before.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The 4 or 16 bytes of an IP address in text, as a certificate's alternative names hold them.
std::vector<BYTE> addressBytes(const std::wstring& host) {
    std::wstring text = host;
    if (text.size() > 2 && text.front() == L'[' && text.back() == L']')
        text = text.substr(1, text.size() - 2);
    IN_ADDR v4{};
    if (InetPtonW(AF_INET, text.c_str(), &v4) == 1)
        return {reinterpret_cast<BYTE*>(&v4), reinterpret_cast<BYTE*>(&v4) + sizeof v4};
    IN6_ADDR v6{};
    if (InetPtonW(AF_INET6, text.c_str(), &v6) == 1)
        return {reinterpret_cast<BYTE*>(&v6), reinterpret_cast<BYTE*>(&v6) + sizeof v6};
    return {};
}

// Whether an IP address is among the certificate's alternative names. The system's SSL
// policy matches host names only, and the local service is asked by address.
bool namesAddress(PCCERT_CONTEXT certificate, const std::vector<BYTE>& address) {
    const CERT_EXTENSION* extension =
        CertFindExtension(szOID_SUBJECT_ALT_NAME2, certificate->pCertInfo->cExtension,
                          certificate->pCertInfo->rgExtension);
    if (!extension)
        return false;
    CERT_ALT_NAME_INFO* names = nullptr;
    DWORD size = 0;
    // The decoder allocates the structure itself; it is released with LocalFree below.
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData,
                             extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &names,
                             &size))
        return false;
    bool found = false;
    for (DWORD i = 0; i < names->cAltEntry && !found; ++i) {
        const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
        // A match needs an IP entry of the same length and bytes, so a 4-byte address never
        // matches a 16-byte entry.
        found = entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS &&
                entry.IPAddress.cbData == address.size() &&
                std::equal(address.begin(), address.end(), entry.IPAddress.pbData);
    }
    LocalFree(names);
    return found;
}

} // namespace

Authorities::Authorities(const std::string& pemFile) : file_(pemFile) {
    std::string text;
    if (!readFile(pemFile, text)) {
        problem_ = "the certificate file " + pemFile + " cannot be read";
        return;
    }
    store_ = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (!store_) {
        problem_ = "no certificate store: " + errorText(GetLastError());
        return;
    }
    static const std::string begin = "-----BEGIN CERTIFICATE-----";
    static const std::string end = "-----END CERTIFICATE-----";
    int added = 0;
    // Each search starts where the last block ended; a BEGIN line with no END after it ends the
    // loop.
    for (std::size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at)) {
        const std::size_t stop = text.find(end, at);
        if (stop == std::string::npos)
            break;
        const std::string block = text.substr(at, stop + end.size() - at);
        at = stop + end.size();
        DWORD size = 0;
        // The first call only learns the decoded size; a block that cannot be decoded is skipped.
        if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                                  CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
            continue;
        std::vector<BYTE> der(size);
        // CERT_STORE_ADD_ALWAYS adds a certificate even if the store already holds it.
        if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                                 CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr) &&
            CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, der.data(), size,
                                             CERT_STORE_ADD_ALWAYS, nullptr))
            ++added;
    }
    if (added == 0) {
        problem_ = "the certificate file " + pemFile + " holds no certificate";
        return;
    }
    CERT_CHAIN_ENGINE_CONFIG config{};
    config.cbSize = sizeof config;
    // The file's authorities and none of the system's.
    config.hExclusiveRoot = store_;
    // On failure engine_ is reset so the destructor frees nothing.
    if (!CertCreateCertificateChainEngine(&config, &engine_)) {
        engine_ = nullptr;
        problem_ =
            "the certificates of " + pemFile + " cannot be used: " + errorText(GetLastError());
    }
}

Authorities::~Authorities() {
    // The engine is freed before the store it was built on is closed.
    if (engine_)
        CertFreeCertificateChainEngine(engine_);
    if (store_)
        CertCloseStore(store_, 0);
}

std::string Authorities::check(PCCERT_CONTEXT certificate, const std::wstring& host) const {
    if (!problem_.empty())
        return problem_;
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // The server's own store is passed as extra store, so intermediate certificates it sent can
    // complete the chain.
    if (!CertGetCertificateChain(engine_, certificate, nullptr, certificate->hCertStore, &para, 0,
                                 nullptr, &chain))
        return "the server's certificate chain cannot be built: " + errorText(GetLastError());

    const std::vector<BYTE> address = addressBytes(host);
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    // An address is matched below; the policy then checks everything but the name.
    ssl.fdwChecks = address.empty() ? 0 : SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
    ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    // A false result means the check could not run; when it ran, status.dwError holds the verdict.
    const BOOL verified =
        CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status);
    CertFreeCertificateChain(chain);
    if (!verified)
        return "the server's certificate cannot be checked: " + errorText(GetLastError());
    if (status.dwError != 0)
        return "the server's certificate is not trusted: " + errorText(status.dwError);
    // Reached only after the policy passed with its name check turned off for addresses.
    if (!address.empty() && !namesAddress(certificate, address))
        return "the server's certificate is not for " + wide::toUtf8(host);
    return {};
}

} // namespace trust
