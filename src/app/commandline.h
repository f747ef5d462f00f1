#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {
class FileSystem;
class ProfileStore;
class VersionResource;
class Volumes;
} // namespace platform

// The program's own options, answered before anything needs a display. Qt's options
// ("-platform xcb", "-display :1", "-style=fusion", ...) pass through to Qt.

enum class CommandAction { Run, Help, Version, ListVolumes, Unknown };

struct ParsedCommandLine {
    CommandAction action = CommandAction::Run;
    // The first argument that is neither ours nor Qt's, for an Unknown action.
    std::string unknown;
};

// The first of our options decides; any argument that is neither ours nor Qt's makes the
// line Unknown, wherever it stands.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
std::string usageText();

// One line per mount for --list-volumes: mount point, file system type, device, "shown" or
// "hidden", and why, separated by tabs, each ending in a line feed.
struct ListedMount;
std::string volumeListText(const std::vector<ListedMount>& mounts);

struct CommandServices {
    const platform::FileSystem& files;
    const platform::ProfileStore& profiles;
    const platform::VersionResource& versions;
    const platform::Volumes& volumes;
};

struct CommandAnswer {
    std::string out;
    std::string err;
    int exitCode = 0;
};

// The answer to a command line that asks for something other than running the program,
// or nothing when the program is to run. The arguments exclude the program's name.
std::optional<CommandAnswer> answerCommandLine(const std::vector<std::string>& arguments,
                                               const CommandServices& services);
