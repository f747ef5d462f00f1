#pragma once

#include <string>
#include <string_view>

// Turning an answer's bytes into UTF-8 text by the character set it declares.
namespace textdecode {

// The "charset" parameter of a Content-Type value, without quotes; empty when there is none.
std::string charsetOf(std::string_view contentType);

// `bytes` in `charset` (UTF-8 when empty) as UTF-8. A byte sequence that is not valid in the
// character set becomes U+FFFD. Throws std::invalid_argument for a character set the system
// does not know.
std::string toUtf8(std::string_view bytes, const std::string& charset);

} // namespace textdecode
