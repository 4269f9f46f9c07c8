// The baud rate of a serial line, read from the system's settings text
// ("57600,n,8,1"). Only the rates a Linux line can be set to by name are
// accepted; anything else fails the opening of the port instead of running
// the line at a rate nobody chose.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tqv {

inline constexpr std::array<std::uint32_t, 30> kStandardBaudRates{
    50,     75,     110,     134,     150,     200,     300,     600,     1200,    1800,
    2400,   4800,   9600,    19200,   38400,   57600,   115200,  230400,  460800,  500000,
    576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

struct BaudReading {
    std::optional<std::uint32_t> rate;  // absent when the text names no standard rate
    std::string note;                   // for the debug trace: why it failed, or how a loose text was read
};

// The field before the first comma is read as every number of the
// configuration is read: leading blanks skipped, the longest leading number,
// to the nearest integer. So "57600abc" reads as 57600 (with a note), while
// "abc" reads as no number and "12345" is no standard rate.
BaudReading read_baud_rate(std::string_view settings);

}  // namespace tqv
