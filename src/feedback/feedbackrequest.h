#pragma once

#include "online/service.h"

#include <string>
#include <vector>

namespace platform {
class HttpClient;
}

// What the feedback window sends and how it reads the answer; no window needed.

// The fixed marks put before the message; never translated, the service reads them as
// they stand.
inline constexpr char kLikeText[] = "I like it!";
inline constexpr char kDislikeText[] = "I dislike it!";

enum class FeedbackChoice { None, Like, Dislike };

// `text` without the spaces and control characters (codes up to 32) at either end.
std::string trimText(const std::string& text);

// The mark of the choice followed by one CR, then `message`; the message alone without a
// choice.
std::string composeFeedbackText(FeedbackChoice choice, const std::string& message);

// "cmd=feedback", "appname=", "version=", "feedback=", and "email=" only when `email` is
// not empty.
std::vector<std::string> feedbackRequestForm(const std::string& appCaption,
                                             const std::string& appVersion,
                                             const std::string& feedbackText,
                                             const std::string& email);

// Posts `form` over HTTPS, and in clear only when the HTTPS host could not be reached at all
// and the form carries no e-mail address (postFormWithFallback), each with the feedback
// time-out. The answer of the attempt that returned; empty when none did. `keptFromClear`,
// when given, tells whether a plain attempt would have been made but for the address.
std::string postFeedback(const ServiceAddress& address, const std::vector<std::string>& form,
                         const platform::HttpClient& http, bool* keptFromClear = nullptr);

// The service took the feedback exactly when its answer, its lines joined by CR LF and
// trimmed, is "OK".
bool feedbackAccepted(const std::string& answer);
