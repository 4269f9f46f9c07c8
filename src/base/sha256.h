// SHA-256, HMAC-SHA256 and PBKDF2-HMAC-SHA256: enough to keep the
// stop-logging password out of the configuration file in the clear.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tqv {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view data);
Sha256Digest hmac_sha256(std::string_view key, std::string_view message);
std::vector<std::uint8_t> pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations,
                                        std::size_t length);

}  // namespace tqv
