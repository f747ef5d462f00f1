/*
 * Answers the program's own command-line options before any display is needed. parseCommandLine
 * walks the arguments: the first of --help, --version and --list-volumes decides the action, and
 * Qt's flags and options are skipped together with their values. answerCommandLine turns the
 * result into text for standard output or standard error plus an exit code. It returns nothing
 * when the program should start normally. The version and the volume list are read through the
 * injected services, and a failure while reading becomes a one-line message with exit code 1.
 */
#include "app/commandline.h"

#include "app/startuprules.h"
#include "app/versioninfo.h"
#include "platform/filesystem.h"
#include "settings/settingsfile.h"
#include "settings/volumechoice.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <string_view>

namespace {

// Qt's own options, which QGuiApplication, QApplication and the X11 platform take from the
// command line.
constexpr std::string_view kQtOptionsWithValue[] = {
    "-platform",     "-platformpluginpath", "-platformtheme", "-plugin",  "-qwindowgeometry",
    "-qwindowicon",  "-qwindowtitle",       "-session",       "-display", "-geometry",
    "-style",        "-stylesheet",         "-name",          "-title",   "-visual",
    "-qmljsdebugger"};
// These flags take no value, so only the flag itself is skipped.
constexpr std::string_view kQtFlags[] = {"-reverse", "-nograb",      "-dograb",
                                         "-sync",    "-widgetcount", "-testability"};

// Qt takes "--platform" as "-platform".
std::string_view qtName(std::string_view argument) {
    // Only one dash is removed, so "--style" matches as "-style".
    if (argument.starts_with("--"))
        argument.remove_prefix(1);
    return argument;
}

bool contains(const auto& names, std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Tabs separate the fields and lines the mounts, so neither may appear inside a field; they
// are written as the kernel writes them in its mount table, and so is the backslash.
std::string field(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and the backslash become a backslash and three octal digits: a tab (9) is
        // written as \011 and a backslash (92) as \134.
        if (byte < 0x20 || c == '\\') {
            // Four characters plus the terminator; every escaped byte is at most 92, so three
            // octal digits always suffice.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

VersionData versionOf(const CommandServices& services) {
    VersionData version;
    readVersionData(services.files.executablePath(), version, services.versions);
    return version;
}

// The reason in one line, as a terminal or a log shows it best.
CommandAnswer failure(const std::string& what, const std::exception& error) {
    std::string reason = error.what();
    // Line feeds become spaces, so a multi-line reason still prints on one line.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    // Nothing goes to standard output, the message goes to standard error, and the exit code is 1.
    return {{}, "volumetta: " + what + ": " + reason + "\n", 1};
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        CommandAction action = CommandAction::Unknown;
        if (argument == "--help" || argument == "-h")
            action = CommandAction::Help;
        else if (argument == "--version")
            action = CommandAction::Version;
        else if (argument == "--list-volumes")
            action = CommandAction::ListVolumes;
        if (action != CommandAction::Unknown) {
            // Only the first of our options is kept: "--version --help" answers Version, and the
            // later option is accepted but ignored.
            if (parsed.action == CommandAction::Run)
                parsed.action = action;
            continue;
        }
        const std::string_view name = qtName(argument);
        if (contains(kQtFlags, name))
            continue;
        // "-style fusion" takes the next argument; "-style=fusion" carries its own.
        if (contains(kQtOptionsWithValue, name)) {
            // A value-taking option at the very end has nothing to swallow and is still accepted.
            if (i + 1 < arguments.size())
                ++i;
            continue;
        }
        // "-style=fusion" and "--style=fusion" match on the part before '='. A flag written with
        // '=' does not match and ends up unknown.
        if (const auto equals = name.find('=');
            equals != std::string_view::npos &&
            contains(kQtOptionsWithValue, name.substr(0, equals)))
            continue;
        // Parsing stops at the first foreign argument whatever came before, so "--help -x" reports
        // -x as unknown.
        return {CommandAction::Unknown, argument};
    }
    return parsed;
}

std::string usageText() {
    return "Usage: volumetta [--help | --version | --list-volumes] [Qt options]\n"
           "\n"
           "Shows how full the drives are, one bar gauge for each, in a small window on the "
           "desktop.\n"
           "\n"
           "  -h, --help        show this text and exit\n"
           "  --version         show the product and its version and exit\n"
           "  --list-volumes    list every mount of the mount table, shown or hidden, and "
           "exit\n"
           "\n"
           "--list-volumes writes one line for each mount, in the order of the gadget's rows, "
           "with\n"
           "five fields separated by tabs:\n"
           "  mount point, file system type, device, \"shown\" or \"hidden\", and why:\n"
           "  \"drive\", \"pseudo file system\", \"snap image\", \"bind mount of a sub-folder\",\n"
           "  \"repeated device\", \"hidden under a later mount\" or \"chosen by the user\".\n"
           "A tab, a line feed, another control character or a backslash within a field is "
           "written\n"
           "as a backslash and three octal digits (\\011, \\012, \\134), as in "
           "/proc/self/mountinfo.\n"
           "\n"
           "Qt's own options (-platform, -display, -style, ...) are passed on to Qt.\n"
           "Without any display Volumetta says so and exits with 1; an unknown option shows "
           "this\n"
           "text and exits with 2.\n";
}

std::string volumeListText(const std::vector<ListedMount>& mounts) {
    std::string text;
    for (const ListedMount& m : mounts) {
        // A mount the user chose shows kChosenByUser in place of its verdict text.
        text += field(m.facts.root) + '\t' + field(m.facts.fsType) + '\t' + field(m.facts.device) +
                '\t' + (m.shown ? "shown" : "hidden") + '\t' +
                (m.chosen ? std::string(kChosenByUser) : verdictText(m.facts.verdict)) + '\n';
    }
    return text;
}

std::optional<CommandAnswer> answerCommandLine(const std::vector<std::string>& arguments,
                                               const CommandServices& services) {
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    switch (parsed.action) {
    case CommandAction::Run:
        // No answer means the caller goes on to start the program.
        return std::nullopt;
    case CommandAction::Help:
        return CommandAnswer{usageText(), {}, 0};
    case CommandAction::Unknown:
        // The complaint and the usage text both go to standard error, with exit code 2.
        return CommandAnswer{
            {}, "volumetta: unknown option '" + parsed.unknown + "'\n\n" + usageText(), 2};
    case CommandAction::Version:
        try {
            const VersionData version = versionOf(services);
            return CommandAnswer{version.productName + " " + version.productVersion + "\n", {}, 0};
        } catch (const std::exception& error) {
            return failure("the version record cannot be read", error);
        }
    case CommandAction::ListVolumes:
        try {
            // The user's choice is read from the settings file the program itself would use.
            const VersionData version = versionOf(services);
            const std::string exe = services.files.executablePath();
            // The data folder is decided as at start-up: from the executable's folder and the
            // company and product names in its version record.
            const std::string folder =
                decideDataFolder(services.files.folderOf(exe), version.companyName,
                                 version.productName, services.files);
            const SettingsFile ini(folder + "settings.ini", services.profiles);
            return CommandAnswer{
                volumeListText(listMounts(services.volumes, readVolumeChoice(ini))), {}, 0};
        } catch (const std::exception& error) {
            return failure("the volumes cannot be listed", error);
        }
    }
    // Reached only for a value outside the enumerators handled above.
    return std::nullopt;
}
