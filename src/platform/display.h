#pragma once

#include <string>

namespace platform {

// What the session offers to show windows on, as the program finds it at start. Nothing
// is probed where the user chose the platform.
struct DisplayFacts {
    // The user chose a Qt platform (QT_QPA_PLATFORM or -platform): it is taken as it is.
    bool platformChosen = false;
    // An X display is named (DISPLAY) and a connection to it can be opened.
    std::string xDisplay;
    bool xReachable = false;
    // A Wayland compositor is named (WAYLAND_DISPLAY).
    bool wayland = false;
    // The X display answered but turned the program away, with the server's reason (no or
    // the wrong authority); empty where it did not.
    std::string xRefusal;
};

DisplayFacts displayFacts(int argc, char** argv);

} // namespace platform
