/*
 * Holds the feedback window's behaviour apart from any widgets, acting only through a
 * FeedbackView. fill() shows the texts and the current choice. press() toggles the like or dislike
 * choice, which is kept in choice_ rather than in colours. emailKey() and escape() close without
 * sending. send() checks the input, posts it under Busy and reports one of three outcomes.
 * messageCut and choiceLook are pure helpers that a view uses to trim an over-long message and to
 * colour a panel.
 */
#include "feedback/feedbacklogic.h"

#include "base/log.h"
#include "feedback/email.h"
#include "online/service.h"
#include "settings/settingvalues.h"
#include "textlookup/textlookup.h"
#include "ui/programidentity.h"

#include <exception>

namespace {

constexpr std::uint32_t kHighlightColor = 0xFF00000D;
constexpr std::uint32_t kHighlightTextColor = 0xFF00000E;
constexpr char32_t kEscape = 27;

int limitUnits(char16_t c) {
    // U+2029 and U+2028 are line breaks sent as CR LF, so each counts as two units.
    return c == u'\u2029' || c == u'\u2028' ? 2 : 1;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The view shows the program busy for as long as a post runs, however it ends.
class Busy {
public:
    // Declared inside the try block, so busy ends before the catch logs and before any result is
    // shown, even when the post throws.
    explicit Busy(FeedbackView& view) : view_(view) { view_.setBusy(true); }
    ~Busy() { view_.setBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    FeedbackView& view_;
};

} // namespace

// Gives the index from which text up to insertedEnd must be removed to fit kMessageMaxLength, or
// nothing when the text already fits. One unit over, with "abc" inserted ending at 3, gives 2.
std::optional<int> messageCut(std::u16string_view text, int insertedEnd) {
    int units = 0;
    for (const char16_t c : text)
        units += limitUnits(c);
    int excess = units - kMessageMaxLength;
    if (excess <= 0)
        return std::nullopt;
    // The text just put in gives way, from its end backwards.
    int start = std::min(insertedEnd, static_cast<int>(text.size()));
    while (excess > 0 && start > 0) {
        --start;
        excess -= limitUnits(text[static_cast<std::size_t>(start)]);
    }
    // The index moves back off a low surrogate, so a character is never split in half.
    if (start > 0 && isLowSurrogate(text[static_cast<std::size_t>(start)]))
        --start;
    return start;
}

ChoiceLook choiceLook(bool selected) {
    return selected ? ChoiceLook{kHighlightColor, kHighlightTextColor, true}
                    : ChoiceLook{kButtonFaceColor, kWindowTextColor, false};
}

FeedbackLogic::FeedbackLogic(FeedbackView& view, const ProgramIdentity& identity,
                             const platform::HttpClient& http)
    : view_(view), identity_(identity), http_(http) {}

void FeedbackLogic::fill() {
    view_.showTexts({title(), lookupText("We would really appreciate your feedback."),
                     lookupText("What did you like or dislike?"), lookupText("Include my e-mail:"),
                     lookupText("Send"), lookupText(kLikeText), lookupText(kDislikeText)});
    showChoice();
}

std::string FeedbackLogic::title() const {
    return identity_.productName + " " + lookupText("feedback");
}

void FeedbackLogic::press(FeedbackChoice panel, bool left) {
    if (!left || panel == FeedbackChoice::None)
        return;
    // Pressing the chosen panel clears the choice; with Like chosen, pressing Dislike switches
    // straight to Dislike.
    choice_ = choice_ == panel ? FeedbackChoice::None : panel;
    showChoice();
}

void FeedbackLogic::showChoice() {
    view_.setChoiceLook(FeedbackChoice::Like, choiceLook(choice_ == FeedbackChoice::Like));
    view_.setChoiceLook(FeedbackChoice::Dislike, choiceLook(choice_ == FeedbackChoice::Dislike));
}

void FeedbackLogic::escape() {
    view_.closeWithoutSending();
}

bool FeedbackLogic::emailKey(char32_t typed) {
    // Returns whether the e-mail box should take the character; Escape is refused and closes the
    // window.
    if (typed != kEscape)
        return true;
    escape();
    return false;
}

void FeedbackLogic::send() {
    const std::string message = trimText(view_.messageText());
    if (message.empty()) {
        // A choice alone is no feedback the service takes; a beep alone left the user
        // guessing why nothing was sent.
        view_.focusMessage();
        // Unlike the form, an empty message gets an explaining message box instead of only a beep.
        view_.showInformation(title(), lookupText("Your message is empty.") + "\r\r" +
                                           lookupText("Please write what you like or dislike, "
                                                      "then press Send."));
        return;
    }
    const std::string email = trimText(view_.emailText());
    if (!email.empty() && !isValidEmail(email)) {
        view_.focusEmail();
        view_.showError(lookupText("Failure"), lookupText("Invalid e-mail address!"));
        return;
    }

    bool sent = false;
    // postFeedback sets this through the pointer; if the send then fails with it set, the user
    // gets the "not sent securely" message instead of the general one.
    bool keptFromClear = false;
    try {
        const std::vector<std::string> form =
            feedbackRequestForm(identity_.appCaption, identity_.appVersion,
                                composeFeedbackText(choice_, message), email);
        const ServiceAddress address =
            serviceAddress_.https.empty() ? feedbackServiceAddress() : serviceAddress_;
        const Busy busy(view_);
        sent = feedbackAccepted(postFeedback(address, form, http_, &keptFromClear));
    } catch (const std::exception& e) {
        // The user hears only that it failed. The error names addresses, never the form.
        logging::warning("feedback", std::string("the feedback could not be sent: ") + e.what());
    }

    if (sent) {
        view_.showInformation(lookupText("Success"), lookupText("Your feedback is received.") +
                                                         "\r\r" + lookupText("Thank you!"));
        // Called only after the success box, so the window closes once the user has seen the
        // result.
        view_.closeAsSent();
    } else if (keptFromClear) {
        // Only a connection anyone on the way could read was left, and the message carries
        // the user's address; the text stays in the window for a later try.
        view_.showError(lookupText("Failure"),
                        lookupText("Your feedback could not be sent securely, so it was not "
                                   "sent.") +
                            "\r\r" +
                            lookupText("Please try again later, or send it without your "
                                       "e-mail address."));
    } else {
        view_.showError(lookupText("Failure"),
                        lookupText("Something went wrong. Your feedback could not be delivered.") +
                            "\r\r" + lookupText("Please try again later."));
    }
}
