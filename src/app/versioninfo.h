#pragma once

#include <cstdint>
#include <string>

namespace platform {
class VersionResource;
}

struct TEXEVersionData {
    std::string CompanyName;
    std::string FileDescription;
    std::string FileVersion;
    std::string InternalName;
    std::string LegalCopyright;
    std::string LegalTrademarks;
    std::string OriginalFileName;
    std::string ProductName;
    std::string ProductVersion;
    std::string Comments;
    std::string PrivateBuild;
    std::string SpecialBuild;
};

// Fills `Data` from the string values of the file's version record, through the string
// table of its first translation. Values the record lacks leave their fields unchanged.
// Throws platform::OSError when the file has no readable record or no translation.
void GetEXEVersionData(const std::string& FileName, TEXEVersionData& Data,
                       const platform::VersionResource& resources);

// The most significant half of the fixed file version (major << 16 | minor), or
// 0xFFFFFFFF when it cannot be read.
std::uint32_t FileVersionMS(const std::string& FileName,
                            const platform::VersionResource& resources);

// "%d.%d" of the major and minor number in a file version's most significant half.
std::string VersionText(std::uint32_t fileVersionMS);
