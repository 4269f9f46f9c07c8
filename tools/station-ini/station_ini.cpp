/*
 * Writes a prepared station's configuration through IniFile at DIR plus the fixed INI name. The
 * global keys come first, then the keys of each system, then the Modbus block when one is set.
 * Optional values are written only when given.
 */
#include "station_ini.h"

#include "base/ini_file.h"
#include "base/ini_keys.h"
#include "base/product.h"
#include "base/text_format.h"

namespace tqv::station_ini {

std::string ini_path(const std::string& dir)
{
    return dir + "/" + kIniFileName;
}

bool write_station_ini(const Settings& s)
{
    IniFile ini(ini_path(s.dir));
    bool ok = true;
    // Every write goes through put, which ANDs its result into ok, so one failed key makes the
    // call return false while the remaining keys are still attempted.
    auto put = [&](std::string_view key, const std::string& value) { ok &= ini.write(key, value); };
    auto put_number = [&](std::string_view key, long long value) { put(key, number_text(value)); };

    if (s.period_ms > 0)
        put_number(key::kUpdPeriode, s.period_ms);
    put_number(key::kMaxTqvsys, static_cast<long long>(s.systems.size()));
    if (s.autostart)
        put(key::kAutostart, "1");
    put_number(key::kLogMode, 1);
    put_number(key::kEventfileEna, 1);
    put(key::kEvtpath, s.dir + "/events/");
    put(key::kPortdir, s.dir + "/ports");
    if (!s.password.empty())
        put(key::kPasswd, s.password);
    for (std::size_t i = 0; i < s.systems.size(); ++i) {
        // Systems are numbered from 1, so index 0 gets comport 1 and its keys are built by
        // system_key with 1.
        const int n = static_cast<int>(i) + 1;
        const SystemSettings& sys = s.systems[i];
        put_number(system_key(key::kComport, n), n);
        // An empty location becomes System n, so the second system without one gets System 2.
        put(system_key(key::kLocation, n), sys.location.empty() ? "System " + std::to_string(n) : sys.location);
        put(system_key(key::kLogpath, n), s.dir + "/logs/");
        if (!sys.relay1.empty())
            put(system_key(key::kTextAlmrel1, n), sys.relay1);
        if (!sys.relay2.empty())
            put(system_key(key::kTextAlmrel2, n), sys.relay2);
    }
    if (s.modbus) {
        const ModbusSettings& m = *s.modbus;
        put(key::kIPAdr, "127.0.0.1");
        put(key::kIPPort, std::to_string(m.port));
        put_number(key::kREGBase, 0);
        // Zero registers and a refresh of -1 mean not written, but a refresh of 0 is written.
        if (m.registers > 0)
            put_number(key::kREGNumber, m.registers);
        put_number(key::kIPAutoC, 1);
        for (std::string_view kind : {key::kIPenaTRS, key::kIPpolar, key::kIPsysstat, key::kIPparameter})
            put_number(kind, 1);
        if (m.register_view)
            put_number(key::kREGView, 1);
        if (m.refresh >= 0)
            put_number(key::kIPRefresh, m.refresh);
    }
    return ok;
}

}  // namespace tqv::station_ini
