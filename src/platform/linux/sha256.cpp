/*
 * Computes SHA-256 with a streaming Hasher that buffers input into 64-byte blocks and runs
 * compress on each full one, and HMAC-SHA256 on top of it. hash feeds one message and finishes;
 * hmac runs two Hashers, the outer one over the inner digest. A Hasher serves one message: finish
 * pads and compresses into its state, so nothing may be added after it.
 */
#include "platform/linux/sha256.h"

#include <cstddef>

namespace sha256 {
namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::size_t kBlock = 64;

// n must be 1 to 31, as a shift by 32 is undefined; every call here passes a fixed count in that
// range.
constexpr std::uint32_t rotateRight(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

class Hasher {
public:
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            block_[filled_++] = static_cast<std::uint8_t>(c);
            if (filled_ == kBlock) {
                compress();
                filled_ = 0;
            }
        }
        length_ += bytes.size();
    }

    Digest finish() {
        const std::uint64_t bits = length_ * 8;
        // One 0x80 byte, zeros up to 56 bytes into a block, then the length in bits.
        block_[filled_++] = 0x80;
        // With the 0x80 in, more than 56 filled bytes leave no room for the 8-byte length, so that
        // block is zero-filled and compressed first: a 55-byte message finishes in one block, a
        // 56-byte one needs a second block of zeros and the length.
        if (filled_ > kBlock - 8) {
            while (filled_ < kBlock)
                block_[filled_++] = 0;
            compress();
            filled_ = 0;
        }
        while (filled_ < kBlock - 8)
            block_[filled_++] = 0;
        // The bit length goes in highest byte first, as each state word does into the digest
        // below.
        for (int i = 7; i >= 0; --i)
            block_[filled_++] = static_cast<std::uint8_t>(bits >> (8 * i));
        compress();

        Digest digest{};
        for (std::size_t i = 0; i < state_.size(); ++i)
            for (std::size_t j = 0; j < 4; ++j)
                digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
        return digest;
    }

private:
    void compress() {
        std::array<std::uint32_t, 64> w{};
        // Reads the block as sixteen big-endian words and extends them to 64, each new word mixing
        // four earlier ones.
        for (std::size_t i = 0; i < 16; ++i)
            w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
                   std::uint32_t{block_[4 * i + 2]} << 8 | std::uint32_t{block_[4 * i + 3]};
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 =
                rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 =
                rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }

        // Works on copies of the eight state words and adds the results back only at the end, so
        // the state carries from one block into the next.
        auto [a, b, c, d, e, f, g, h] = state_;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
            const std::uint32_t choice = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + s1 + choice + kRound[i] + w[i];
            const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
            const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = s0 + majority;
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
        for (std::size_t i = 0; i < state_.size(); ++i)
            state_[i] += add[i];
    }

    std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // filled_ is how much of block_ holds input not yet compressed, always below 64 between calls;
    // length_ counts every byte added, for the length field.
    std::array<std::uint8_t, kBlock> block_{};
    std::size_t filled_ = 0;
    std::uint64_t length_ = 0;
};

// Views the digest's bytes without copying, so the digest must outlive the view; hmac keeps
// keyHash and innerDigest as named locals for that reason.
std::string_view asText(const Digest& digest) {
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

} // namespace

Digest hash(std::string_view message) {
    Hasher hasher;
    hasher.add(message);
    return hasher.finish();
}

// A key of exactly 64 bytes is used as it stands; only longer ones are hashed, to 32 bytes
// followed by zeros.
Digest hmac(std::string_view key, std::string_view message) {
    // A key longer than a block is replaced by its hash; a shorter one is padded with zeros.
    std::array<char, kBlock> block{};
    const Digest keyHash = key.size() > kBlock ? hash(key) : Digest{};
    const std::string_view usedKey = key.size() > kBlock ? asText(keyHash) : key;
    for (std::size_t i = 0; i < usedKey.size(); ++i)
        block[i] = usedKey[i];

    std::array<char, kBlock> inner{};
    std::array<char, kBlock> outer{};
    // XOR with the two fixed pad bytes gives the inner and outer blocks; the result is hash(outer
    // + hash(inner + message)).
    for (std::size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    Hasher innerHasher;
    innerHasher.add({inner.data(), inner.size()});
    innerHasher.add(message);
    const Digest innerDigest = innerHasher.finish();

    Hasher outerHasher;
    outerHasher.add({outer.data(), outer.size()});
    outerHasher.add(asText(innerDigest));
    return outerHasher.finish();
}

} // namespace sha256
