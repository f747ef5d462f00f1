#pragma once

#include "feedback/feedbacklogic.h"
#include "feedback/feedbackrequest.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace service {

// What a malformed request is answered with: its message follows "ERROR: ".
class FormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using FormFields = std::map<std::string, std::string>;

// A field and the longest value the program ever sends in it, in UTF-16 code units as its
// windows count them. Nothing longer is kept.
struct FieldRule {
    const char* name;
    std::size_t maxLength;
};

// The caption "OMBRANE - Volumetta", a version "65535.65535.65535.65535", the system's name
// with its kernel version and bitness, a locale code such as "de-DE", a GUID of 36 characters
// and a run count.
inline constexpr FieldRule kAppname{"appname", 100};
inline constexpr FieldRule kVersion{"version", 50};
inline constexpr FieldRule kOs{"os", 256};
inline constexpr FieldRule kLocal{"local", 32};
inline constexpr FieldRule kGuid{"guid", 64};
inline constexpr FieldRule kHowmany{"howmany", 20};
// The feedback window's message, after the longer like-or-dislike mark and its CR.
inline constexpr FieldRule kFeedback{
    "feedback", kMessageMaxLength + std::max(sizeof kLikeText, sizeof kDislikeText)};
inline constexpr FieldRule kEmail{"email", kEmailMaxLength};

// The fields of an application/x-www-form-urlencoded body. Strict, because a form that
// decodes in more than one way would store something the program did not send: every pair
// has "=", names are not empty, "%" is followed by two hexadecimal digits, "+" is a space,
// names do not repeat, and the decoded texts are UTF-8 with no C0 control character but tab,
// CR and LF (nothing that a terminal showing the records would obey). Throws FormError.
FormFields decodeForm(std::string_view body);

// The value of the field `rule` names; throws FormError when it is missing or longer than the
// rule allows.
std::string limitedField(const FormFields& fields, const FieldRule& rule);

// The same for a field that may be left out.
std::optional<std::string> optionalField(const FormFields& fields, const FieldRule& rule);

// The length of UTF-8 text in UTF-16 code units.
std::size_t utf16Length(std::string_view utf8);

// Input, as an error line may show it: in quotes, every byte that is not printable ASCII (a
// quote, a backslash and the angle brackets of a tagged line included) as \xNN, and no more
// than the first 40 bytes.
std::string echoed(std::string_view input);

// Checks a request's Content-Type: the form media type, with no charset or UTF-8. Throws
// FormError.
void checkFormContentType(std::string_view contentType);

// The first line of every refusal; a control character in `message` is shown as \xNN, so
// the line stays one line.
std::string errorLine(const std::string& message);

} // namespace service
