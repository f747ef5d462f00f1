/*
 * Unit tests for the service's request helpers and its configuration parser: form body decoding,
 * the content-type check, field limits counted in UTF-16 units, escaping of input echoed in error
 * lines, the per-client rate limiter with its address keys, and parseConfig's values and error
 * messages. Each test calls the helpers directly with literal inputs, with no process or socket.
 * The ClientLimit tests pass explicit time points, so window edges are checked exactly without
 * waiting. Refusals are expected as FormError or ConfigError exceptions, and ConfigError messages
 * are matched by substring.
 */
#include "clientlimit.h"
#include "config.h"
#include "forms.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::map<std::string, std::string>;

TEST(DecodeForm, UndoesTheEncodingExactly) {
    // An empty body is the one body without any pair that decodes, to no fields; "&cmd=check" is
    // refused below.
    EXPECT_EQ(service::decodeForm(""), Fields{});
    EXPECT_EQ(service::decodeForm("cmd=check&howmany=1"),
              (Fields{{"cmd", "check"}, {"howmany", "1"}}));
    // Encoded "&", "=" and "+" come out as text, not as separators, and only a literal "+" stands
    // for a space; "email=" keeps the name with an empty value.
    EXPECT_EQ(service::decodeForm("feedback=a+b%26c%3Dd%2B&email="),
              (Fields{{"feedback", "a b&c=d+"}, {"email", ""}}));
    // Lower-case hex (%a9) decodes like upper-case, and two- and four-byte UTF-8 sequences pass
    // through as their bytes.
    EXPECT_EQ(service::decodeForm("f=caf%C3%a9+%F0%9F%98%80%0D%0A"),
              (Fields{{"f", "caf\xc3\xa9 \xf0\x9f\x98\x80\r\n"}}));
    // Only the first "=" splits name from value, so later ones stay in the value.
    EXPECT_EQ(service::decodeForm("f=a=b"), (Fields{{"f", "a=b"}}));
}

// Codes a terminal obeys never reach the records; tab and line breaks are text.
TEST(DecodeForm, RefusesControlCharactersButTabAndLineBreaks) {
    // Each body holds one control character other than tab, CR and LF, encoded or raw, in a value,
    // in a name or in a later field; any one of them makes the whole form refused.
    for (const char* body : {"f=a%1B%5B2J", "f=%07", "f=%01", "f=%1F", "f=%0B", "f=%0C", "f%1B=x",
                             "f=\x1b", "a=1&f=%08"})
        EXPECT_THROW(service::decodeForm(body), service::FormError) << body;
    // Tab, CR and LF survive, and 0x7F is kept as well: this rule does not count it as a control
    // character.
    EXPECT_EQ(service::decodeForm("f=a%09b%0D%0Ac%0A%7F"), (Fields{{"f", "a\tb\r\nc\n\x7f"}}));
}

// Refused: a pair without "=", an empty pair at either end, an empty name, a repeated name, a cut
// or non-hex escape, invalid UTF-8 (a lone lead byte, a bad continuation, an encoded surrogate, an
// overlong form), a NUL, and a raw byte that is not UTF-8.
TEST(DecodeForm, RefusesWhatCouldBeReadInMoreThanOneWay) {
    for (const char* body :
         {"cmd", "cmd=check&", "&cmd=check", "=x", "cmd=check&cmd=feedback", "f=%", "f=%4", "f=%zz",
          "f=%C3", "f=%C3%28", "f=%ED%A0%80", "f=%C0%AF", "f=%00", "f=\xff", "%=x"})
        EXPECT_THROW(service::decodeForm(body), service::FormError) << body;
}

// Type and parameter names match in any case, the charset may be quoted, and parameters other than
// charset are ignored.
TEST(FormContentType, IsTheFormTypeInUtf8) {
    for (const char* type :
         {"application/x-www-form-urlencoded", "application/x-www-form-urlencoded; charset=UTF-8",
          "Application/X-WWW-Form-Urlencoded;charset=\"utf-8\"",
          "application/x-www-form-urlencoded; foo=bar"})
        EXPECT_NO_THROW(service::checkFormContentType(type)) << type;
    // Refused: no type, other types, a type that merely starts with the form type, and any charset
    // other than UTF-8.
    for (const char* type : {"", "text/plain", "multipart/form-data; boundary=x",
                             "application/x-www-form-urlencoded-x",
                             "application/x-www-form-urlencoded; charset=ISO-8859-1"})
        EXPECT_THROW(service::checkFormContentType(type), service::FormError) << type;
}

