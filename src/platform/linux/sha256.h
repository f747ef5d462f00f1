#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// SHA-256 and HMAC-SHA256 of our own: the machine id's hash is the only use, and a crypto
// library loaded into the gadget for sixteen bytes would stay in its memory for good.
namespace sha256 {

using Digest = std::array<std::uint8_t, 32>;

Digest hash(std::string_view message);
Digest hmac(std::string_view key, std::string_view message);

} // namespace sha256
