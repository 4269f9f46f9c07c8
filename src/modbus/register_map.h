// Where each system's data lies in the server's holding registers. System s
// (index 0..5) owns 210 registers from B(s) = reg_base + 210 s, in four
// blocks that each start with the system number; B(s) + 200 .. + 209 stay
// unused. The layout is a wire format: whatever reads the server depends on
// every position.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/station_state.h"

namespace tqv {

inline constexpr int kRegistersPerSystem = 210;

// Kind codes of the four blocks.
inline constexpr int kKindLinearData = 1;
inline constexpr int kKindLinearDataAdvanced = 2;
inline constexpr int kKindParameterData = 3;
inline constexpr int kKindSystemStatus = 8;

struct BlockLayout {
    int offset;  // from B(s)
    int count;   // registers, system number included
};

// Offset and size of a block kind; nothing for an unknown kind.
std::optional<BlockLayout> block_layout(int kind);

// B(s); wide enough for any reg_base a configuration file may hold.
long long system_base(std::int32_t reg_base, int system);

struct RegisterBlock {
    long long start;                   // first register, B(s) + offset
    std::vector<std::int32_t> values;  // register B(s) + offset + k at index k
};

// The block of kind for system index 0..5, filled from its record as it
// stands. Nothing for an unknown kind or a system index outside 0..5.
std::optional<RegisterBlock> register_block(const SystemRecord& record, int system, int kind, std::int32_t reg_base);

}  // namespace tqv
