// Page 0 of a system tab: the time chart with its legend, the value check
// boxes, the relay panel and the buttons "Show details" and "Select Sensors".
#pragma once

#include <QWidget>
#include <array>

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
    static constexpr int kValues = 6;

    ChartPage(int system_index, QWidget* parent = nullptr);

    StripChart* chart() const { return chart_; }
    QCheckBox* check(int v) const { return checks_.at(static_cast<std::size_t>(v)); }
    QGroupBox* check_frame() const { return check_frame_; }
    QLabel* legend(int i) const { return legend_.at(static_cast<std::size_t>(i)); }
    RelayPanel* relay_panel() const { return relays_; }
    QPushButton* cmd_extended() const { return cmd_extended_; }
    QPushButton* cmd_sel() const { return cmd_sel_; }

private:
    StripChart* chart_;
    std::array<QCheckBox*, kValues> checks_{};
    std::array<QLabel*, 16> legend_{};
    QGroupBox* check_frame_;
    RelayPanel* relays_;
    QPushButton* cmd_extended_;
    QPushButton* cmd_sel_;
};

}  // namespace tqv
