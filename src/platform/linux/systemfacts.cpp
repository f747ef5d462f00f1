#include "platform/linux/systemfacts.h"

#include "base/unicode.h"
#include "platform/systemerror.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QString>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace systemfacts {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The shell-style value of os-release: double quotes allow backslash escapes, single quotes
// none, and an unquoted value is taken as it stands.
std::string unquote(std::string_view v) {
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        } else if (quote == '"' && c == '\\' && i + 1 < v.size()) {
            out += v[++i];
        } else {
            out += c;
        }
    }
    return out;
}

bool parseId128(std::string_view hex, std::array<unsigned char, 16>& out) {
    if (hex.size() != 32)
        return false;
    for (std::size_t i = 0; i < 16; ++i) {
        const int hi = unicode::hexDigit(hex[2 * i]);
        const int lo = unicode::hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

bool is64BitMachine(std::string_view machine) {
    return machine.find("64") != std::string_view::npos || machine == "s390x" || machine == "alpha";
}

} // namespace

std::string osReleaseValue(std::string_view osRelease, std::string_view key) {
    std::string value;
    while (!osRelease.empty()) {
        const auto end = osRelease.find('\n');
        std::string_view line = trim(osRelease.substr(0, end));
        osRelease.remove_prefix(end == std::string_view::npos ? osRelease.size() : end + 1);
        const auto eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos)
            continue;
        // The last assignment wins, as it would when the file is sourced.
        if (trim(line.substr(0, eq)) == key)
            value = unquote(trim(line.substr(eq + 1)));
    }
    return value;
}

std::string osDescription(std::string_view osRelease, std::string_view kernelRelease,
                          std::string_view machine) {
    std::string name = osReleaseValue(osRelease, "PRETTY_NAME");
    if (name.empty())
        name = osReleaseValue(osRelease, "NAME");
    if (name.empty())
        name = "Linux";

    // "6.1.0-18-amd64" gives 6, 1 and 0; a missing or foreign part counts as 0.
    std::array<long, 3> numbers{};
    std::size_t pos = 0;
    for (long& n : numbers) {
        std::size_t digits = 0;
        while (pos + digits < kernelRelease.size() &&
               std::isdigit(static_cast<unsigned char>(kernelRelease[pos + digits])) && digits < 9)
            ++digits;
        if (digits == 0)
            break;
        n = std::stol(std::string(kernelRelease.substr(pos, digits)));
        pos += digits;
        if (pos >= kernelRelease.size() || kernelRelease[pos] != '.')
            break;
        ++pos;
    }

    return name + " (Version " + std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) +
           ", Build " + std::to_string(numbers[2]) + ", " +
           (is64BitMachine(machine) ? "64-bit Edition" : "32-bit Edition") + ")";
}

std::string localeCodeForName(const std::string& localeName) {
    const QLocale l(QString::fromStdString(localeName));
    if (l.language() == QLocale::C || l.language() == QLocale::AnyLanguage ||
        l.territory() == QLocale::AnyTerritory)
        return "xx";
    // name() is "language_TERRITORY" whatever script or codeset the locale name carried.
    const std::string name = l.name().toStdString();
    const auto underscore = name.find('_');
    if (underscore == std::string::npos || underscore == 0 || underscore + 1 == name.size())
        return "xx";
    return name.substr(0, underscore) + "-" + name.substr(underscore + 1);
}

std::string machineGuidFromFile(const std::string& machineIdFile, std::string_view appKeyHex) {
    std::array<unsigned char, 16> appKey{};
    if (!parseId128(appKeyHex, appKey))
        throw std::invalid_argument("the application key must be 32 hexadecimal digits");

    const int fd = ::open(machineIdFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[128];
    std::size_t size = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer + size, sizeof buffer - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw platform::osError(error);
        }
        if (n == 0 || (size += static_cast<std::size_t>(n)) == sizeof buffer)
            break;
    }
    ::close(fd);

    const std::string_view text = trim(std::string_view(buffer, size));
    // systemd writes "uninitialized" until the first boot has finished.
    if (text.empty() || text == "uninitialized")
        return {};
    std::array<unsigned char, 16> machineId{};
    if (!parseId128(text, machineId))
        throw std::runtime_error(machineIdFile + " does not hold a machine id");

    // Qt's own HMAC: a crypto library loaded for sixteen bytes would stay in memory for good.
    const auto asBytes = [](const auto& bytes) {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    };
    // Keyed with the machine id over the application key, as systemd derives its ids.
    QByteArray mac = QMessageAuthenticationCode::hash(asBytes(appKey), asBytes(machineId),
                                                      QCryptographicHash::Sha256);
    if (mac.size() < 16)
        throw std::runtime_error("the machine id could not be hashed");

    // The same shape as systemd's application-specific ids: a version-4, variant-1 GUID.
    mac[6] = static_cast<char>((mac[6] & 0x0F) | 0x40);
    mac[8] = static_cast<char>((mac[8] & 0x3F) | 0x80);
    std::string guid;
    char hex[3];
    for (qsizetype i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            guid += '-';
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(mac[i]));
        guid += hex;
    }
    return guid;
}

} // namespace systemfacts
