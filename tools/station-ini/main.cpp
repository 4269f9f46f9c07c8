// tqv-station-ini: writes the configuration file of a prepared station (the
// demo and the soak run use it).
#include <cstdio>
#include <string>
#include <vector>

#include "station_ini.h"
#include "station_ini_options.h"

int main(int argc, char** argv)
{
    using namespace tqv::station_ini;
    const OptionsParse parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tqv-station-ini: %s\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    if (!write_station_ini(parsed.settings)) {
        std::fprintf(stderr, "tqv-station-ini: cannot write %s\n", ini_path(parsed.settings.dir).c_str());
        return 1;
    }
    return 0;
}
