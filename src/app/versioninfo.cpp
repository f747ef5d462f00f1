/*
 * Reads an executable's version record through platform::VersionResource: the string values of its
 * first translation, and the major and minor number of its fixed file version, which versionText
 * turns into text such as "2.5".
 */
#include "app/versioninfo.h"

#include "base/versionblock.h"
#include "platform/systemerror.h"
#include "platform/versionresource.h"

#include <cstdio>

void readVersionData(const std::string& fileName, VersionData& data,
                     const platform::VersionResource& resources) {
    const std::vector<std::uint8_t> block = resources.read(fileName);

    const auto translation = resources.query(block, "\\VarFileInfo\\Translation\\");
    // An empty translation list is treated like a missing one: there is no table to read.
    if (!translation || translation->size() < 4)
        throw resources.queryError();
    // Both numbers are little-endian 16-bit words: bytes 09 04 B0 04 give language 0x0409, code
    // page 0x04B0 and the key "040904b0".
    const unsigned language = (*translation)[0] | ((*translation)[1] << 8);
    const unsigned codePage = (*translation)[2] | ((*translation)[3] << 8);
    char key[16];
    std::snprintf(key, sizeof key, "%.4x%.4x", language, codePage);

    const std::pair<const char*, std::string VersionData::*> fields[] = {
        {"CompanyName", &VersionData::companyName},
        {"FileDescription", &VersionData::fileDescription},
        {"FileVersion", &VersionData::fileVersion},
        {"InternalName", &VersionData::internalName},
        {"LegalCopyright", &VersionData::legalCopyright},
        {"LegalTrademarks", &VersionData::legalTrademarks},
        {"OriginalFileName", &VersionData::originalFileName},
        {"ProductName", &VersionData::productName},
        {"ProductVersion", &VersionData::productVersion},
        {"Comments", &VersionData::comments},
        {"PrivateBuild", &VersionData::privateBuild},
        {"SpecialBuild", &VersionData::specialBuild},
    };
    const std::string prefix = std::string("\\StringFileInfo\\") + key + "\\";
    for (const auto& [name, field] : fields) {
        // A value the table lacks leaves its field as the caller had it; a value that is found is
        // converted from UTF-16 to UTF-8.
        if (const auto value = resources.query(block, prefix + name))
            data.*field = versionblock::utf16ToUtf8(*value);
    }
}

std::uint32_t fileVersionMS(const std::string& fileName,
                            const platform::VersionResource& resources) {
    try {
        // Bytes 8 to 11 are read little-endian, and the top byte is widened before its shift
        // because an int shifted by 24 cannot hold a byte of 0x80 or more; only
        // platform::SystemError falls through to the fallback, and any other exception reaches the
        // caller.
        const auto fixed = resources.query(resources.read(fileName), "\\");
        // dwSignature, dwStrucVersion, then dwFileVersionMS.
        if (fixed && fixed->size() >= 12)
            return static_cast<std::uint32_t>((*fixed)[8] | ((*fixed)[9] << 8) |
                                              ((*fixed)[10] << 16) |
                                              (static_cast<std::uint32_t>((*fixed)[11]) << 24));
    } catch (const platform::SystemError&) {
    }
    // Given to versionText, this fallback reads "65535.65535".
    return 0xFFFFFFFF;
}

std::string versionText(std::uint32_t fileVersionMS) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(fileVersionMS >> 16),
                  static_cast<int>(fileVersionMS & 0xFFFF));
    return text;
}
