// Measurement log files written the way the station writes them, for the
// tests that read logs back: stamped lines ending in CR LF, sensor frames
// with a chosen temperature and OMC value.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace tqv::test {

// "#mm-dd-yyyy hh:mm:ss text" CR LF; `second` counts from the day's midnight.
inline std::string stamped(int year, int month, int day, int second, std::string_view text)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "#%02d-%02d-%04d %02d:%02d:%02d ", month, day, year, second / 3600,
                  second / 60 % 60, second % 60);
    return stamp + std::string(text) + "\r\n";
}

// A sensor frame of eleven fields: opacity 10.0, the OMC value, reference
// 50.0, the temperature, oil mist 3.0, transmission 90.0.
inline std::string sensor_frame(int address, int temperature, int omc = 40)
{
    const int fields[11] = {100, omc, 500, temperature & 0xFFFF, 30, 900, 0, 0, 0, 0, 0};
    char b[8];
    std::snprintf(b, sizeof b, ":%02X", address);
    std::string f = b;
    for (int v : fields) {
        std::snprintf(b, sizeof b, "%04X", v);
        f += b;
    }
    return f + "3C";
}

inline std::string header_line(std::string_view location)
{
    return ":89 TQV Logger 3.16 " + std::string(location);
}

inline void write_file(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

}  // namespace tqv::test
