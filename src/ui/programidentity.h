#pragma once

#include <string>

// Who the running program is and where its files live: read once at start-up from the
// executable's version record and the folders it may write, and the same for the whole run.
struct ProgramIdentity {
    std::string companyName;
    std::string productName;
    // "<company> - <product>": the gadget's caption and the title of its notices.
    std::string appCaption;
    std::string appVersion;
    std::string dataFolder; // always ends in the path separator
};
