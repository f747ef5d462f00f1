// The feedback window's decisions through a face that records what it was told, posting to
// a client that answers as each case needs.

#include "feedback/feedbacklogic.h"
#include "fixtures.h"
#include "platform/httpclient.h"
#include "settings/settingvalues.h"
#include "ui/programidentity.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Stands in for the window: it stores the texts and the two panel looks it is given, returns
// whatever message and e-mail the test has put in its fields, and appends each focus move, message
// box and close to `told` in the order they come.
struct RecordingView : public FeedbackView {
    FeedbackTexts texts;
    ChoiceLook like;
    ChoiceLook dislike;
    std::string message;
    std::string email;
    bool busy = false;
    // Tests compare the whole of `told`, so any extra, missing or reordered notice fails the case.
    std::vector<std::string> told;

    void showTexts(const FeedbackTexts& t) override { texts = t; }
    // Any panel other than Like, None included, writes into `dislike`.
    void setChoiceLook(FeedbackChoice panel, const ChoiceLook& look) override {
        (panel == FeedbackChoice::Like ? like : dislike) = look;
    }
    std::string messageText() const override { return message; }
    std::string emailText() const override { return email; }
    void focusMessage() override { told.push_back("focus message"); }
    void focusEmail() override { told.push_back("focus e-mail"); }
    // `ScriptedClient` reads `busy` at every post, so a test can check that the window was busy
    // during each attempt and not after.
    void setBusy(bool b) override { busy = b; }
    void showInformation(const std::string& title, const std::string& text) override {
        told.push_back("information " + title + ": " + text);
    }
    void showError(const std::string& title, const std::string& text) override {
        told.push_back("error " + title + ": " + text);
    }
    void closeAsSent() override { told.push_back("close as sent"); }
    void closeWithoutSending() override { told.push_back("close"); }
};

// Answers each attempt from a script: a text, or nothing for a failure.
// An attempt that reaches someone who fails the handshake; std::nullopt reaches no one.
const std::string kHandshakeFails = "\x01handshake fails";

// Takes one scripted answer per post and records the attempt first. An empty slot, or a script
// that has run out, throws an Unreachable `HttpError`. `kHandshakeFails` throws an `HttpError`
// without that tag. Any other text comes back as status 200 with that text as the body.
struct ScriptedClient : public platform::HttpClient {
    struct Attempt {
        bool tls;
        std::string url;
        std::string body;
        bool busy;
    };
    explicit ScriptedClient(const RecordingView& view) : view_(view) {}
    // `post` is const, so the script and the records it changes are declared mutable.
    platform::HttpAnswer post(const platform::HttpPost& request) const override {
        attempts.push_back({request.tls, request.url, request.body, view_.busy});
        std::optional<std::string> answer;
        // With no answers left, `answer` stays empty and the attempt counts as reaching no one.
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (!answer)
            throw platform::HttpError(platform::HttpError::Unreachable{},
                                      "The request to " + request.url + " found no one");
        if (*answer == kHandshakeFails)
            throw platform::HttpError("The request to " + request.url + " failed");
        return {200, *answer};
    }
    mutable std::deque<std::optional<std::string>> answers;
    mutable std::vector<Attempt> attempts;

private:
    // This refers to the `RecordingView` in `Window`, which is declared before the client and so
    // is built first.
    const RecordingView& view_;
};

ProgramIdentity identity() {
    ProgramIdentity identity;
    identity.productName = "Volumetta";
    identity.appCaption = "OMBRANE - Volumetta";
    identity.appVersion = "2.0";
    return identity;
}

const std::string kFailure = "error Failure: Something went wrong. Your feedback could not be "
                             "delivered.\r\rPlease try again later.";
const std::string kSuccess = "information Success: Your feedback is received.\r\rThank you!";

// Members are built in the order they are declared, and each later one takes references to the
// earlier ones: `http` needs `view`, and `logic` needs all three. The first service address is
// expected over HTTPS and the second over plain HTTP.
struct Window {
    Window() {
        // The first test reads the texts and panel looks straight after construction, so they are
        // expected to be in place by the time the constructor ends.
        logic.fill();
        logic.setServiceAddress({"127.0.0.1:9/php/feedback.php", "127.0.0.1:8/php/feedback.php"});
    }
    RecordingView view;
    ProgramIdentity who = identity();
    ScriptedClient http{view};
    FeedbackLogic logic{view, who, http};
};

} // namespace

