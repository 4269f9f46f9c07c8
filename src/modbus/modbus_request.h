// Modbus TCP requests as the station sends them: one unit (1), transaction
// identifier 0 on every request, function code 16 to write and 3 to read a
// block of holding registers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tqv {

using ModbusBytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kModbusUnit = 1;
inline constexpr std::uint8_t kFcReadHolding = 3;
inline constexpr std::uint8_t kFcWriteMultiple = 16;
// One request carries at most 123 registers (a 246-byte read reply, a
// 259-byte write request); the register view has as many boxes.
inline constexpr int kMaxRequestRegisters = 123;
inline constexpr long kHighestRegister = 65535;

// The 16-bit word sent for a register value. Values from 0 to 65535 go as
// they are; negative values go as 16-bit two's complement (-1 as 0xFFFF).
// Values outside -32768..65535 are clamped to that range first.
std::uint16_t register_word(std::int32_t value);

// True when a block of count registers from start lies inside 0..65535 and
// count is 1..123.
bool register_range_ok(long start, long count);

// The function-code-16 request: MBAP header, unit, 16, start, quantity, byte
// count, then each value high byte first. values.size() must pass
// register_range_ok together with start.
ModbusBytes fc16_request(std::uint16_t start, std::span<const std::int32_t> values);

// The 12-byte function-code-3 request.
ModbusBytes fc3_request(std::uint16_t start, std::uint16_t count);

}  // namespace tqv
