// The feedback window's address pattern, case by case.

#include "feedback/email.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string text;
    bool valid;
};

TEST(IsValidEmail, AcceptsAndRejects) {
    const Case cases[] = {
        {"john.doe@example.com", true},
        {"a@b.c", true},
        {"a+b_c-d.e@x-y.org", true},
        {"USER@EXAMPLE.COM", true},
        {".a..b.@b.c", true},        // the part before the at sign is any run of its class
        {"user@example..com", true}, // two dots in a row after the domain's first dot
        {"user@mail.example..org", true},
        {"user@-x.c-d.e", true}, // hyphens anywhere but at the very end
        {"1@2.3", true},
        {"", false},
        {"plainaddress", false},
        {"@example.com", false},
        {"user@example", false},      // no dot after the at sign
        {"user@example.com.", false}, // ends in a dot
        {"user@example.com-", false}, // ends in a hyphen
        {"user@.example.com", false}, // nothing between the at sign and the first dot
        {"user@example.", false},
        {"a@b@c.d", false},
        {"us er@example.com", false},
        {"user@ex_ample.com", false},
        {"jos\xc3\xa9@example.com", false},   // non-ASCII letter before the at sign
        {"user@ex\xc3\xa4mple.com", false},   // and in the domain
        {"user@example.\xef\xbc\x91", false}, // a full-width digit at the end
        {"user@example.com\n", false},        // "$" only at the very end
        {"\nuser@example.com", false},
        {" user@example.com", false},    // the window trims before it asks
        {"user\xff@example.com", false}, // not UTF-8
        {std::string("user@example.com\0x", 18), false},
        {"a@b." + std::string(5000, 'a'), true},
        // Backtracking grows with the square of this length; the limit decides in time.
        {"a@b." + std::string(100000, 'a') + "-", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidEmail(c.text), c.valid) << '"' << c.text.substr(0, 40) << '"';
}

TEST(IsValidEmail, MatchesTheUtf16TextAsItStands) {
    EXPECT_TRUE(isValidEmail(std::u16string_view(u"a.b@example.org")));
    // A lone surrogate is one more code unit outside every class.
    EXPECT_FALSE(isValidEmail(std::u16string_view(u"a@b.c\xD800", 6)));
}

} // namespace
