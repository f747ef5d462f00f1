#pragma once

#include <cstdint>
#include <string>

namespace platform {
class VersionResource;
}

struct VersionData {
    std::string companyName;
    std::string fileDescription;
    std::string fileVersion;
    std::string internalName;
    std::string legalCopyright;
    std::string legalTrademarks;
    std::string originalFileName;
    std::string productName;
    std::string productVersion;
    std::string comments;
    std::string privateBuild;
    std::string specialBuild;
};

// Fills `Data` from the string values of the file's version record, through the string
// table of its first translation. Values the record lacks leave their fields unchanged.
// Throws platform::SystemError when the file has no readable record or no translation.
void readVersionData(const std::string& fileName, VersionData& data,
                     const platform::VersionResource& resources);

// The most significant half of the fixed file version (major << 16 | minor), or
// 0xFFFFFFFF when it cannot be read.
std::uint32_t fileVersionMS(const std::string& fileName,
                            const platform::VersionResource& resources);

// "%d.%d" of the major and minor number in a file version's most significant half.
std::string versionText(std::uint32_t fileVersionMS);