TEST(FieldLimits, CountUtf16UnitsAsTheWindowsDo) {
    EXPECT_EQ(service::utf16Length(""), 0u);
    // Each ASCII byte, CR and LF included, is one unit.
    EXPECT_EQ(service::utf16Length("a\r\n"), 3u);
    // Two- and three-byte characters are one unit each: c, a, f, é, space and € make 6, though the
    // string is 9 bytes.
    EXPECT_EQ(service::utf16Length("caf\xc3\xa9 \xe2\x82\xac"), 6u);
    // A four-byte character lies outside the Basic Multilingual Plane and takes a surrogate pair,
    // so it counts 2.
    EXPECT_EQ(service::utf16Length("\xf0\x9f\x98\x80"), 2u);

    // appname sits exactly at its limit of 100 and version one over its limit of 50.
    const Fields fields{{"appname", std::string(100, 'a')}, {"version", std::string(51, '1')}};
    EXPECT_EQ(service::limitedField(fields, service::kAppname), std::string(100, 'a'));
    // One unit over the limit throws instead of cutting the value.
    EXPECT_THROW(service::limitedField(fields, service::kVersion), service::FormError);
    // limitedField treats an absent field as an error too.
    EXPECT_THROW(service::limitedField(fields, service::kOs), service::FormError);
    // optionalField gives nullopt for an absent field instead of throwing. The feedback limit
    // checked next is 13 units of mark, 1 CR and 10000 of message, 10014 in all.
    EXPECT_EQ(service::optionalField(fields, service::kEmail), std::nullopt);
    // The longest message after the longer mark, "I dislike it!" and its CR.
    EXPECT_EQ(service::kFeedback.maxLength, 10014u);
}

// Whatever input an error speaks of, its line stays one short line with no code a terminal
// or the program's answer reader would act on.
TEST(ErrorLine, ShowsInputEscapedAndShort) {
    // Input is always shown in double quotes.
    EXPECT_EQ(service::echoed("check"), "\"check\"");
    // Bytes below 0x20, the quote, the backslash, the angle brackets and every byte of 0x80 or
    // above become \xHH in upper-case hex, so é shows as two escapes while "[" and letters stay.
    EXPECT_EQ(service::echoed("a\r\n\x1b[1m\"\\<b>\xc3\xa9"),
              "\"a\\x0D\\x0A\\x1B[1m\\x22\\x5C\\x3Cb\\x3E\\xC3\\xA9\"");
    // Past 40 bytes the text is cut to 40 and "..." follows the closing quote, so 41 x's show as
    // 40.
    EXPECT_EQ(service::echoed(std::string(41, 'x')), "\"" + std::string(40, 'x') + "\"...");
    // errorLine escapes control bytes in its own message too, puts "ERROR: " in front and ends
    // with a single CRLF.
    EXPECT_EQ(service::errorLine("one\r\ntwo\x07"), "ERROR: one\\x0D\\x0Atwo\\x07\r\n");
}

