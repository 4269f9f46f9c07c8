// The two temperature plots with their label columns: set-up once, then
// redrawn from a CotRedraw at every refresh. The COT page of a system tab and
// the extended view each hold one set.
#pragma once

#include <QString>

class QLabel;

namespace tqv {

class XYPlot;
struct CotRedraw;

struct CotControls {
    XYPlot* cot = nullptr;      // "COT temperature diagram"
    XYPlot* diff = nullptr;     // "COT temperature difference"
    QLabel* ztemp1 = nullptr;   // range caption of the COT column
    QLabel* ztemp = nullptr;    // COT values
    QLabel* tddiff1 = nullptr;  // range caption of the difference column
    QLabel* tddiff = nullptr;   // difference values
    QLabel* lblsens = nullptr;  // location column; none in the extended view
};

// Channels, titles and axes of both plots; the Y-axis titles differ between
// the tab and the extended view.
void cot_plots_init(const CotControls& c, const QString& cot_y_title, const QString& diff_y_title);

// Carries one redraw to the plots and labels. Points of a plot are replaced
// only when they differ, so an unchanged group costs no repaint.
void cot_plots_redraw(const CotControls& c, const CotRedraw& redraw);

}  // namespace tqv
