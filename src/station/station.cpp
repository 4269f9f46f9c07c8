/*
 * Constructs the station; its logs share the state, configuration and clock.
 */
#include "station/station.h"

namespace tqv {

Station::Station(std::string ini_path, const Clock& c)
    : ini(std::move(ini_path)), clock(c), logs(state, ini, c), events(state, ini, c)
{
}

}  // namespace tqv