TEST(ClientLimit, CountsEachClientWithinTheWindow) {
    using namespace std::chrono_literals;
    const service::ClientLimit::Clock::time_point t0{};
    // At most two takes per client in any one hour.
    service::ClientLimit limit(2, 1h);
    EXPECT_TRUE(limit.take("192.0.2.1", t0));
    EXPECT_TRUE(limit.take("192.0.2.1", t0 + 10min));
    // The third take, at 59 min, falls in the same hour as those at 0 and 10 min and is refused.
    EXPECT_FALSE(limit.take("192.0.2.1", t0 + 59min));
    // Another address has its own count.
    EXPECT_TRUE(limit.take("192.0.2.2", t0 + 59min));
    // The first one has left the window, the second has not.
    EXPECT_TRUE(limit.take("192.0.2.1", t0 + 60min));
    // At 61 min the takes at 10 and 60 min fill the window. The refused take at 59 min was never
    // recorded, or the take at 60 would have failed too; and a take exactly one hour old has
    // already left the window.
    EXPECT_FALSE(limit.take("192.0.2.1", t0 + 61min));
    // One subscriber's IPv6 addresses share their first 64 bits.
    EXPECT_TRUE(limit.take("2001:db8:1:2::1", t0));
    // The second address differs only after the first 64 bits, so it counts against the same
    // client.
    EXPECT_TRUE(limit.take("2001:db8:1:2:ffff::9", t0));
    // A third address of that prefix is the third take within the hour and is refused.
    EXPECT_FALSE(limit.take("2001:db8:1:2:abcd::", t0 + 1min));

    // Two clients are followed at once; a third waits until one has left the window.
    service::ClientLimit few(1, 1h, 2);
    // The third constructor argument here allows two clients to be tracked at once.
    EXPECT_TRUE(few.take("192.0.2.1", t0));
    EXPECT_TRUE(few.take("192.0.2.2", t0 + 30min));
    // A new client while two are tracked is refused, though it has taken nothing yet.
    EXPECT_FALSE(few.take("192.0.2.3", t0 + 59min));
    // At 60 min the take at t0 has left the window, which frees its client's place for 192.0.2.3.
    EXPECT_TRUE(few.take("192.0.2.3", t0 + 60min));
    EXPECT_FALSE(few.take("192.0.2.2", t0 + 60min));

    // A limit of 0 turns the limiter off: every take succeeds, however many.
    service::ClientLimit off(0, 1h);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(off.take("192.0.2.1", t0));
}

TEST(ClientLimit, KeysIpv6ByItsFirst64Bits) {
    // An IPv4 address is its own key.
    EXPECT_EQ(service::clientKey("192.0.2.1"), "192.0.2.1");
    // An IPv4-mapped IPv6 address is kept whole, not cut to 64 bits.
    EXPECT_EQ(service::clientKey("::ffff:192.0.2.1"), "::ffff:192.0.2.1");
    // Other IPv6 addresses keep their first four groups, written as a /64 prefix.
    EXPECT_EQ(service::clientKey("2001:db8:1:2:3:4:5:6"), "2001:db8:1:2::/64");
    // Text that is not an address is used as its own key instead of being refused.
    EXPECT_EQ(service::clientKey("not an address"), "not an address");
}

const char* const kMinimal = "http_listen = 127.0.0.1:0\n"
                             "published_version = 2.1\n"
                             "download_url = /download/\n"
                             "database = db.sqlite\n";

TEST(Config, ReadsEveryKey) {
    // Spaces around "=" are optional, comments and blank lines are skipped, and the trailing space
    // after 2.1 is trimmed.
    const service::Config c = service::parseConfig("# comment\n\n"
                                                   "https_listen = [::1]:8443\n"
                                                   "http_listen=localhost:0\n"
                                                   "certificate = /etc/cert.pem\n"
                                                   "private_key = key.pem\n"
                                                   "published_version = 2.1 \n"
                                                   "download_url = https://example.org/dl?a=1&b=2\n"
                                                   "released = 1 June 2024\n"
                                                   "database = data/db.sqlite\n"
                                                   "public_https_base = https://[::1]:8443/\n"
                                                   "public_http_base = http://www.example\n"
                                                   "trust_front_server = yes\n"
                                                   "database_limit = 64M\n"
                                                   "feedback_per_hour = 3\n",
                                                   "/srv");
    ASSERT_TRUE(c.https && c.http);
    // Brackets around an IPv6 host are removed.
    EXPECT_EQ(c.https->host, "::1");
    EXPECT_EQ(c.https->port, 8443);
    EXPECT_EQ(c.http->host, "localhost");
    // Port 0 is accepted.
    EXPECT_EQ(c.http->port, 0);
    // An absolute path is kept as given; a relative one, such as key.pem, is joined to the folder
    // passed as the second argument.
    EXPECT_EQ(c.certificate, "/etc/cert.pem");
    EXPECT_EQ(c.privateKey, "/srv/key.pem");
    EXPECT_EQ(c.publishedVersion, "2.1");
    // The value is taken whole after the first "=", so "=" and "&" inside a URL survive.
    EXPECT_EQ(c.downloadUrl, "https://example.org/dl?a=1&b=2");
    EXPECT_EQ(c.released, "1 June 2024");
    EXPECT_EQ(c.database, "/srv/data/db.sqlite");
    // The trailing slash of a public base is dropped.
    EXPECT_EQ(c.publicHttpsBase, "https://[::1]:8443");
    EXPECT_EQ(c.publicHttpBase, "http://www.example");
    EXPECT_TRUE(c.trustFrontServer);
    // The suffix M multiplies by 2^20, so 64M is 67108864 bytes.
    EXPECT_EQ(c.databaseLimitBytes, 64 << 20);
    EXPECT_EQ(c.feedbackPerHour, 3);

    const service::Config minimal = service::parseConfig(kMinimal, "/srv");
    // Without https_listen there is no HTTPS endpoint and no certificate.
    EXPECT_FALSE(minimal.https);
    EXPECT_EQ(minimal.certificate, "");
    EXPECT_EQ(minimal.publicHttpsBase, "");
    EXPECT_FALSE(minimal.trustFrontServer);
    // Defaults: a database limit of 1 GiB and 10 feedbacks per hour.
    EXPECT_EQ(minimal.databaseLimitBytes, std::int64_t{1} << 30);
    EXPECT_EQ(minimal.feedbackPerHour, 10);
}

