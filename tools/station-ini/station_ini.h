// The configuration file of a prepared station. The demo (scripts/run.sh),
// the soak run (scripts/soak.sh) and the fuzz set-up write theirs with this
// one helper, through the station's own INI writer and key names.
//
// Everything lives in one working directory DIR: the configuration file
// DIR/TQV-Zidavi6RUZ.ini, the COM<N> links in DIR/ports, the measurement logs
// in DIR/logs/ and the event log in DIR/events/. System N listens on port N;
// logs roll over every hour; the event log is on.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tqv::station_ini {

struct SystemSettings {
    std::string location;  // empty: "System N"
    std::string relay1;    // text_almrel1; empty: not written (the station's default)
    std::string relay2;    // text_almrel2; likewise
};

// Modbus towards a server on 127.0.0.1, all four block kinds, connecting at
// start.
struct ModbusSettings {
    int port = 0;
    int registers = 0;           // REGNumber; 0: not written
    bool register_view = false;  // REGView 1
    int refresh = -1;            // IPRefresh 0..2; -1: not written
};

struct Settings {
    std::string dir;
    std::vector<SystemSettings> systems;  // systems 1..6 in order
    int period_ms = 0;                    // upd_periode; 0: not written
    bool autostart = false;
    std::string password;  // passwd as given; empty: not written
    std::optional<ModbusSettings> modbus;
};

// DIR/TQV-Zidavi6RUZ.ini
std::string ini_path(const std::string& dir);

// Writes the settings into the configuration file of `settings.dir` (keys of
// an existing file not named here stay). Returns false when a key could not
// be written.
bool write_station_ini(const Settings& settings);

}  // namespace tqv::station_ini
