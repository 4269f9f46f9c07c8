// Page 1 of a system tab: sixteen bar gauges with their value boxes, the LED
// matrix of the sensor states, and the option frames choosing the value and
// the scale the gauges show.
#pragma once

#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tqv {

class Led;
class LinearGauge;

class GaugePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSensors = 16;
    static constexpr int kValueKinds = 8;

    enum LedRow { Ready, Inhibit, OilPre, OilMain, TempPre, TempMain, LedRows };

    GaugePage(int system_index, QWidget* parent = nullptr);

    LinearGauge* gauge(int i) const { return gauges_.at(static_cast<std::size_t>(i)); }
    QLineEdit* value_box(int i) const { return boxes_.at(static_cast<std::size_t>(i)); }
    Led* led(LedRow row, int i) const { return leds_.at(row).at(static_cast<std::size_t>(i)); }
    // k = 1..8, m = 1..3 as on the screen.
    QRadioButton* value_option(int k) const { return value_options_.at(static_cast<std::size_t>(k - 1)); }
    QRadioButton* scale_option(int m) const { return scale_options_.at(static_cast<std::size_t>(m - 1)); }
    QGroupBox* value_frame() const { return value_frame_; }
    QGroupBox* scale_frame() const { return scale_frame_; }

private:
    std::array<LinearGauge*, kSensors> gauges_{};
    std::array<QLineEdit*, kSensors> boxes_{};
    std::array<std::array<Led*, kSensors>, LedRows> leds_{};
    std::array<QRadioButton*, kValueKinds> value_options_{};
    std::array<QRadioButton*, 3> scale_options_{};
    QGroupBox* value_frame_;
    QGroupBox* scale_frame_;
};

}  // namespace tqv
