/*
 * Encodes and decodes the messages between the program and the volumetta-fetch helper. Each field
 * is written as its decimal length, a colon, its bytes and a comma, so a field may hold any bytes,
 * commas and line breaks included. A request is the tag, scheme, address, content type, header
 * count and pairs, body, both time-outs and the certificate file. A reply is the tag, a kind, then
 * either status, content type and body, or a message. Reader takes fields strictly in the order
 * they were written and throws std::invalid_argument on anything malformed, so each encoder and
 * its decoder must list the same fields in the same order.
 */
#include "platform/linux/fetchwire.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace fetchwire {
namespace {

// Changes whenever the fields change, so a program never reads an older helper's words.
constexpr std::string_view kRequestTag = "volumetta-fetch request 1";
constexpr std::string_view kReplyTag = "volumetta-fetch reply 1";

// "abc" becomes "3:abc,"; an empty field becomes "0:,".
void put(std::string& out, std::string_view field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
    out += ',';
}

// Numbers travel as text fields: 5000 becomes "4:5000,".
void putNumber(std::string& out, long long value) {
    put(out, std::to_string(value));
}

class Reader {
public:
    explicit Reader(std::string_view wire) : rest_(wire) {}

    std::string_view field(const char* what) {
        const auto colon = rest_.find(':');
        // A missing length (colon first) is rejected, and so is one longer than ten digits, which
        // keeps from_chars away from huge values.
        if (colon == std::string_view::npos || colon == 0 || colon > 10)
            throw std::invalid_argument(std::string("no length before the ") + what);
        std::size_t length = 0;
        // Every character before the colon must be a digit that was parsed, so "3x:" or a sign is
        // refused.
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + colon, length);
        if (error != std::errc() || end != rest_.data() + colon)
            throw std::invalid_argument(std::string("a bad length before the ") + what);
        // The order keeps the subtractions from going below zero. For "3:abc," the colon is at 1,
        // 4 bytes follow it, the length 3 fits, one byte is left over, and that byte is the comma.
        if (length > rest_.size() - colon - 1 || rest_.size() - colon - 1 - length < 1 ||
            rest_[colon + 1 + length] != ',')
            throw std::invalid_argument(std::string("the ") + what + " is cut short");
        const std::string_view value = rest_.substr(colon + 1, length);
        // Drops the digits, the colon, the value and the comma: 1 + 2 + 3 = 6 bytes for "3:abc,".
        rest_.remove_prefix(colon + 2 + length);
        return value;
    }

    long long number(const char* what, long long low, long long high) {
        const std::string_view text = field(what);
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Rejects an empty field, a leading plus sign or space, trailing characters, and any value
        // outside [low, high].
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            value < low || value > high)
            throw std::invalid_argument(std::string("the ") + what + " is not a number in range");
        return value;
    }

    // The tag is the first field, so a message in another format fails before any other field is
    // read.
    void tag(std::string_view expected) {
        if (field("tag") != expected)
            throw std::invalid_argument("not a message of this program's version");
    }

    // Called last, so trailing bytes after a complete message count as an error.
    void end() const {
        if (!rest_.empty())
            throw std::invalid_argument("more than one message");
    }

private:
    std::string_view rest_;
};

// The time-outs are ints in HttpPost, so decoding keeps them between 1 and this value, which also
// meets post()'s demand that both be positive.
constexpr long long kIntMax = std::numeric_limits<int>::max();

} // namespace

std::string encodeRequest(const Request& request) {
    const platform::HttpPost& post = request.post;
    std::string out;
    out.reserve(post.body.size() + post.url.size() + 256);
    put(out, kRequestTag);
    // The scheme comes from the tls flag, not from the URL.
    put(out, post.tls ? "https" : "http");
    put(out, post.url);
    put(out, post.contentType);
    // The count comes before the pairs so the decoder knows how many to read; it accepts at most
    // 1000.
    putNumber(out, static_cast<long long>(post.headers.size()));
    for (const auto& [name, value] : post.headers) {
        put(out, name);
        put(out, value);
    }
    put(out, post.body);
    putNumber(out, post.connectTimeoutMs);
    putNumber(out, post.responseTimeoutMs);
    put(out, request.caFile);
    return out;
}

Request decodeRequest(std::string_view wire) {
    Reader in(wire);
    in.tag(kRequestTag);
    Request request;
    platform::HttpPost& post = request.post;
    const std::string_view scheme = in.field("scheme");
    if (scheme != "https" && scheme != "http")
        throw std::invalid_argument("the scheme is neither https nor http");
    post.tls = scheme == "https";
    post.url = in.field("address");
    post.contentType = in.field("content type");
    const long long headers = in.number("header count", 0, 1000);
    for (long long i = 0; i < headers; ++i) {
        std::string name(in.field("header name"));
        std::string value(in.field("header value"));
        post.headers.emplace_back(std::move(name), std::move(value));
    }
    post.body = in.field("body");
    // This cast cannot narrow, because number() has already checked the range.
    post.connectTimeoutMs = static_cast<int>(in.number("connect time-out", 1, kIntMax));
    post.responseTimeoutMs = static_cast<int>(in.number("response time-out", 1, kIntMax));
    request.caFile = in.field("certificate file");
    in.end();
    return request;
}

std::string encodeReply(const Reply& reply) {
    std::string out;
    out.reserve(reply.body.size() + reply.message.size() + 128);
    put(out, kReplyTag);
    // An unanswered reply folds the unreachable flag into its kind and carries only a message, so
    // no status or body travels with it.
    if (reply.answered) {
        put(out, "answer");
        putNumber(out, reply.status);
        put(out, reply.contentType);
        put(out, reply.body);
    } else {
        put(out, reply.unreachable ? "unreachable" : "failure");
        put(out, reply.message);
    }
    return out;
}

Reply decodeReply(std::string_view wire) {
    Reader in(wire);
    in.tag(kReplyTag);
    Reply reply;
    const std::string_view kind = in.field("kind");
    if (kind == "answer") {
        reply.answered = true;
        // Any status from 0 to 999 is taken as it is; an HTTP error status is still an answer.
        reply.status = static_cast<int>(in.number("status", 0, 999));
        reply.contentType = in.field("content type");
        reply.body = in.field("body");
    } else if (kind == "failure" || kind == "unreachable") {
        reply.unreachable = kind == "unreachable";
        reply.message = in.field("message");
        // An empty message is refused, so every decoded failure carries a reason to show.
        if (reply.message.empty())
            throw std::invalid_argument("a failure without a reason");
    } else {
        throw std::invalid_argument("neither an answer nor a failure");
    }
    in.end();
    return reply;
}

} // namespace fetchwire
