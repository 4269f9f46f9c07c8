// CRC-32 (the polynomial of zlib and Ethernet) of a byte string; the spool
// uses it to tell a whole message from a torn or damaged one.
#pragma once

#include <cstdint>
#include <string_view>

namespace tqv {

std::uint32_t crc32(std::string_view bytes);

}  // namespace tqv
