/*
 * Turns one system's record into the register block of one kind, ready to write. block_layout
 * fixes each kind's offset and size, system_base gives the system's first register, and
 * register_block puts the 1-based system number first and then the record's per-sensor arrays in a
 * fixed order. That order is the wire layout, so moving or adding a put_sensors call shifts every
 * later register.
 */
#include "modbus/register_map.h"

#include <algorithm>
#include <limits>

#include "base/text_format.h"

namespace tqv {

namespace {

void put_sensors(std::vector<std::int32_t>& out, const PerSensor<Word>& field)
{
    out.insert(out.end(), field.begin(), field.end());
}

// The COT temperature is kept as a floating value holding a whole number;
// it goes out as that integer, in the signed 16-bit range of its siblings.
std::int32_t cot_register(double value)
{
    // The value is rounded to a whole number and then clamped, so a COT value above Word's largest
    // value goes out as that largest value instead of wrapping.
    const long long v = round_half_even(value);
    return static_cast<std::int32_t>(
        std::clamp<long long>(v, std::numeric_limits<Word>::min(), std::numeric_limits<Word>::max()));
}

}  // namespace

std::optional<BlockLayout> block_layout(int kind)
{
    switch (kind) {
    case kKindLinearData: return BlockLayout{0, 113};
    case kKindLinearDataAdvanced: return BlockLayout{113, 33};
    case kKindSystemStatus: return BlockLayout{146, 49};
    case kKindParameterData: return BlockLayout{195, 5};
    default: return std::nullopt;
    }
}

long long system_base(std::int32_t reg_base, int system)
{
    // Both operands are widened before the multiply, so a reg_base near the top of the int32 range
    // cannot overflow. For example, reg_base 1000 and system index 2 give 1000 + 420 = 1420.
    return static_cast<long long>(reg_base) + static_cast<long long>(kRegistersPerSystem) * system;
}

std::optional<RegisterBlock> register_block(const SystemRecord& r, int system, int kind, std::int32_t reg_base)
{
    const auto layout = block_layout(kind);
    if (!layout || system < 0 || system >= kSystems)
        return std::nullopt;
    RegisterBlock block;
    // For example, system index 1, the system status kind and reg_base 0 give 210 + 146 = 356.
    block.start = system_base(reg_base, system) + layout->offset;
    auto& v = block.values;
    v.reserve(static_cast<std::size_t>(layout->count));
    // The system number is 1-based, so system index 0 writes 1.
    v.push_back(system + 1);
    switch (kind) {
    case kKindLinearData:
        put_sensors(v, r.omc_rel);
        put_sensors(v, r.ref);
        put_sensors(v, r.temp);
        put_sensors(v, r.oilmist);
        for (double c : r.cot_temp)
            v.push_back(cot_register(c));
        put_sensors(v, r.tdiff);
        put_sensors(v, r.peak_accel);
        break;
    case kKindLinearDataAdvanced:
        put_sensors(v, r.opa);
        put_sensors(v, r.trans);
        break;
    case kKindSystemStatus:
        put_sensors(v, r.sens_status);
        put_sensors(v, r.sens_error);
        put_sensors(v, r.eva_error);
        break;
    // The system number plus these four values make the five registers that block_layout gives
    // this kind.
    case kKindParameterData: v.insert(v.end(), {r.td_ssens, r.td_nsens, r.td_alarmlevel, r.td_palarmlevel}); break;
    }
    return block;
}

}  // namespace tqv
