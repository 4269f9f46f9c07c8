// Page 1 of a system tab: sixteen bar gauges with their value boxes, the LED
// matrix of the sensor states, and the option frames choosing the value and
// the scale the gauges show.
#pragma once

#include <QWidget>

#include "display/qt/gauge_controls.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace tqv {

class Led;
class LinearGauge;

class GaugePage : public QWidget {
    Q_OBJECT
public:
    GaugePage(int system_index, QWidget* parent = nullptr);

    const GaugeControls& controls() const { return controls_; }
    LinearGauge* gauge(int i) const { return controls_.gauge(i); }
    QLineEdit* value_box(int i) const { return controls_.box(i); }
    Led* led(SensorLed row, int i) const { return controls_.led(row, i); }
    // k = 1..8, m = 1..3 as on the screen.
    QRadioButton* value_option(int k) const { return controls_.value_options.at(static_cast<std::size_t>(k - 1)); }
    QRadioButton* scale_option(int m) const { return controls_.scale_options.at(static_cast<std::size_t>(m - 1)); }
    QGroupBox* value_frame() const { return value_frame_; }
    QGroupBox* scale_frame() const { return scale_frame_; }

    // The gauge scale buttons: m = 1..3 sets 0..10, 0..50 or 0..150.
    void OptionScaleGauge_Click(int m);

private:
    GaugeControls controls_;
    QGroupBox* value_frame_;
    QGroupBox* scale_frame_;
};

}  // namespace tqv
