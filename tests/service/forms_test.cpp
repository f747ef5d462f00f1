#include "config.h"
#include "forms.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::map<std::string, std::string>;

TEST(DecodeForm, UndoesTheEncodingExactly) {
    EXPECT_EQ(service::decodeForm(""), Fields{});
    EXPECT_EQ(service::decodeForm("cmd=check&howmany=1"),
              (Fields{{"cmd", "check"}, {"howmany", "1"}}));
    EXPECT_EQ(service::decodeForm("feedback=a+b%26c%3Dd%2B&email="),
              (Fields{{"feedback", "a b&c=d+"}, {"email", ""}}));
    EXPECT_EQ(service::decodeForm("f=caf%C3%a9+%F0%9F%98%80%0D%0A"),
              (Fields{{"f", "caf\xc3\xa9 \xf0\x9f\x98\x80\r\n"}}));
    EXPECT_EQ(service::decodeForm("f=a=b"), (Fields{{"f", "a=b"}}));
}

TEST(DecodeForm, RefusesWhatCouldBeReadInMoreThanOneWay) {
    for (const char* body :
         {"cmd", "cmd=check&", "&cmd=check", "=x", "cmd=check&cmd=feedback", "f=%", "f=%4", "f=%zz",
          "f=%C3", "f=%C3%28", "f=%ED%A0%80", "f=%C0%AF", "f=%00", "f=\xff", "%=x"})
        EXPECT_THROW(service::decodeForm(body), service::FormError) << body;
}

TEST(FormContentType, IsTheFormTypeInUtf8) {
    for (const char* type :
         {"application/x-www-form-urlencoded", "application/x-www-form-urlencoded; charset=UTF-8",
          "Application/X-WWW-Form-Urlencoded;charset=\"utf-8\"",
          "application/x-www-form-urlencoded; foo=bar"})
        EXPECT_NO_THROW(service::checkFormContentType(type)) << type;
    for (const char* type : {"", "text/plain", "multipart/form-data; boundary=x",
                             "application/x-www-form-urlencoded-x",
                             "application/x-www-form-urlencoded; charset=ISO-8859-1"})
        EXPECT_THROW(service::checkFormContentType(type), service::FormError) << type;
}

const char* const kMinimal = "http_listen = 127.0.0.1:0\n"
                             "published_version = 2.1\n"
                             "download_url = /download/\n"
                             "database = db.sqlite\n";

TEST(Config, ReadsEveryKey) {
    const service::Config c = service::parseConfig("# comment\n\n"
                                                   "https_listen = [::1]:8443\n"
                                                   "http_listen=localhost:0\n"
                                                   "certificate = /etc/cert.pem\n"
                                                   "private_key = key.pem\n"
                                                   "published_version = 2.1 \n"
                                                   "download_url = https://example.org/dl?a=1&b=2\n"
                                                   "released = 1 June 2024\n"
                                                   "database = data/db.sqlite\n",
                                                   "/srv");
    ASSERT_TRUE(c.https && c.http);
    EXPECT_EQ(c.https->host, "::1");
    EXPECT_EQ(c.https->port, 8443);
    EXPECT_EQ(c.http->host, "localhost");
    EXPECT_EQ(c.http->port, 0);
    EXPECT_EQ(c.certificate, "/etc/cert.pem");
    EXPECT_EQ(c.privateKey, "/srv/key.pem");
    EXPECT_EQ(c.publishedVersion, "2.1");
    EXPECT_EQ(c.downloadUrl, "https://example.org/dl?a=1&b=2");
    EXPECT_EQ(c.released, "1 June 2024");
    EXPECT_EQ(c.database, "/srv/data/db.sqlite");

    const service::Config minimal = service::parseConfig(kMinimal, "/srv");
    EXPECT_FALSE(minimal.https);
    EXPECT_EQ(minimal.certificate, "");
}

TEST(Config, NamesWhatIsWrong) {
    struct Case {
        std::string text;
        const char* message;
    };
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
    };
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
