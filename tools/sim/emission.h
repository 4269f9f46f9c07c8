// What an evaluator puts on its line next: a frame, a deliberately broken
// frame or stray bytes, with the moment it starts on the line. Times are the
// evaluator's own clock in seconds from its start; the program that drives
// the line turns them into real time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame_builder.h"

namespace tqv::sim {

enum class EmissionKind {
    parameter,  // parameter frame (address 0x81)
    sensor,     // sensor frame (address 0..15)
    text,       // text frame (0x80) or a frame of any other address
    broken,     // a frame the station must not take: cut short or with a bad character
    stray,      // bytes outside any frame
};

const char* kind_name(EmissionKind kind);
// True for everything that ends with CR LF and starts with ":".
bool is_frame(EmissionKind kind);

// The kind of a well-formed frame, from its address.
EmissionKind classify_frame(std::string_view frame);

struct Emission {
    double at = 0;  // seconds from the evaluator's start
    EmissionKind kind = EmissionKind::sensor;
    std::string bytes;
    int sensor = -1;        // sensor index of a sensor frame
    SensorValues values{};  // what a sensor frame carries
    std::string step;       // scenario step in force
};

// Seconds the bytes take on a line of this baud rate: ten bit times a byte
// (start bit, eight data bits, stop bit).
double line_seconds(std::size_t bytes, int baud);

class EmissionSource {
public:
    virtual ~EmissionSource() = default;
    // The next emission, or nullopt when the source has ended.
    virtual std::optional<Emission> next() = 0;
};

}  // namespace tqv::sim
