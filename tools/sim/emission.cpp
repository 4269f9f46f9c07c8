/*
 * Gives each emission kind its log name, tells frames apart from stray bytes, and sorts a
 * well-formed frame into sensor, parameter or text by the two hex digits after its colon. It also
 * gives the time a run of bytes occupies on a serial line.
 */
#include "emission.h"

namespace tqv::sim {

const char* kind_name(EmissionKind kind) {
    switch (kind) {
        case EmissionKind::parameter: return "parameter";
        case EmissionKind::sensor: return "sensor";
        case EmissionKind::text: return "text";
        case EmissionKind::broken: return "broken";
        case EmissionKind::stray: return "stray";
    }
    // Reached only for a value outside the listed kinds.
    return "?";
}

bool is_frame(EmissionKind kind) {
    return kind != EmissionKind::stray;
}

EmissionKind classify_frame(std::string_view frame) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // A frame too short to hold an address, or one without the leading colon, counts as broken.
    if (frame.size() < 3 || frame[0] != ':') return EmissionKind::broken;
    const int hi = digit(frame[1]);
    const int lo = digit(frame[2]);
    if (hi < 0 || lo < 0) return EmissionKind::broken;
    // For example, ":81…" gives 8*16+1 = 129 = kParameterAddress, so parameter; ":0A…" gives 10,
    // so sensor.
    const int address = hi * 16 + lo;
    if (address <= 15) return EmissionKind::sensor;
    if (address == kParameterAddress) return EmissionKind::parameter;
    return EmissionKind::text;
}

double line_seconds(std::size_t bytes, int baud) {
    // For example, a 35-byte sensor frame at 9600 baud takes 350/9600 ≈ 0.036 s; a baud rate of
    // zero or below gives 0.
    return baud > 0 ? static_cast<double>(bytes) * 10.0 / baud : 0.0;
}

}  // namespace tqv::sim
