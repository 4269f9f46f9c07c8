// The extended view `FrmExtended`: one system (`ext_sys`) at a larger scale,
// its sixteen gauges with value boxes and LED matrix and its two temperature
// plots in one modeless window. It has its own value and scale choice, so
// it and the system tab never change each other.
#pragma once

#include <QWidget>
#include <array>

#include "display/qt/cot_controls.h"
#include "display/qt/gauge_controls.h"

class QLabel;

namespace tqv {

class FrmExtended : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = " Extended display";

    // Form_Load: scale 0..150, value captions, plot set-up. The window is
    // discarded when it closes.
    FrmExtended(StationState& st, QWidget* main_window);

    // Greys the gauges of the sensors system `ext_sys` does not have and
    // writes the sensor captions (location or "S01".."S16"). Runs whenever
    // the window becomes active.
    void Form_Activate();
    // Gauges, value boxes, LEDs and plots from the record of `ext_sys`.
    void DisplayExtendedChart();
    // m = 1..3: scale 0..10, 0..50 or 0..150 of this window's gauges.
    void OptionScaleGauge_Click(int m);

    const GaugeControls& controls() const { return gauges_; }
    const CotControls& cot_controls() const { return cot_; }
    QLabel* sensor_caption(int i) const { return captions_.at(static_cast<std::size_t>(i)); }

protected:
    bool event(QEvent* e) override;
    // Form_Unload: `ext_sys` returns to 0.
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* build_gauge_frame();
    QWidget* build_cot_frame();

    StationState& st_;
    GaugeControls gauges_;
    CotControls cot_;
    std::array<QLabel*, kSensors> captions_{};
};

}  // namespace tqv
