// Page 2 of a system tab: the COT temperatures and the temperature
// differences of the evaluator's temperature-difference group, as two XY
// plots with a text column beside each and the sensor locations.
#pragma once

#include <QWidget>

#include "display/qt/cot_controls.h"

class QLabel;

namespace tqv {

class XYPlot;

class CotPage : public QWidget {
    Q_OBJECT
public:
    CotPage(int system_index, QWidget* parent = nullptr);

    const CotControls& controls() const { return controls_; }
    XYPlot* plot_cot() const { return controls_.cot; }
    XYPlot* plot_diff() const { return controls_.diff; }
    QLabel* lbl_ztemp1() const { return controls_.ztemp1; }
    QLabel* lbl_ztemp() const { return controls_.ztemp; }
    QLabel* lbl_tddiff1() const { return controls_.tddiff1; }
    QLabel* lbl_tddiff() const { return controls_.tddiff; }
    QLabel* lblsens() const { return controls_.lblsens; }

    // Plot set-up at start (display set-up).
    void mcot_temp_init();

private:
    CotControls controls_;
};

}  // namespace tqv