TEST(FeedbackLogic, TextsAndPanelsAtRest) {
    Window w;
    EXPECT_EQ(w.view.texts.title, "Volumetta feedback");
    EXPECT_EQ(w.view.texts.greeting, "We would really appreciate your feedback.");
    EXPECT_EQ(w.view.texts.question, "What did you like or dislike?");
    EXPECT_EQ(w.view.texts.emailLabel, "Include my e-mail:");
    EXPECT_EQ(w.view.texts.send, "Send");
    EXPECT_EQ(w.view.texts.like, "I like it!");
    EXPECT_EQ(w.view.texts.dislike, "I dislike it!");
    EXPECT_EQ(w.logic.choice(), FeedbackChoice::None);
    // Colours plus a flag; both panels start with the same look and no choice.
    const ChoiceLook rest{kButtonFaceColor, kWindowTextColor, false};
    EXPECT_EQ(w.view.like, rest);
    EXPECT_EQ(w.view.dislike, rest);
}

// A left press on the chosen panel takes the choice back, and a left press on the other panel
// moves the choice to it. Non-left presses change nothing. For example, "LDD" goes Like, then
// Dislike, then None.
TEST(FeedbackLogic, LeftPressesChooseAndTakeBackThePanels) {
    // L/D: left press on like/dislike; r: right press on like; m: middle press on dislike.
    const std::pair<std::string, FeedbackChoice> cases[] = {
        {"", FeedbackChoice::None},      {"L", FeedbackChoice::Like},  {"LL", FeedbackChoice::None},
        {"LD", FeedbackChoice::Dislike}, {"DL", FeedbackChoice::Like}, {"DD", FeedbackChoice::None},
        {"r", FeedbackChoice::None},     {"Lr", FeedbackChoice::Like}, {"Lm", FeedbackChoice::Like},
        {"LDD", FeedbackChoice::None},
    };
    // Both panels are checked in every case, so the one not chosen must be back at the rest look.
    const ChoiceLook selected{0xFF00000D, 0xFF00000E, true};
    const ChoiceLook rest{kButtonFaceColor, kWindowTextColor, false};
    for (const auto& [presses, choice] : cases) {
        Window w;
        // 'L' and 'r' press Like and 'D' and 'm' press Dislike; only the upper-case letters are
        // left presses.
        for (const char c : presses)
            w.logic.press(c == 'L' || c == 'r' ? FeedbackChoice::Like : FeedbackChoice::Dislike,
                          c == 'L' || c == 'D');
        EXPECT_EQ(w.logic.choice(), choice) << presses;
        EXPECT_EQ(w.view.like, choice == FeedbackChoice::Like ? selected : rest) << presses;
        EXPECT_EQ(w.view.dislike, choice == FeedbackChoice::Dislike ? selected : rest) << presses;
    }
}

// Escape (27) is not taken by the e-mail box: `emailKey` returns false and closes the window
// itself, which is why two closes are recorded after the explicit `escape()`.
TEST(FeedbackLogic, EscapeClosesAndTheEmailBoxTakesEveryOtherCharacter) {
    Window w;
    EXPECT_TRUE(w.logic.emailKey(U'a'));
    EXPECT_TRUE(w.logic.emailKey(U'@'));
    EXPECT_TRUE(w.logic.emailKey(U'\u00e9'));
    EXPECT_TRUE(w.view.told.empty());
    EXPECT_FALSE(w.logic.emailKey(27));
    w.logic.escape();
    EXPECT_EQ(w.view.told, (std::vector<std::string>{"close", "close"}));
    EXPECT_TRUE(w.http.attempts.empty());
}

