/*
 * Reads each setting as text through the IniFile and narrows numbers with setting_number, giving
 * it the target type's own limits before the cast. config_load goes in a fixed order: general
 * settings, then per configured system the port and texts, then the baud rates, then logging,
 * sensor names, tab positions and network settings. var_save writes back only the general settings
 * and the per-system port, baud rate and texts.
 */
#include "base/config.h"

#include <cstdint>
#include <limits>

#include "base/text_format.h"

namespace tqv {
namespace {

Word read_word(const IniFile& ini, std::string_view key)
{
    return static_cast<Word>(
        setting_number(ini.read(key), std::numeric_limits<Word>::min(), std::numeric_limits<Word>::max()));
}

std::uint8_t read_byte(const IniFile& ini, std::string_view key)
{
    return static_cast<std::uint8_t>(setting_number(ini.read(key), 0, 255));
}

std::int32_t read_long(const IniFile& ini, std::string_view key)
{
    return static_cast<std::int32_t>(setting_number(ini.read(key), std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void config_load(IniFile& in, StationState& st)
{
    st.upd_periode = read_word(in, key::kUpdPeriode);
    // The bound here is kSystems rather than the range of Word.
    st.max_tqvsys = static_cast<Word>(setting_number(in.read(key::kMaxTqvsys), 0, kSystems));

    st.password = in.read(key::kPasswd);

    // On exactly when the number read is 1: "1.0" is on, "2" is not.
    st.autostart = to_flag(round_half_even(leading_number(in.read(key::kAutostart))) == 1);

    // Keys use the 1-based system number n while the arrays use n - 1; .at throws if a system
    // number ever exceeds an array's size.
    const int n_sys = st.configured();
    for (int n = 1; n <= n_sys; ++n) {
        SystemRecord& r = st.system(n - 1);
        st.comport.at(n - 1) = read_word(in, system_key(key::kComport, n));
        r.location = in.read(system_key(key::kLocation, n));
        r.logpath = in.read(system_key(key::kLogpath, n));
        r.text_almrel1 = in.read(system_key(key::kTextAlmrel1, n));
        r.text_almrel2 = in.read(system_key(key::kTextAlmrel2, n));
        // IniFile::read trims blanks, so a label of only blanks also comes back empty and gets the
        // default text.
        if (r.text_almrel1.empty())
            r.text_almrel1 = kDefaultAlarmRelay1;
        if (r.text_almrel2.empty())
            r.text_almrel2 = kDefaultAlarmRelay2;
    }
    for (int n = 1; n <= n_sys; ++n) {
        std::string baud = in.read(system_key(key::kBaudrate, n));
        // Loading can change the file: a missing or empty baud rate is written back as the
        // default, and the port settings always get the ",n,8,1" suffix, e.g. "57600,n,8,1".
        if (baud.empty()) {
            baud = kDefaultBaudRate;
            in.write(system_key(key::kBaudrate, n), baud);
        }
        st.baudrate.at(n - 1) = baud;
        st.comsettings.at(n - 1) = baud + ",n,8,1";
    }

    st.log_mode = read_word(in, key::kLogMode);
    st.eventfile_ena = read_word(in, key::kEventfileEna);
    // The edited copy starts equal to the loaded value; var_save writes this copy, not
    // eventfile_ena.
    st.eventfile_ena_set = st.eventfile_ena;
    st.evtpath = in.read(key::kEvtpath);

    for (int n = 1; n <= n_sys; ++n) {
        for (int s = 0; s < kSensors; ++s)
            st.sensor_location.at(n - 1).at(s) = in.read(sensor_location_key(n, s));
        st.tab_position.at(n - 1) = read_word(in, system_key(key::kTabPosition, n));
    }

    st.ip_adr = in.read(key::kIPAdr);
    // Bounded to 0..65535 so the cast to uint16_t cannot wrap.
    st.ip_port = static_cast<std::uint16_t>(setting_number(in.read(key::kIPPort), 0, 65535));
    st.ip_send = read_word(in, key::kIPsend);
    st.reg_base = read_long(in, key::kREGBase);
    st.reg_number = read_word(in, key::kREGNumber);
    st.ip_autoc = read_byte(in, key::kIPAutoC);
    st.ip_ena_trs = read_byte(in, key::kIPenaTRS);
    st.ip_polar = read_word(in, key::kIPpolar);
    st.ip_sysstat = read_word(in, key::kIPsysstat);
    st.ip_parameter = read_word(in, key::kIPparameter);
    st.sendbase = read_long(in, key::kSendbase);
    st.reg_view = read_byte(in, key::kREGView);
    st.ip_refresh = read_byte(in, key::kIPRefresh);
}

void var_save(const StationState& st, IniFile& ini)
{
    ini.write(key::kUpdPeriode, number_text(st.upd_periode));
    ini.write(key::kMaxTqvsys, number_text(st.max_tqvsys));
    ini.write(key::kEventfileEna, number_text(st.eventfile_ena_set));
    ini.write(key::kEvtpath, st.evtpath);
    // Written as "1" or "0", which config_load reads back as on and off.
    ini.write(key::kAutostart, is_true(st.autostart) ? "1" : "0");
    // Only systems 1..configured() are written; keys of higher systems stay in the file unchanged,
    // as write only replaces or adds keys.
    for (int n = 1; n <= st.configured(); ++n) {
        const SystemRecord& r = st.system(n - 1);
        ini.write(system_key(key::kComport, n), number_text(st.comport.at(n - 1)));
        ini.write(system_key(key::kBaudrate, n), st.baudrate.at(n - 1));
        ini.write(system_key(key::kLocation, n), r.location);
        ini.write(system_key(key::kLogpath, n), r.logpath);
        ini.write(system_key(key::kTextAlmrel1, n), r.text_almrel1);
        ini.write(system_key(key::kTextAlmrel2, n), r.text_almrel2);
    }
}

}  // namespace tqv
