// The controls of one set of sixteen sensor gauges: bars, value boxes, the
// LED matrix and the value options. The gauge page of a system tab and the
// extended view each hold one set and share the refresh below.
#pragma once

#include <array>

#include "base/station_state.h"
#include "display/display_values.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace tqv {

class Led;
class LinearGauge;

struct GaugeControls {
    std::array<LinearGauge*, kSensors> gauges{};
    std::array<QLineEdit*, kSensors> boxes{};
    std::array<std::array<Led*, kSensors>, kSensorLeds> leds{};
    std::array<QRadioButton*, kValueKinds> value_options{};  // kind k at [k - 1]
    std::array<QRadioButton*, 3> scale_options{};            // m = 1..3 at [m - 1]

    LinearGauge* gauge(int i) const { return gauges.at(static_cast<std::size_t>(i)); }
    QLineEdit* box(int i) const { return boxes.at(static_cast<std::size_t>(i)); }
    Led* led(SensorLed row, int i) const { return leds.at(row).at(static_cast<std::size_t>(i)); }
    // The selected value kind, 0 when no option is selected.
    int selected_kind() const;
};

// ---- Building (the names carry the control array index) ----

// The scale selection "   0.....150" (0..150, 7 major and 4 minor ticks):
// every gauge is built with it and the scale frame starts on it, so a
// system's gauges agree with its scale buttons before any set-up ran.
inline constexpr int kDesignGaugeScale = 3;

// Bar gauge (on the design scale), read-only value box and the six LEDs of
// sensor control `index`.
LinearGauge* make_gauge(QWidget* parent, int index);
QLineEdit* make_value_box(QWidget* parent, int index);
Led* make_sensor_led(SensorLed row, QWidget* parent, int index);
// The frames "Gauges displayed values" (options base + 1 .. base + 8, design
// captions "Value 1".."Value 8", option 2 selected, in columns of `rows`)
// and "Gauges scale" (options base + 1 .. base + 3, the design scale selected).
QGroupBox* make_value_frame(QWidget* parent, int option_base, GaugeControls& out, int rows = kValueKinds);
QGroupBox* make_scale_frame(QWidget* parent, int option_base, GaugeControls& out);

// ---- Operations ----

// The decimal separator of the machine's locale, used by the format masks.
char locale_decimal_point();

// Bar colour, position and value text of the selected kind for all sixteen
// gauges, then the LED matrix from the status words.
void refresh_gauges(const GaugeControls& c, const SystemRecord& r);
// m = 1..3: scale 0..10, 0..50 or 0..150 on all sixteen gauges.
void set_gauge_scale(const GaugeControls& c, int m);
// Captions of the eight value kinds on the value options.
void set_value_captions(const GaugeControls& c);
// White background, silver scale and a disabled value box for the sensors
// from `first_missing` to 16 (none when it is 16 or more).
void grey_gauges(const GaugeControls& c, int first_missing);

}  // namespace tqv
