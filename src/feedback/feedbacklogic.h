#pragma once

#include "feedback/feedbackrequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct ProgramIdentity;

namespace platform {
class HttpClient;
}

// The longest message in UTF-16 units, line breaks counted as the CR LF they are sent as, and
// the longest e-mail address.
inline constexpr int kMessageMaxLength = 10000;
inline constexpr int kEmailMaxLength = 100;

// Where the text just put into the message must be cut so that the message keeps to
// kMessageMaxLength: `text` is the whole message as UTF-16, its line breaks U+2029 or U+2028
// (each counts twice) or CR LF; `insertedEnd` is where the text just put in ends. The text
// from the result to `insertedEnd` gives way, a surrogate pair whole; nothing when it fits.
std::optional<int> messageCut(std::u16string_view text, int insertedEnd);

// How a like or dislike panel looks; colours in the settings file's layout.
struct ChoiceLook {
    std::uint32_t color = 0;
    std::uint32_t fontColor = 0;
    bool lowered = false;
    bool operator==(const ChoiceLook&) const = default;
};
ChoiceLook choiceLook(bool selected);

struct FeedbackTexts {
    std::string title;
    std::string greeting;
    std::string question;
    std::string emailLabel;
    std::string send;
    std::string like;
    std::string dislike;
};

// What the feedback window shows and is asked, without a window.
class FeedbackView {
public:
    virtual ~FeedbackView() = default;
    virtual void showTexts(const FeedbackTexts& texts) = 0;
    // `panel` is FeedbackChoice::Like or FeedbackChoice::Dislike.
    virtual void setChoiceLook(FeedbackChoice panel, const ChoiceLook& look) = 0;
    // The message as typed (UTF-8, line breaks as CR LF) and the e-mail box's text.
    virtual std::string messageText() const = 0;
    virtual std::string emailText() const = 0;
    virtual void focusMessage() = 0;
    virtual void focusEmail() = 0;
    // While a post runs; the view shows that the program is busy.
    virtual void setBusy(bool busy) = 0;
    // A message box with an OK button, and an information or an error sign.
    virtual void showInformation(const std::string& title, const std::string& text) = 0;
    virtual void showError(const std::string& title, const std::string& text) = 0;
    // Ends the window: the feedback was received, or the user gave up.
    virtual void closeAsSent() = 0;
    virtual void closeWithoutSending() = 0;
};

// A message, an optional like or dislike mark and an optional e-mail address, sent to the
// maker's service in one form post. A send that fails leaves everything as it was, so the
// user can send again.
class FeedbackLogic {
public:
    FeedbackLogic(FeedbackView& view, const ProgramIdentity& identity,
                  const platform::HttpClient& http);

    // Gives the view its texts and both panels their resting look.
    void fill();
    // A press of a mouse button on a panel or its picture (`left` for the left one): a left
    // press chooses the panel, or takes the choice back when it was the panel's already.
    // Space or Enter on a panel that has the focus is a left press.
    void press(FeedbackChoice panel, bool left);
    // Escape on any of the window's controls.
    void escape();
    // A character typed into the e-mail box: whether the box takes it.
    bool emailKey(char32_t typed);
    // With an empty message nothing is sent: the user is told to write one first.
    void send();

    FeedbackChoice choice() const { return choice_; }
    // Host and path without a scheme; feedbackServiceAddress() while empty.
    void setServiceAddress(ServiceAddress address) { serviceAddress_ = std::move(address); }

private:
    void showChoice();
    std::string title() const;

    FeedbackView& view_;
    const ProgramIdentity& identity_;
    const platform::HttpClient& http_;
    ServiceAddress serviceAddress_;
    FeedbackChoice choice_ = FeedbackChoice::None;
};