// Blank is empty, with a choice or without one: the user is told why nothing went.
TEST(FeedbackLogic, AnEmptyMessageSaysSoAndSendsNothing) {
    // A message of only blanks and line breaks counts as empty. The choice made beforehand is
    // kept.
    const struct {
        const char* message;
        FeedbackChoice choice;
        const char* email;
    } cases[] = {
        {"", FeedbackChoice::None, ""},
        {"", FeedbackChoice::Like, "me@example.org"},
        {" \r\n\t\r\n  \r\n", FeedbackChoice::Dislike, ""},
        // The message is looked at first: a bad address waits until there is one.
        {"  ", FeedbackChoice::None, "not an address"},
    };
    for (const auto& c : cases) {
        Window w;
        // A left press on None is expected to leave the choice at None.
        w.logic.press(c.choice, true);
        w.view.message = c.message;
        w.view.email = c.email;
        w.logic.send();
        // Focus goes to the message box before the notice, and the notice's title is the window
        // title.
        EXPECT_EQ(w.view.told,
                  (std::vector<std::string>{
                      "focus message", "information Volumetta feedback: Your message is empty.\r\r"
                                       "Please write what you like or dislike, then press Send."}))
            << c.message << c.email;
        EXPECT_TRUE(w.http.attempts.empty());
        EXPECT_EQ(w.logic.choice(), c.choice);
    }
}

TEST(FeedbackLogic, AnInvalidAddressIsRefusedBeforeAnythingIsSent) {
    // Cases: a domain with no dot, a trailing dot, and two addresses in one. Each is refused with
    // focus on the e-mail box and no post.
    for (const std::string email : {"user@example", "user@example.com.", "a@b.c, d@e.f"}) {
        Window w;
        w.view.message = "A message";
        w.view.email = email;
        w.logic.send();
        EXPECT_EQ(w.view.told, (std::vector<std::string>{"focus e-mail",
                                                         "error Failure: Invalid e-mail address!"}))
            << email;
        EXPECT_TRUE(w.http.attempts.empty());
        EXPECT_EQ(w.logic.choice(), FeedbackChoice::None);
    }
}

// Each answer of the service, and each way a post can fail, and what the user then sees.
TEST(FeedbackLogic, EachAnswerLeadsToItsOutcome) {
    using Answers = std::deque<std::optional<std::string>>;
    // Expected when HTTPS reaches no one and an e-mail address is present. No plain HTTP attempt
    // follows, so only one post is recorded.
    const std::string unsafe = "error Failure: Your feedback could not be sent securely, so it "
                               "was not sent.\r\rPlease try again later, or send it without "
                               "your e-mail address.";
    const struct {
        const char* name;
        const char* email;
        Answers answers;
        std::size_t attempts;
        const std::string& told; // kSuccess, kFailure or `unsafe`
        bool logged;
    } cases[] = {
        {"OK over HTTPS", " me@example.org\t", {"OK\r\n"}, 1, kSuccess, false},
        {"OK among blanks", "", {"  OK \r\n"}, 1, kSuccess, false},
        {"an error line", "", {"ERROR: not now"}, 1, kFailure, false},
        {"OK and more", "", {"OK\r\nsecond line"}, 1, kFailure, false},
        {"nothing", "", {""}, 1, kFailure, false},
        {"no one on HTTPS, OK over HTTP", "", {std::nullopt, "OK"}, 2, kSuccess, false},
        {"no one on HTTPS, an error over HTTP",
         "",
         {std::nullopt, "ERROR: no"},
         2,
         kFailure,
         false},
        {"no one on either", "", {std::nullopt, std::nullopt}, 2, kFailure, true},
        {"a failed handshake", "", {kHandshakeFails, "OK"}, 1, kFailure, true},
        {"no one on HTTPS, an address to send",
         " me@example.org\t",
         {std::nullopt, "OK"},
         1,
         unsafe,
         true},
    };
    for (const auto& c : cases) {
        fixtures::LogLines log;
        Window w;
        w.http.answers = c.answers;
        w.logic.press(FeedbackChoice::Like, true);
        w.view.message = "  Hello\r\nthere \r\n";
        w.view.email = c.email;
        w.logic.send();

        // The ASSERT ends the test before `attempts[0]` is read when the count is wrong, which
        // also skips the remaining cases.
        ASSERT_EQ(w.http.attempts.size(), c.attempts) << c.name;
        EXPECT_TRUE(w.http.attempts[0].tls) << c.name;
        EXPECT_EQ(w.http.attempts[0].url, "https://127.0.0.1:9/php/feedback.php") << c.name;
        EXPECT_EQ(w.http.attempts[0].body,
                  std::string("cmd=feedback&appname=OMBRANE+-+Volumetta&version=2.0"
                              "&feedback=I+like+it%21%0DHello%0D%0Athere") +
                      (*c.email ? "&email=me%40example.org" : ""))
            << c.name;
        if (c.attempts == 2) {
            EXPECT_FALSE(w.http.attempts[1].tls) << c.name;
            EXPECT_EQ(w.http.attempts[1].url, "http://127.0.0.1:8/php/feedback.php") << c.name;
        }
        for (const auto& attempt : w.http.attempts)
            EXPECT_TRUE(attempt.busy) << c.name;
        EXPECT_FALSE(w.view.busy) << c.name;
        // Only a success closes the window, and its notice comes first.
        const std::vector<std::string> outcome =
            &c.told == &kSuccess ? std::vector<std::string>{kSuccess, "close as sent"}
                                 : std::vector<std::string>{c.told};
        EXPECT_EQ(w.view.told, outcome) << c.name;
        // What a failed post leaves in the log says what failed, never what was written.
        EXPECT_EQ(log.lines.size(), c.logged ? 1u : 0u) << c.name;
        for (const std::string& line : log.lines) {
            EXPECT_TRUE(line.starts_with("feedback: the feedback could not be sent: ")) << line;
            EXPECT_EQ(line.find("Hello"), std::string::npos) << line;
            EXPECT_EQ(line.find("example.org"), std::string::npos) << line;
        }
        // The content stays as it was, for another try.
        EXPECT_EQ(w.logic.choice(), FeedbackChoice::Like) << c.name;
    }
}

