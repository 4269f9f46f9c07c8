// The sensor selection window `Frmselectsens` of one system (`sel_sys`):
// which sensors the chart shows, and where each sensor sits. The selection
// reaches the chart and the locations reach the displays when the window
// closes; "Store location" also writes the locations to the configuration.
#pragma once

#include <QDialog>
#include <array>

#include "base/station_state.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tqv {

class ChartPage;
class Station;

class Frmselectsens : public QDialog {
    Q_OBJECT
public:
    // Form_Load. `chart_page` is page 0 of the system's tab.
    Frmselectsens(Station& station, int sel_sys, ChartPage& chart_page, QWidget* parent = nullptr);

    int sel_sys() const { return sel_sys_; }
    QCheckBox* check_sens(int i) const { return checks_.at(static_cast<std::size_t>(i)); }
    QLabel* lbl_sensor(int i) const { return names_.at(static_cast<std::size_t>(i)); }
    QLineEdit* senslbl(int i) const { return locations_.at(static_cast<std::size_t>(i)); }

    void Cmdall_Click();
    void Cmdnone_Click();
    // Writes the first 9 characters of every non-empty location.
    void Cmd_loc_Click();

    // Closing the window (Form_Unload) applies the selection and the locations.
    void done(int result) override;

private:
    void select_all(bool selected);

    Station& station_;
    int sel_sys_;
    ChartPage& chart_page_;
    std::array<QCheckBox*, kSensors> checks_{};
    std::array<QLabel*, kSensors> names_{};
    std::array<QLineEdit*, kSensors> locations_{};
};

}  // namespace tqv
