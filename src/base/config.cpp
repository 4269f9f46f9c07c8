#include "base/config.h"

#include <cstdint>
#include <limits>

#include "base/text_format.h"

namespace tqv {
namespace {

Word read_word(const IniFile& ini, std::string_view key)
{
    return static_cast<Word>(setting_number(ini.read(key), std::numeric_limits<Word>::min(),
                                            std::numeric_limits<Word>::max()));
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

std::string system_key(std::string_view prefix, int system_number)
{
    return std::string(prefix) + std::to_string(system_number);
}

std::string sensor_location_key(int system_number, int sensor_index)
{
    return "Sensor_location" + std::to_string(system_number) + "_" + std::to_string(sensor_index);
}

void config_load(IniFile& in, StationState& st)
{
    st.upd_periode = read_word(in, "upd_periode");
    st.max_tqvsys = static_cast<Word>(setting_number(in.read("max_tqvsys"), 0, kSystems));

    st.password = in.read("passwd");

    // On exactly when the number read is 1: "1.0" is on, "2" is not.
    st.autostart = to_flag(round_half_even(leading_number(in.read("autostart"))) == 1);

    const int n_sys = st.configured();
    for (int n = 1; n <= n_sys; ++n) {
        SystemRecord& r = st.system(n - 1);
        st.comport.at(n - 1) = read_word(in, system_key("comport ", n));
        r.location = in.read(system_key("location ", n));
        r.logpath = in.read(system_key("logpath ", n));
        r.text_almrel1 = in.read(system_key("text_almrel1 ", n));
        r.text_almrel2 = in.read(system_key("text_almrel2 ", n));
        if (r.text_almrel1.empty())
            r.text_almrel1 = kDefaultAlarmRelay1;
        if (r.text_almrel2.empty())
            r.text_almrel2 = kDefaultAlarmRelay2;
    }
    for (int n = 1; n <= n_sys; ++n) {
        std::string baud = in.read(system_key("baudrate", n));
        if (baud.empty()) {
            baud = kDefaultBaudRate;
            in.write(system_key("baudrate", n), baud);
        }
        st.baudrate.at(n - 1) = baud;
        st.comsettings.at(n - 1) = baud + ",n,8,1";
    }

    st.log_mode = read_word(in, "log_mode");
    st.eventfile_ena = read_word(in, "eventfile_ena");
    st.eventfile_ena_set = st.eventfile_ena;
    st.evtpath = in.read("evtpath");

    for (int n = 1; n <= n_sys; ++n) {
        for (int s = 0; s < kSensors; ++s)
            st.sensor_location.at(n - 1).at(s) = in.read(sensor_location_key(n, s));
        st.tab_position.at(n - 1) = read_word(in, system_key("TAB_position", n));
    }

    st.ip_adr = in.read("IPAdr");
    st.ip_port = static_cast<std::uint16_t>(setting_number(in.read("IPport"), 0, 65535));
    st.ip_send = read_word(in, "IPsend");
    st.reg_base = read_long(in, "REGBase");
    st.reg_number = read_word(in, "REGNumber");
    st.ip_autoc = read_byte(in, "IPAutoC");
    st.ip_ena_trs = read_byte(in, "IPenaTRS");
    st.ip_polar = read_word(in, "IPpolar");
    st.ip_sysstat = read_word(in, "IPsysstat");
    st.ip_parameter = read_word(in, "IPparameter");
    st.sendbase = read_long(in, "Sendbase");
    st.reg_view = read_byte(in, "REGView");
    st.ip_refresh = read_byte(in, "IPRefresh");
}

void var_save(const StationState& st, IniFile& ini)
{
    ini.write("upd_periode", number_text(st.upd_periode));
    ini.write("max_tqvsys", number_text(st.max_tqvsys));
    ini.write("eventfile_ena", number_text(st.eventfile_ena_set));
    ini.write("evtpath", st.evtpath);
    ini.write("autostart", is_true(st.autostart) ? "1" : "0");
    for (int n = 1; n <= st.configured(); ++n) {
        const SystemRecord& r = st.system(n - 1);
        ini.write(system_key("comport ", n), number_text(st.comport.at(n - 1)));
        ini.write(system_key("baudrate", n), st.baudrate.at(n - 1));
        ini.write(system_key("location ", n), r.location);
        ini.write(system_key("logpath ", n), r.logpath);
        ini.write(system_key("text_almrel1 ", n), r.text_almrel1);
        ini.write(system_key("text_almrel2 ", n), r.text_almrel2);
    }
}

}  // namespace tqv
