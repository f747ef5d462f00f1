// Form posts over WinHTTP to the maker's service on loopback (see with_service.sh).
#include "online/service.h"
#include "platform/httpclient.h"
#include "platform/systeminfo.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

const std::vector<std::string> kForm = {
    "cmd=check",
    // Spaces, "&", "=", "+" and letters beyond ASCII arrive as they were sent.
    "appname=Gr\xc3\xb6\xc3\x9f"
    "e & Co = 1 + 2",
    "version=2.0",
    "os=Windows 10 (Version 10.0, Build 19045, 64-bit Edition)",
    "local=de-DE",
    "guid=11111111-2222-3333-4444-555555555555",
    "howmany=1",
};

TEST(ServiceRequests, APlainHttpPostGetsTheTaggedAnswer) {
    const std::string address = env("VOLUMETTA_TEST_HTTP");
    ASSERT_FALSE(address.empty()) << "run through with_service.sh";
    const std::string answer = PostForm("http://" + address + "/php/check2.php", kForm,
                                        kCheckTimeoutMs, platform::httpClient());
    const std::vector<std::string> lines = SplitLines(answer);
    ASSERT_GE(lines.size(), 4u) << answer;
    EXPECT_EQ(GetTagValue(lines[0], "version"), "2.1");
    EXPECT_NE(GetTagValue(lines[1], "url"), "");
    const std::string result = GetTagValue(lines[3], "result");
    EXPECT_TRUE(result == "0" || result == "1") << answer;
}

// The service's certificate is its own, not one the system trusts: the HTTPS attempt fails
// as a certificate failure, and the plain attempt answers.
TEST(ServiceRequests, AnUntrustedCertificateFailsAndThePlainAttemptAnswers) {
    const std::string https = env("VOLUMETTA_TEST_HTTPS");
    ASSERT_FALSE(https.empty());
    EXPECT_THROW(PostForm("HTTPS://" + https + "/php/check2.php", {"cmd=check"}, 3000,
                          platform::httpClient()),
                 platform::HttpError);

    // The fallback pattern needs one address for both schemes: give it a closed HTTPS port
    // by pointing at the plain port, which speaks no TLS.
    const std::string plain = env("VOLUMETTA_TEST_HTTP");
    const std::string answer = PostFormWithFallback(plain + "/php/check2.php", {"cmd=check"}, 3000,
                                                    platform::httpClient());
    EXPECT_FALSE(answer.empty());
}

TEST(ServiceRequests, ANonexistentPageAndAClosedPortAreFailures) {
    const std::string address = env("VOLUMETTA_TEST_HTTP");
    EXPECT_THROW(PostForm("http://" + address + "/php/nothing-here.php", {"cmd=check"}, 3000,
                          platform::httpClient()),
                 std::runtime_error);
    EXPECT_THROW(
        PostForm("http://127.0.0.1:1/php/check2.php", {"cmd=check"}, 3000, platform::httpClient()),
        platform::HttpError);
}

} // namespace
