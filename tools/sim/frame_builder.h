// Builds evaluator frames as the evaluator puts them on the line:
// ":" + two hex digits of address + payload + two check characters + CR LF.
// Sensor frames carry 7, 9, 11 or 12 four-digit hex fields; the parameter
// frame carries identity texts, the sensor count and eighteen parameter words.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tqv::sim {

// One sensor's values as its frame carries them. Unsigned fields must fit
// their bit width (12, 13 or 14 bits); signed fields are 16-bit two's
// complement on the line.
struct SensorValues {
    int opa = 0;          // 12 bits, tenths
    int omc_rel = 0;      // 12 bits
    int ref = 0;          // 12 bits, tenths
    int temp = 0;         // signed, degrees
    int oilmist = 0;      // 12 bits, tenths of mg/l
    int trans = 0;        // 12 bits, tenths
    int sens_status = 0;  // 14 bits; sensor 1 also carries the relay bits
    int sens_error = 0;   // 13 bits
    int eva_error = 0;    // 12 bits; sensor 1 carries the evaluator faults
    int cot_temp = 0;     // signed, tenths of a degree
    int tdiff = 0;        // signed, tenths of a degree
    int peak_accel = 0;   // signed, tenths of g

    bool operator==(const SensorValues&) const = default;
};

inline constexpr int kParameterWords = 18;
inline constexpr int kParameterAddress = 0x81;
inline constexpr int kTextAddress = 0x80;

// The parameter block, in frame order. Texts are cut or padded with blanks
// to their fixed widths when the frame is built.
struct ParameterSet {
    std::string idcode = "05K01";               // 5 characters
    std::string eva_ver = "V3.16 SIM";          // 13 characters
    std::string reserved = "0000000000000000";  // 16 characters the station skips
    std::string eva_snr = "SIM00001";           // 8 characters
    int eva_nrsens = 8;                         // two hex digits
    // almlevel, prealarmlevel, talmlevel, talmplevel, trsdirty, trshyst,
    // opalimit, malarmlevel2, alm2sensor, td_ssens, td_nsens, td_ena,
    // td_alarmlevel, td_palarmlevel, td_almena, td_talminh, talmlevel2,
    // talmplevel2
    std::array<int, kParameterWords> words{};

    int almlevel() const { return words[0]; }
    int prealarmlevel() const { return words[1]; }
    int talmlevel() const { return words[2]; }
    int talmplevel() const { return words[3]; }
    int td_ssens() const { return words[9]; }
    int td_nsens() const { return words[10]; }
    int td_alarmlevel() const { return words[12]; }
    int td_palarmlevel() const { return words[13]; }
};

// A plausible parameter block for an evaluator with this many sensors.
ParameterSet default_parameters(int sensors);

// Sensor frames come with 7, 9, 11 or 12 fields.
bool valid_field_count(int fields);
// Length of a sensor frame with this many fields, CR LF included
// (7 -> 35, 9 -> 43, 11 -> 51, 12 -> 55).
int sensor_frame_length(int fields);
inline constexpr int kParameterFrameLength = 123;

// Four upper-case hex digits of the low 16 bits (negative values as two's
// complement), and two digits of the low 8 bits.
std::string hex4(int value);
std::string hex2(int value);

// Two hex digits closing a frame: the two's complement of the byte sum of
// everything between ":" and the check characters.
std::string check_chars(std::string_view between_colon_and_check);

// Closes a frame body (":" + address + payload) with check characters and CR LF.
std::string close_frame(std::string_view body);

// Sensor frame for sensor index 0..15 with the first `fields` fields.
// Throws std::invalid_argument for a bad address or field count.
std::string sensor_frame(int address, const SensorValues& v, int fields);

// The full 123-character parameter frame (address 0x81).
std::string parameter_frame(const ParameterSet& p);

// A text frame (address 0x80) with comma-separated parts.
std::string text_frame(std::string_view text);

}  // namespace tqv::sim
