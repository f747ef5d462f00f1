#include "platform/win32/drives.h"

#include "platform/locale.h"
#include "platform/win32/wide.h"

#include <windows.h>

namespace drives {
namespace {

// The system's critical-error dialogs ("There is no disk in the drive") off on this thread
// while it lives: an empty card reader or optical drive must not make the system ask for a
// medium, and a query on another thread (the process-wide mode) must not change that.
class NoMediumDialogs {
public:
    NoMediumDialogs() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_); }
    ~NoMediumDialogs() { SetThreadErrorMode(previous_, nullptr); }
    NoMediumDialogs(const NoMediumDialogs&) = delete;
    NoMediumDialogs& operator=(const NoMediumDialogs&) = delete;

private:
    DWORD previous_ = 0;
};

enum class Figure { Free, Total };

std::int64_t spaceQuery(int number, Figure figure) {
    const NoMediumDialogs quiet;
    std::wstring root;
    if (number != 0)
        root = {static_cast<wchar_t>(number + 64), L':', L'\\'};
    ULARGE_INTEGER free{};
    ULARGE_INTEGER total{};
    // No root asks for the current drive.
    if (!GetDiskFreeSpaceExW(root.empty() ? nullptr : root.c_str(), &free, &total, nullptr))
        return -1;
    return static_cast<std::int64_t>(figure == Figure::Free ? free.QuadPart : total.QuadPart);
}

} // namespace

std::vector<std::string> listDrives() {
    SetLastError(0);
    const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
    std::wstring buffer(needed, L'\0');
    const DWORD got = GetLogicalDriveStringsW(needed, buffer.data());
    // A drive that came between the two calls makes the list longer than the buffer.
    if (got == 0 || got > needed)
        return {};
    std::vector<std::string> roots;
    for (std::size_t at = 0; at < got && buffer[at] != L'\0';) {
        const std::size_t end = buffer.find(L'\0', at);
        roots.push_back(wide::toUtf8(buffer.substr(at, end - at)));
        at = end + 1;
    }
    return roots;
}

bool driveReady(const std::string& letter) {
    int number = -1;
    if (!letter.empty()) {
        char c = letter[0];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        number = static_cast<unsigned char>(c) - 64;
    }
    return number >= 0 && spaceQuery(number, Figure::Total) >= 0;
}

int driveIndex(const std::string& letter) {
    if (letter.size() != 1)
        return 0;
    char c = letter[0];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
    return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : 0;
}

std::int64_t driveFreeBytes(int number) {
    return spaceQuery(number, Figure::Free);
}

std::int64_t driveTotalBytes(int number) {
    return spaceQuery(number, Figure::Total);
}

std::string volumeLabelAsStored(char letter) {
    const NoMediumDialogs quiet;
    const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(letter)), L':', L'\\',
                            L'\0'};
    wchar_t label[MAX_PATH + 1] = L"";
    DWORD serial = 0;
    DWORD maxComponent = 0;
    DWORD flags = 0;
    if (!GetVolumeInformationW(root, label, MAX_PATH + 1, &serial, &maxComponent, &flags, nullptr,
                               0))
        return {};
    return wide::toUtf8(label);
}

std::string volumeLabel(char letter) {
    const std::string text = volumeLabelAsStored(letter);
    return text.empty() ? text : platform::locale().toUpper(text);
}

} // namespace drives
