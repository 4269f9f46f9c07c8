// What the live display shows of a system record, without any widget: the
// eight gauge value kinds with their positions, value-box texts and bar
// colours, the LED matrix decisions, the sensor colours, and the six chart
// values of each sensor. The windows only carry these results to controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/station_state.h"

namespace tqv {

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One colour per sensor index, used by the chart channels, the chart legend
// and the sensor selection window.
inline constexpr std::array<Rgb, kSensors> kSensorColour = {{
    {0, 0, 255},
    {0, 255, 0},
    {255, 0, 0},
    {255, 255, 0},
    {255, 128, 64},
    {128, 128, 0},
    {128, 0, 128},
    {255, 0, 255},
    {128, 64, 64},
    {0, 0, 0},
    {0, 255, 255},
    {0, 128, 255},
    {128, 0, 0},
    {0, 128, 0},
    {64, 128, 128},
    {0, 64, 128},
}};

// ---- Gauge value kinds, k = 1..8 as the option buttons count them ----

inline constexpr int kValueKinds = 8;

struct ValueKind {
    const char* caption;  // caption of the option button
    Rgb bar;              // bar colour of the gauges
};

inline constexpr std::array<ValueKind, kValueKinds> kValueKindTable = {{
    {"Opacity", {0, 128, 0}},
    {"OMC rel. to Almlevel", {0, 192, 0}},
    {"Reference", {0, 192, 192}},
    {"Temperature", {255, 128, 0}},
    {"Oilmist mg/l", {0, 255, 0}},
    {"Transmission", {0, 128, 128}},
    {"Temperature 1/10 deg.", {255, 0, 0}},
    {"Peak acceleration 1/10 g", {0, 0, 0}},
}};

// The kind k (1..8); an index outside throws std::out_of_range.
const ValueKind& value_kind(int k);

// Where gauge i stands for kind k (tenths are divided by ten).
double gauge_position(const SystemRecord& r, int k, int i);

// The value box text of sensor i for kind k. "Reference" and "Transmission"
// show the undivided tenths although their gauges show the divided value;
// kinds 7 and 8 are formatted with the masks "###0.0" and "###0", whose
// decimal separator is `decimal_point` (the machine's locale).
std::string gauge_text(const SystemRecord& r, int k, int i, char decimal_point = '.');

// ---- LED matrix ----

// Rows of the matrix per sensor: "R" ready, inhibit; "O" oil-mist pre, main;
// "T" temperature pre, main.
enum SensorLed { LedReady, LedInhibit, LedOilPre, LedOilMain, LedTempPre, LedTempMain, kSensorLeds };

enum class LedChange : std::uint8_t { Off, On, Keep };

// What the status word asks of each LED. A pre-alarm LED keeps its state
// while only the main alarm of its group is set: lit when the pre-alarm came
// first, dark when the main alarm rose alone.
std::array<LedChange, kSensorLeds> sensor_led_changes(Word status);

constexpr bool apply_led_change(LedChange change, bool current)
{
    return change == LedChange::Keep ? current : change == LedChange::On;
}

// The first n characters of a location text. Texts are UTF-8, so a
// character that takes several bytes is kept whole.
std::string first_characters(std::string_view text, std::size_t n);

// ---- Chart channels: six values per sensor, channel 6i + v ----

inline constexpr int kChartValues = 6;
inline constexpr int kChartChannels = kSensors * kChartValues;

struct ChartValue {
    const char* caption;  // check box caption ("Opacity" for v = 0 without the extended frame)
    int line_style;       // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    int line_width;
};

inline constexpr std::array<ChartValue, kChartValues> kChartValueTable = {{
    {"Opacity", 0, 2},
    {"OMC rel. to Almlevel", 1, 1},
    {"Reference", 2, 1},
    {"Temperature", 3, 1},
    {"Oilmist mg/l", 4, 1},
    {"Transmission", 0, 1},
}};

inline constexpr const char* kPeakAccelCaption = "Peak accel. 1/10 g";

// Caption of the first check box: the peak acceleration while the system's
// frames carry it.
const char* first_chart_caption(bool ext_frame);

// The sample of value v of sensor i; v = 0 is the peak acceleration instead
// of the opacity while the system's frames carry it.
double chart_sample(const SystemRecord& r, bool ext_frame, int i, int v);

// "Value " + the sensor number as a general number + the value digit:
// sensor 1, value 1 gives "Value  11".
std::string chart_channel_title(int i, int v);

}  // namespace tqv