// The first send finds no one on HTTPS or on HTTP, which takes two attempts. The second send gets
// "OK" on its first HTTPS attempt, for three attempts in all, with a body identical to the first.
TEST(FeedbackLogic, AFailedSendCanBeRepeatedWithTheSameContent) {
    Window w;
    w.logic.press(FeedbackChoice::Dislike, true);
    w.view.message = "Second try";
    w.http.answers = {std::nullopt, std::nullopt, "OK"};
    w.logic.send();
    w.logic.send();
    ASSERT_EQ(w.http.attempts.size(), 3u);
    EXPECT_EQ(w.http.attempts[2].body, w.http.attempts[0].body);
    EXPECT_EQ(w.view.told, (std::vector<std::string>{kFailure, kSuccess, "close as sent"}));
}

// `messageCut(text, end)` gives the index from which the text up to `end`, the end of what was
// just put in, must be removed, or nullopt when everything fits. The cases take the limit to be
// 10000.
TEST(MessageCut, TheTextJustPutInGivesWayFromItsEnd) {
    const std::u16string full(kMessageMaxLength, u'a');
    EXPECT_EQ(messageCut(full, kMessageMaxLength), std::nullopt);
    EXPECT_EQ(messageCut(u"", 0), std::nullopt);
    // Pasted past the end: only what fits stays.
    EXPECT_EQ(messageCut(std::u16string(10050, u'a'), 10050), std::optional<int>(10000));
    // One more character typed in the middle gives way itself.
    std::u16string typed(kMessageMaxLength + 1, u'a');
    // The text is one over the limit; cutting from 5 to 6 drops only the 'b' that was just typed.
    typed[5] = u'b';
    EXPECT_EQ(messageCut(typed, 6), std::optional<int>(5));
    // A line break counts as the CR LF it is sent as; a surrogate pair goes whole.
    const std::u16string broken = std::u16string(9997, u'a') + u"\u2029\U0001F600";
    // The count is 9997 + 2 for the separator + 2 for the pair = 10001. Dropping half of the pair
    // is not allowed, so the cut starts at 9998 and the count falls to 9999.
    EXPECT_EQ(messageCut(broken, 10000), std::optional<int>(9998));
    EXPECT_EQ(messageCut(std::u16string(9998, u'a') + u"\u2028", 9999), std::nullopt);
    EXPECT_EQ(messageCut(std::u16string(9999, u'a') + u"\u2028", 10000), std::optional<int>(9999));
    // CR LF as typed counts as two characters already.
    EXPECT_EQ(messageCut(std::u16string(9999, u'a') + u"\r\n", 10001), std::optional<int>(10000));
}
