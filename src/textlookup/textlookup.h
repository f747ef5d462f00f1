#pragma once

#include <string>

// The one seam through which the texts of the notice, feedback and about windows pass,
// keyed by their English wording. There is no source of replacements, so every key comes
// back as it is; the windows still route each text through here.
std::string lookupText(const std::string& key);
