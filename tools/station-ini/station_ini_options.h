// The command line of tqv-station-ini.
#pragma once

#include <string>
#include <vector>

#include "station_ini.h"

namespace tqv::station_ini {

struct OptionsParse {
    Settings settings;
    bool help = false;
    std::string error;  // empty when the command line is usable
};

// `args` without the program name.
OptionsParse parse_options(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace tqv::station_ini
