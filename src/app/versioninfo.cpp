#include "app/versioninfo.h"

#include "app/versionblock.h"
#include "platform/oserror.h"
#include "platform/versionresource.h"

#include <cstdio>

void GetEXEVersionData(const std::string& FileName, TEXEVersionData& Data,
                       const platform::VersionResource& resources) {
    const std::vector<std::uint8_t> block = resources.read(FileName);

    const auto translation = resources.query(block, "\\VarFileInfo\\Translation\\");
    // An empty translation list is treated like a missing one: there is no table to read.
    if (!translation || translation->size() < 4)
        throw resources.queryError();
    const unsigned language = (*translation)[0] | ((*translation)[1] << 8);
    const unsigned codePage = (*translation)[2] | ((*translation)[3] << 8);
    char key[16];
    std::snprintf(key, sizeof key, "%.4x%.4x", language, codePage);

    const std::pair<const char*, std::string TEXEVersionData::*> fields[] = {
        {"CompanyName", &TEXEVersionData::CompanyName},
        {"FileDescription", &TEXEVersionData::FileDescription},
        {"FileVersion", &TEXEVersionData::FileVersion},
        {"InternalName", &TEXEVersionData::InternalName},
        {"LegalCopyright", &TEXEVersionData::LegalCopyright},
        {"LegalTrademarks", &TEXEVersionData::LegalTrademarks},
        {"OriginalFileName", &TEXEVersionData::OriginalFileName},
        {"ProductName", &TEXEVersionData::ProductName},
        {"ProductVersion", &TEXEVersionData::ProductVersion},
        {"Comments", &TEXEVersionData::Comments},
        {"PrivateBuild", &TEXEVersionData::PrivateBuild},
        {"SpecialBuild", &TEXEVersionData::SpecialBuild},
    };
    const std::string prefix = std::string("\\StringFileInfo\\") + key + "\\";
    for (const auto& [name, field] : fields) {
        if (const auto value = resources.query(block, prefix + name))
            Data.*field = versionblock::utf16ToUtf8(*value);
    }
}

std::uint32_t FileVersionMS(const std::string& FileName,
                            const platform::VersionResource& resources) {
    try {
        const auto fixed = resources.query(resources.read(FileName), "\\");
        // dwSignature, dwStrucVersion, then dwFileVersionMS.
        if (fixed && fixed->size() >= 12)
            return static_cast<std::uint32_t>((*fixed)[8] | ((*fixed)[9] << 8) |
                                              ((*fixed)[10] << 16) |
                                              (static_cast<std::uint32_t>((*fixed)[11]) << 24));
    } catch (const platform::OSError&) {
    }
    return 0xFFFFFFFF;
}

std::string VersionText(std::uint32_t fileVersionMS) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(fileVersionMS >> 16),
                  static_cast<int>(fileVersionMS & 0xFFFF));
    return text;
}
