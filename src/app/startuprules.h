#pragma once

#include <string>

namespace platform {
class FileSystem;
struct DisplayFacts;
} // namespace platform

// Where start-up finds its settings folder, and the marker it leaves for other processes.

inline constexpr char kInstanceMarkerName[] = "OMBRANE_Volumetta";

// Creates "chk.tmp" in `folder` as a new file and removes it at once.
bool folderWritable(const std::string& folder, const platform::FileSystem& fs);

// The folder of the settings file, ending in the separator: the executable's folder when
// it is the user's own (platform::FileSystem::ownedByUserAlone) and passes the write probe,
// else companyName/productName inside the user's application data folder (created here;
// failures are ignored).
std::string decideDataFolder(const std::string& exeFolder, const std::string& companyName,
                             const std::string& productName, const platform::FileSystem& fs);

// How the program reaches a display. A platform the user chose is taken as it is. Otherwise
// an X display is used whenever one is reachable, on a Wayland desktop too (through
// Xwayland): a Wayland client cannot place its own window, and the gadget must sit where
// the user put it and stay on top. With no X display the program cannot run, and `refusal`
// says why in one line.
struct DisplayDecision {
    bool useXcb = false;
    std::string refusal;
};
DisplayDecision decideDisplay(const platform::DisplayFacts& facts);
