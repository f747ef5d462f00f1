#pragma once

#include <string>

namespace platform {
class FileSystem;
}

// Where start-up finds its settings folder, and the marker it leaves for other processes.

inline constexpr char kInstanceMarkerName[] = "OMBRANE_Volumetta";

// Creates "chk.tmp" in `folder` as a new file and removes it at once.
bool folderWritable(const std::string& folder, const platform::FileSystem& fs);

// The folder of the settings file, ending in the separator: the executable's folder when
// it passes the write probe, else companyName/productName inside the user's application
// data folder (created here; failures are ignored).
std::string decideDataFolder(const std::string& exeFolder, const std::string& companyName,
                             const std::string& productName, const platform::FileSystem& fs);
