#pragma once

#include <string>
#include <string_view>

// Whether `text` is an e-mail address the feedback window accepts: the whole text matches
// ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$, case-sensitively, on its
// UTF-16 form. "$" matches only at the very end, so a final line break is rejected too.
// Text that is not valid UTF-8, and text too long to decide within PCRE2's match limit,
// is rejected.
bool isValidEmail(const std::string& text);
bool isValidEmail(std::u16string_view text);
