#pragma once

#include <string>

namespace platform {

// What the session offers to show windows on, as the program finds it at start.
struct DisplayFacts {
    // The user chose a Qt platform (QT_QPA_PLATFORM or -platform): it is taken as it is.
    bool platformChosen = false;
    // An X display is named (DISPLAY) and a connection to it can be opened.
    std::string xDisplay;
    bool xReachable = false;
    // A Wayland compositor is named (WAYLAND_DISPLAY).
    bool wayland = false;
};

DisplayFacts displayFacts(int argc, char** argv);

} // namespace platform