TEST(Config, NamesWhatIsWrong) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Each message is matched as a substring. The cases cover unknown, repeated and malformed
    // lines; a listen address without a port, an IPv6 host without brackets, a port over 65535; a
    // control character in a value; a certificate without a key; each required key missing; bad
    // public bases; trust_front_server other than yes or no, or without a public base; and
    // database_limit and feedback_per_hour out of range or not numbers.
    const Case cases[] = {
        {std::string(kMinimal) + "colour = red\n", "line 5: unknown key \"colour\""},
        {std::string(kMinimal) + "database = other\n", "line 5: \"database\" is given twice"},
        {std::string(kMinimal) + "just text\n", "line 5: expected \"key = value\""},
        {std::string(kMinimal) + "https_listen = 127.0.0.1\n", "https_listen"},
        {std::string(kMinimal) + "https_listen = ::1:80\n", "https_listen"},
        {std::string(kMinimal) + "https_listen = 127.0.0.1:70000\n", "https_listen"},
        {std::string(kMinimal) + "released = a\x01z\n", "control character"},
        {std::string(kMinimal) + "certificate = c.pem\n", "\"private_key\""},
        {"published_version = 2.1\ndownload_url = /\ndatabase = d\n", "neither"},
        {"http_listen = 127.0.0.1:0\ndownload_url = /\ndatabase = d\n", "\"published_version\""},
        {"http_listen = 127.0.0.1:0\npublished_version = 2\ndatabase = d\n", "\"download_url\""},
        {"http_listen = 127.0.0.1:0\npublished_version = 2\ndownload_url = /\n", "\"database\""},
        {std::string(kMinimal) + "public_https_base = http://a.example\n", "public_https_base"},
        {std::string(kMinimal) + "public_http_base = http://a.example/path\n", "public_http_base"},
        {std::string(kMinimal) + "public_http_base = http://\n", "public_http_base"},
        {std::string(kMinimal) + "trust_front_server = 1\n", "neither yes nor no"},
        {std::string(kMinimal) + "trust_front_server = yes\n", "public_https_base or"},
        {std::string(kMinimal) + "database_limit = 10T\n", "database_limit"},
        {std::string(kMinimal) + "database_limit = 0\n", "database_limit"},
        {std::string(kMinimal) + "database_limit = 99999999999G\n", "database_limit"},
        {std::string(kMinimal) + "feedback_per_hour = -1\n", "feedback_per_hour"},
        {std::string(kMinimal) + "feedback_per_hour = many\n", "feedback_per_hour"},
    };
    // Every case must throw ConfigError; an accepted text is a failure, and any other exception
    // escapes the loop and fails the test.
    for (const Case& c : cases) {
        try {
            service::parseConfig(c.text, "/srv");
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const service::ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << " / " << c.message;
        }
    }
}

} // namespace
