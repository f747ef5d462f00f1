// How the feedback is trimmed, marked, put into a form, and how the answer is read.

#include "feedback/feedbackrequest.h"

#include <gtest/gtest.h>

namespace {

// Blanks and ASCII controls below 0x20 are trimmed at both ends. DEL (\x7f) stops the trim, inner
// line breaks stay, and a text of blanks alone becomes empty.
TEST(TrimText, RemovesSpacesAndControlCharactersAtBothEndsOnly) {
    EXPECT_EQ(trimText(" \t\r\n\x01 a \r\n\r\n b\x7f \x1f"), "a \r\n\r\n b\x7f");
    EXPECT_EQ(trimText("\xc2\xa0word\xc2\xa0"), "\xc2\xa0word\xc2\xa0"); // no-break space stays
    EXPECT_EQ(trimText(" \r\n\t "), "");
    EXPECT_EQ(trimText(""), "");
}

// The choice's panel text comes first, then a single CR, then the message unchanged; None adds
// nothing before the message.
TEST(ComposeFeedbackText, MarksTheChoiceWithOneCr) {
    EXPECT_EQ(composeFeedbackText(FeedbackChoice::Like, "Nice"), "I like it!\rNice");
    EXPECT_EQ(composeFeedbackText(FeedbackChoice::Dislike, "a\r\nb"), "I dislike it!\ra\r\nb");
    EXPECT_EQ(composeFeedbackText(FeedbackChoice::None, "Nice"), "Nice");
}

// The fields hold raw values, '&' and '=' included, and the e-mail field comes last and only when
// an address is given.
TEST(FeedbackRequestForm, CarriesTheEmailOnlyWhenGiven) {
    EXPECT_EQ(feedbackRequestForm("OMBRANE - Volumetta", "2.0", "x=y&z", ""),
              (std::vector<std::string>{"cmd=feedback", "appname=OMBRANE - Volumetta",
                                        "version=2.0", "feedback=x=y&z"}));
    EXPECT_EQ(feedbackRequestForm("A", "1.2", "m", "a@b.c").back(), "email=a@b.c");
}

// Only the upper-case "OK", with blanks or line breaks allowed around it, counts as accepted. A
// second line, other letter cases, extra characters or an empty answer all fail.
TEST(FeedbackAccepted, OnlyOkOnItsOwnIsSuccess) {
    const std::pair<std::string, bool> cases[] = {
        {"OK", true},
        {"OK\r\n", true},
        {"OK\n", true},
        {"OK\r", true},
        {"  OK \t", true},
        {"\r\n\r\nOK\r\n\r\n", true},
        {"ok", false},
        {"Ok", false},
        {"OK\r\nmore", false},
        {"OK\nOK", false},
        {"OK.", false},
        {"", false},
        {"ERROR: the form has no cmd field\r\n", false},
    };
    for (const auto& [answer, accepted] : cases)
        EXPECT_EQ(feedbackAccepted(answer), accepted) << '"' << answer << '"';
}

} // namespace
