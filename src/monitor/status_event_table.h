// The status-event table: every condition the status evaluation watches, with
// the status bit it reads, and the code and texts of the events it reports.
// The evaluation walks these rows; the status box takes its texts from them.
// Each event has two wordings: the logs' (with "!") and the status box's (no
// "!", partly other capitals).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tqv {

// The word of the system record a condition reads.
enum class EventWord {
    SensorStatus,    // sens_status of each sensor
    SensorError,     // sens_error of each sensor: faults
    EvaluatorError,  // eva_error of sensor 1: evaluator faults
    Relays,          // the low byte of sensor 1's sens_status
};

// Events of sensor words name the sensor ("Sensor 3 ..."); evaluator and
// relay events name only the system.
constexpr bool names_sensor(EventWord word)
{
    return word == EventWord::SensorStatus || word == EventWord::SensorError;
}

struct EventWording {
    int code = 0;  // 0: no event (a fault clears without a word)
    // The measurement log's text: for a sensor event the suffix after
    // "Sensor n", otherwise the whole text. The event log writes
    // ";TQV s Sensor n<suffix>" or ";TQV s <text>".
    std::string_view log;
    // The status box's text, after "TQV s" or "TQV s Sensor n".
    std::string_view box;
};

struct StatusCondition {
    EventWord word;
    int mask;     // the bit of the word
    int held_by;  // a pre-alarm: its OFF waits while this main-alarm bit is set (0: none)
    bool synced;  // alarm and relay lines are forced to the disk
    EventWording on;
    EventWording off;
};

// In the order the evaluation walks them: per sensor its status conditions,
// then its faults (bit 7 before bit 6); then the evaluator faults; then the
// relays. Codes 1, 2 and 34 are not assigned. Status bits 2 to 7, 14 and 15,
// error bits 11 and 13 to 15 and the other evaluator error bits raise nothing.
inline constexpr StatusCondition kStatusConditions[] = {
    // clang-format off
    {EventWord::SensorStatus, 0x0001, 0, false,
     {9, " Ready !", " Ready"}, {10, " ERROR !", " ERROR"}},
    {EventWord::SensorStatus, 0x0002, 0, false,
     {35, " Alarm inhibited !", " ALARM INHIBITED"}, {36, " Alarm enabled !", " ALARM ACTIVE"}},
    {EventWord::SensorStatus, 0x0200, 0x0100, true,
     {11, " Oilmist Prealarm ON !", " Oilmist Prealarm ON"}, {12, " Oilmist Prealarm OFF !", " Oilmist Prealarm OFF"}},
    {EventWord::SensorStatus, 0x0100, 0, true,
     {13, " Oilmist Mainalarm ON !", " Oilmist Mainalarm ON"}, {14, " Oilmist Mainalarm OFF !", " Oilmist Mainalarm OFF"}},
    {EventWord::SensorStatus, 0x0800, 0x0400, true,
     {15, " Temperature Prealarm ON !", " Temperature Prealarm ON"},
     {16, " Temperature Prealarm OFF !", " Temperature Prealarm OFF"}},
    {EventWord::SensorStatus, 0x0400, 0, true,
     {17, " Temperature Mainalarm ON !", " Temperature Mainalarm ON"},
     {18, " Temperature Mainalarm OFF !", " Temperature Mainalarm OFF"}},
    {EventWord::SensorStatus, 0x2000, 0x1000, true,
     {38, " Temp. diff. Prealarm ON !", " Temp. diff. Prealarm ON"},
     {39, " Temp. diff. Prealarm OFF !", " Temp. diff. Prealarm OFF"}},
    {EventWord::SensorStatus, 0x1000, 0, true,
     {40, " Temp. diff. Mainalarm ON !", " Temp. diff. Mainalarm ON"},
     {41, " Temp. diff. Mainalarm OFF !", " Temp. diff. Mainalarm OFF"}},

    {EventWord::SensorError, 0x0001, 0, false, {23, " Error DAC high !", " ERROR DAC HIGH"}, {}},
    {EventWord::SensorError, 0x0002, 0, false, {24, " Error DAC low !", " ERROR DAC LOW"}, {}},
    {EventWord::SensorError, 0x0004, 0, false, {25, " Error DAC calibration !", " ERROR DAC calibration"}, {}},
    {EventWord::SensorError, 0x0008, 0, false, {26, " Error TRS HIGH !", " ERROR TRS HIGH"}, {}},
    {EventWord::SensorError, 0x0010, 0, false, {27, " Error TRS DIRTY !", " ERROR TRS DIRTY"}, {}},
    {EventWord::SensorError, 0x0020, 0, false,
     {28, " Error TRS too high at DAC OFF !", " ERROR TRS too high at DAC OFF"}, {}},
    {EventWord::SensorError, 0x0080, 0, false, {29, " Error TEMPERATURE HIGH !", " ERROR TEMPERATURE HIGH"}, {}},
    {EventWord::SensorError, 0x0040, 0, false, {30, " Error TEMPERATURE LOW !", " ERROR TEMPERATURE LOW"}, {}},
    {EventWord::SensorError, 0x0100, 0, false,
     {31, " Error CPU TEMPERATURE HIGH !", " ERROR CPU TEMPERATURE HIGH"}, {}},
    {EventWord::SensorError, 0x0200, 0, false,
     {32, " Error CPU TEMPERATURE LOW !", " ERROR CPU TEMPERATURE LOW"}, {}},
    {EventWord::SensorError, 0x0400, 0, false, {33, " POWERUP BUSY !", " POWERUP BUSY"}, {}},
    {EventWord::SensorError, 0x1000, 0, false, {37, " UNREQUESTED sensor type !", " UNREQUESTED sensor type"}, {}},

    {EventWord::EvaluatorError, 0x0001, 0, false,
     {19, "EvaError no sensor detected !", " EvaError no sensor detected"}, {}},
    {EventWord::EvaluatorError, 0x0002, 0, false, {20, "EvaError clock !", " EvaError clock"}, {}},
    {EventWord::EvaluatorError, 0x0004, 0, false, {21, "EvaError LOG EEPROM !", " EvaError LOG EEPROM"}, {}},
    {EventWord::EvaluatorError, 0x0100, 0, false, {22, "EvaError CPU EEPROM !", " EvaError CPU EEPROM"}, {}},

    {EventWord::Relays, 0x20, 0, true,
     {3, "Ready Relay ON !", " Ready Relay ON"}, {4, "Ready Relay OFF !", " Ready Relay OFF"}},
    {EventWord::Relays, 0x80, 0, true,
     {5, "Alarm Relay 1 ON !", " Alarm Relay 1 ON"}, {6, "Alarm Relay 1 OFF !", " Alarm Relay 1 OFF"}},
    {EventWord::Relays, 0x40, 0, true,
     {7, "Alarm Relay 2 ON !", " Alarm Relay 2 ON"}, {8, "Alarm Relay 2 OFF !", " Alarm Relay 2 OFF"}},
    // clang-format on
};

// The rows of one word, in the order the evaluation walks them (the rows of a
// word stand together in the table).
constexpr std::span<const StatusCondition> status_conditions(EventWord word)
{
    std::size_t first = 0;
    while (first < std::size(kStatusConditions) && kStatusConditions[first].word != word)
        ++first;
    std::size_t end = first;
    while (end < std::size(kStatusConditions) && kStatusConditions[end].word == word)
        ++end;
    return std::span<const StatusCondition>(kStatusConditions).subspan(first, end - first);
}

}  // namespace tqv
