#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace service {

// What a malformed request is answered with: its message follows "ERROR: ".
class FormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fields of an application/x-www-form-urlencoded body. Strict, because a form that
// decodes in more than one way would store something the program did not send: every pair
// has "=", names are not empty, "%" is followed by two hexadecimal digits, "+" is a space,
// names do not repeat, and the decoded texts are UTF-8 without NUL. Throws FormError.
std::map<std::string, std::string> decodeForm(std::string_view body);

// Checks a request's Content-Type: the form media type, with no charset or UTF-8. Throws
// FormError.
void checkFormContentType(std::string_view contentType);

// The first line of every refusal.
std::string errorLine(const std::string& message);

} // namespace service
