// Page 0 of a system tab: the time chart with its legend, the value check
// boxes, the relay panel and the buttons "Show details" and "Select Sensors".
// The chart has 96 channels, channel 6i + v for value v of sensor i.
#pragma once

#include <QWidget>
#include <array>

#include "base/station_state.h"
#include "display/display_values.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QGroupBox;

namespace tqv {

class StripChart;
class RelayPanel;

class ChartPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kValues = kChartValues;

    ChartPage(int system_index, QWidget* parent = nullptr);

    StripChart* chart() const { return chart_; }
    QCheckBox* check(int v) const { return checks_.at(static_cast<std::size_t>(v)); }
    QGroupBox* check_frame() const { return check_frame_; }
    QLabel* legend(int i) const { return legend_.at(static_cast<std::size_t>(i)); }
    RelayPanel* relay_panel() const { return relays_; }
    QPushButton* cmd_extended() const { return cmd_extended_; }
    QPushButton* cmd_sel() const { return cmd_sel_; }

    // Chart of a configured system: 96 channels in the sensor colours, the
    // check box captions, all six boxes enabled.
    void chart_setup();
    // Chart of a system that is not configured: no channels.
    void chart_setup_off();
    // Shows the channels of every sensor for the ticked boxes, hides the others.
    void apply_value_checks();
    // A value box changed: ticked shows value v of the selected sensors,
    // unticked hides it for all sixteen.
    void CheckChartDisplay_Click(int v, const PerSensor<Word>& sensor_sel);
    // After the sensor selection: a deselected sensor loses all six channels,
    // a selected one shows those whose value box is ticked.
    void apply_sensor_selection(const PerSensor<Word>& sensor_sel);
    // One chart tick: the caption of the first box, then one sample per
    // channel in one update bracket.
    void add_samples(const SystemRecord& r, bool ext_frame);
    // Colours the legend in the sensor colours.
    void colour_legend();
    // The value cursor names channel 6i + v by sensor i's number and
    // location and value v's caption, read from `st` when it is drawn, under
    // the location of the system.
    void name_cursor_channels(const StationState& st, int system_index);

private:
    StripChart* chart_;
    std::array<QCheckBox*, kValues> checks_{};
    std::array<QLabel*, kSensors> legend_{};
    QGroupBox* check_frame_;
    RelayPanel* relays_;
    QPushButton* cmd_extended_;
    QPushButton* cmd_sel_;
};

}  // namespace tqv
