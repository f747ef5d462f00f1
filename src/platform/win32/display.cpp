#include "platform/display.h"

namespace platform {

// Windows always has its one desktop; there is nothing to choose.
DisplayFacts displayFacts(int, char**) {
    DisplayFacts facts;
    facts.platformChosen = true;
    return facts;
}

} // namespace platform
