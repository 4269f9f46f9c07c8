/*
 * Computes the per-kind difference between two UART error readings and turns each nonzero
 * difference into one trace line, in a fixed order.
 */
#include "link/line_errors.h"

namespace tqv {

// Each field is a uint32_t, so brk going from 0xFFFFFFFE to 1 gives 3.
LineErrorCounts counted_between(const LineErrorCounts& before, const LineErrorCounts& now)
{
    // Unsigned subtraction: right across the wrap of a counter.
    return {now.brk - before.brk, now.frame - before.frame, now.overrun - before.overrun,
            now.buf_overrun - before.buf_overrun, now.parity - before.parity};
}

std::vector<std::string> line_error_lines(const LineErrorCounts& before, const LineErrorCounts& now, int system_number)
{
    const LineErrorCounts d = counted_between(before, now);
    const struct {
        std::uint32_t count;
        const char* text;
    } kinds[] = {
        {d.brk, "Break empfangen"},    {d.frame, "Frame-Fehler"},
        {d.overrun, " berlauffehler"}, {d.buf_overrun, "Empfangspuffer berlauf"},
        {d.parity, "Parit tsfehler"},
    };
    std::vector<std::string> out;
    // Kinds with no new errors give no line, and two equal readings give an empty vector.
    for (const auto& k : kinds)
        if (k.count != 0)
            out.push_back(std::string(k.text) + ": " + std::to_string(k.count) + " (system " +
                          std::to_string(system_number) + ")");
    return out;
}

}  // namespace tqv
