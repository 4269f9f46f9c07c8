/*
 * Builds the byte frames of Modbus TCP requests. put_word writes big-endian words and put_header
 * writes the MBAP header plus unit and function. The builders append start, quantity and values
 * after the header. register_word and register_range_ok turn and check user values before a frame
 * is built.
 */
#include "modbus/modbus_request.h"

#include <algorithm>

namespace tqv {

namespace {

void put_word(ModbusBytes& out, std::uint16_t w)
{
    out.push_back(static_cast<std::uint8_t>(w >> 8));
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

// Transaction 0, protocol 0, the length of what follows, unit 1, function.
void put_header(ModbusBytes& out, std::uint16_t length, std::uint8_t function)
{
    put_word(out, 0);
    put_word(out, 0);
    put_word(out, length);
    out.push_back(kModbusUnit);
    out.push_back(function);
}

}  // namespace

std::uint16_t register_word(std::int32_t value)
{
    // Clamping keeps out-of-range values at the edges. For example, 70000 is sent as 0xFFFF and
    // -40000 as -32768, which is 0x8000.
    const std::int32_t v = std::clamp<std::int32_t>(value, -32768, 65535);
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu);
}

bool register_range_ok(long start, long count)
{
    // The last register is start + count - 1. For example, start 65500 with count 36 ends at 65535
    // and passes, while count 37 fails.
    return start >= 0 && count >= 1 && count <= kMaxRequestRegisters && start + count - 1 <= kHighestRegister;
}

ModbusBytes fc16_request(std::uint16_t start, std::span<const std::int32_t> values)
{
    const auto n = static_cast<std::uint16_t>(values.size());
    ModbusBytes out;
    out.reserve(13 + 2 * values.size());
    // The length is unit, function, start, quantity and byte count (7 bytes) plus 2n data bytes.
    // With the 6 prefix bytes this makes 13 + 2n, so n = 123 gives 259 bytes.
    put_header(out, static_cast<std::uint16_t>(2 * n + 7), kFcWriteMultiple);
    put_word(out, start);
    put_word(out, n);
    out.push_back(static_cast<std::uint8_t>(2 * n));
    for (std::int32_t v : values)
        put_word(out, register_word(v));
    return out;
}

ModbusBytes fc3_request(std::uint16_t start, std::uint16_t count)
{
    ModbusBytes out;
    out.reserve(12);
    // The length 6 covers unit, function, start and count, which with the 6-byte prefix makes 12
    // bytes.
    put_header(out, 6, kFcReadHolding);
    put_word(out, start);
    put_word(out, count);
    return out;
}

}  // namespace tqv
