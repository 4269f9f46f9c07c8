// The station's shared state: six system records and the program-wide
// settings. Every part of the station reads and writes these fields directly,
// on the one UI thread. All per-system and per-sensor arrays are std::array and
// are reached with .at() or the accessors below, so an index of system 6+ or
// sensor 16+ throws std::out_of_range instead of touching a neighbour.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tqv {

inline constexpr int kSystems = 6;
inline constexpr int kSensors = 16;

// A 16-bit signed "word" as the evaluator and the configuration use it.
using Word = std::int16_t;

// Flags are 16-bit integers: true is -1, false is 0. Code that compares a flag
// compares with exactly these two values.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;
constexpr Flag to_flag(bool b)
{
    return b ? kTrue : kFalse;
}
constexpr bool is_true(Flag f)
{
    return f == kTrue;
}

template <class T>
using PerSensor = std::array<T, kSensors>;

// The twelve sensor faults, fault-major, in the order the status evaluation
// walks them.
inline constexpr int kSensorFaults = 12;
inline constexpr int kEvaluatorFaults = 4;

struct SystemRecord {
    Word eva_nrsens = 0;
    PerSensor<Word> opa{};
    PerSensor<Word> omc_rel{};
    PerSensor<Word> ref{};
    PerSensor<Word> temp{};
    PerSensor<Word> oilmist{};
    PerSensor<Word> trans{};
    PerSensor<Word> sens_status{};
    PerSensor<Word> sens_error{};
    PerSensor<Word> eva_error{};
    PerSensor<double> cot_temp{};
    PerSensor<Word> tdiff{};
    PerSensor<Word> peak_accel{};
    std::string idcode;
    std::string eva_ver;
    Flag connected = kFalse;

    // The evaluator's parameter set, in frame order.
    Word almlevel = 0;
    Word prealarmlevel = 0;
    Word talmlevel = 0;
    Word talmplevel = 0;
    Word trsdirty = 0;
    Word trshyst = 0;
    Word opalimit = 0;
    Word malarmlevel2 = 0;  // 100 means "OFF"
    Word alm2sensor = 0;
    Word td_ssens = 0;
    Word td_nsens = 0;
    Word td_ena = 0;
    Word td_alarmlevel = 0;
    Word td_palarmlevel = 0;
    Word td_almena = 0;
    Word td_talminh = 0;
    Word talmlevel2 = 0;
    Word talmplevel2 = 0;

    std::string location;
    std::string text_almrel1;
    std::string text_almrel2;

    // Event memory of the status evaluation.
    Flag relay_ready = kFalse;
    Flag relay_alarm1 = kFalse;
    Flag relay_alarm2 = kFalse;
    PerSensor<Flag> ev_ready{};
    PerSensor<Flag> ev_inhibit{};
    PerSensor<Flag> ev_oil_pre{};
    PerSensor<Flag> ev_oil_main{};
    PerSensor<Flag> ev_temp_pre{};
    PerSensor<Flag> ev_temp_main{};
    PerSensor<Flag> ev_tdiff_pre{};
    PerSensor<Flag> ev_tdiff_main{};
    std::array<Flag, kEvaluatorFaults> ev_eva_fault{};
    std::array<PerSensor<Flag>, kSensorFaults> ev_fault{};

    // Measurement log: 0 idle, 1 started but no file yet, 2 file open.
    Word log_state = 0;
    std::string logpath;
    // The open file itself belongs to the measurement log; this mirrors
    // whether one is open (-1 when none).
    int log_fileno = -1;
    std::string eva_snr;
    Flag para_loaded = kFalse;
    Flag para_page_ena = kFalse;
};

struct StationState {
    std::array<SystemRecord, kSystems> systems{};

    Word max_tqvsys = 0;
    Flag autostart = kFalse;
    std::array<Word, kSystems> comport{};
    std::array<std::string, kSystems> baudrate{};
    std::array<std::string, kSystems> comsettings{};
    // Absent until port discovery has run (and after a failed discovery).
    std::optional<std::vector<Word>> port_list;
    Flag logging_on = kFalse;
    std::array<Flag, kSystems> channel_on{};
    Flag chart_upd_on = kFalse;
    std::array<Flag, kSystems> ext_frame{};
    Word upd_periode = 0;
    Word log_mode = 0;
    Word eventfile_ena = 0;
    Word eventfile_ena_set = 0;
    std::string evtpath;
    std::array<std::array<std::string, kSensors>, kSystems> sensor_location{};
    std::array<PerSensor<Word>, kSystems> sensor_sel{};
    std::array<Word, kSystems> tab_position{};
    Word ext_sys = 0;
    Flag msg_capture = kFalse;
    Word scr_width = 0;
    Word scr_height = 0;
    std::string password;  // the stored form of the stop-logging password
    std::string ip_adr;
    std::uint16_t ip_port = 0;
    Word ip_send = 0;
    Word ip_polar = 0;
    Word ip_sysstat = 0;
    Word ip_parameter = 0;
    std::uint8_t ip_autoc = 0;
    std::uint8_t ip_ena_trs = 0;
    std::int32_t reg_base = 0;
    Word reg_number = 0;
    std::int32_t sendbase = 0;
    std::uint8_t reg_view = 0;
    std::uint8_t ip_refresh = 0;

    SystemRecord& system(int s) { return systems.at(static_cast<std::size_t>(s)); }
    const SystemRecord& system(int s) const { return systems.at(static_cast<std::size_t>(s)); }

    // Number of configured systems as a loop bound, never above six.
    int configured() const { return max_tqvsys < 0 ? 0 : (max_tqvsys > kSystems ? kSystems : max_tqvsys); }
};

// Checked per-sensor access for code that takes the index from outside.
template <class T>
T& sensor_at(PerSensor<T>& a, int i)
{
    return a.at(static_cast<std::size_t>(i));
}
template <class T>
const T& sensor_at(const PerSensor<T>& a, int i)
{
    return a.at(static_cast<std::size_t>(i));
}

}  // namespace tqv
