/*
 * Builds the feedback form and reads the service's reply. The like or dislike mark is joined to
 * the message, and the fields become name=value lines. postFeedback sends them through
 * postFormWithFallback, with the plain address removed whenever an e-mail address rides along.
 * feedbackAccepted decides success from the answer text.
 */
#include "feedback/feedbackrequest.h"

#include "base/log.h"
#include "online/service.h"
#include "platform/httpclient.h"

#include <algorithm>
#include <exception>

std::string trimText(const std::string& text) {
    // Any byte up to space counts as blank, so tabs, CR and LF are trimmed too. Bytes are cast to
    // unsigned first, so UTF-8 bytes of 128 and above stay. An all-blank text ends with begin
    // equal to end and gives an empty string.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string composeFeedbackText(FeedbackChoice choice, const std::string& message) {
    std::string text;
    if (choice == FeedbackChoice::Like)
        text = std::string(kLikeText) + '\r';
    else if (choice == FeedbackChoice::Dislike)
        text = std::string(kDislikeText) + '\r';
    return text + message;
}

std::vector<std::string> feedbackRequestForm(const std::string& appCaption,
                                             const std::string& appVersion,
                                             const std::string& feedbackText,
                                             const std::string& email) {
    std::vector<std::string> form{"cmd=feedback", "appname=" + appCaption, "version=" + appVersion,
                                  "feedback=" + feedbackText};
    // An empty address leaves the field out entirely rather than sending "email=" with no value.
    if (!email.empty())
        form.push_back("email=" + email);
    return form;
}

std::string postFeedback(const ServiceAddress& address, const std::vector<std::string>& form,
                         const platform::HttpClient& http, bool* keptFromClear) {
    if (keptFromClear)
        *keptFromClear = false;
    // The user's e-mail address never travels where anyone on the way can read it.
    const bool carriesAddress = std::any_of(form.begin(), form.end(), [](const std::string& line) {
        // Longer than 6 means "email=" with something after it; a bare "email=" line carries no
        // address and keeps the plain fallback.
        return line.starts_with("email=") && line.size() > 6;
    });
    ServiceAddress places = address;
    // An empty plain address makes postFormWithFallback rethrow the HTTPS error instead of asking
    // again in clear.
    if (carriesAddress)
        places.plain.clear();
    try {
        return postFormWithFallback(places, form, kFeedbackTimeoutMs, http);
    } catch (const platform::HttpError& e) {
        if (keptFromClear)
            *keptFromClear = carriesAddress && e.unreachable() && !address.plain.empty();
        logging::warning("feedback", std::string("the feedback could not be sent: ") + e.what());
        return {};
    } catch (const std::exception& e) {
        // The window tells the user only that it failed; the empty answer says so. The error
        // names the addresses tried, never the form.
        logging::warning("feedback", std::string("the feedback could not be sent: ") + e.what());
        return {};
    }
}

bool feedbackAccepted(const std::string& answer) {
    std::string joined;
    for (const std::string& line : splitLines(answer))
        joined += line + "\r\n";
    // Splitting and rejoining turns lone CR or LF into CR LF, and trimming drops the trailing
    // break and padding. So "OK\n" and "  OK\r\n" pass, while "OK\nmore" becomes "OK\r\nmore" and
    // fails.
    return trimText(joined) == "OK";
}
