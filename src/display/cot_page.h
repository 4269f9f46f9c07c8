// Page 2 of a system tab: the COT temperatures and the temperature
// differences of the evaluator's temperature-difference group, as two XY
// plots with a text column beside each.
#pragma once

#include <QWidget>

class QLabel;

namespace tqv {

class XYPlot;

class CotPage : public QWidget {
    Q_OBJECT
public:
    CotPage(int system_index, QWidget* parent = nullptr);

    XYPlot* plot_cot() const { return cot_; }
    XYPlot* plot_diff() const { return diff_; }
    QLabel* lbl_ztemp1() const { return ztemp1_; }
    QLabel* lbl_ztemp() const { return ztemp_; }
    QLabel* lbl_tddiff1() const { return tddiff1_; }
    QLabel* lbl_tddiff() const { return tddiff_; }
    QLabel* lblsens() const { return lblsens_; }

private:
    XYPlot* cot_;
    XYPlot* diff_;
    QLabel* ztemp1_;
    QLabel* ztemp_;
    QLabel* tddiff1_;
    QLabel* tddiff_;
    QLabel* lblsens_;
};

}  // namespace tqv
