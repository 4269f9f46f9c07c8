// The tab control of one system, `SSTab1`(s): the chart page, the gauge page
// and the COT page.
#pragma once

#include <QTabWidget>

#include "base/station_state.h"

namespace tqv {

class ChartPage;
class CotPage;
class GaugePage;

class SystemTab : public QTabWidget {
    Q_OBJECT
public:
    static constexpr const char* kPageCaptions[3] = {"XY graph ", "Gauges ", "COT "};

    SystemTab(int system_index, QWidget* parent = nullptr);

    int system_index() const { return index_; }
    ChartPage* chart_page() const { return chart_page_; }
    GaugePage* gauge_page() const { return gauge_page_; }
    CotPage* cot_page() const { return cot_page_; }

    // Refresh of the gauge page, the LED matrix and the COT page from the
    // system's record, once per chart tick while the channel runs.
    void mDisplayExtendedtabChart(const StationState& st);
    // Greys the gauges of the sensors the evaluator does not have
    // (eva_nrsens up to 16); they go on moving.
    void mgrey_gauges(const StationState& st);

private:
    int index_;
    ChartPage* chart_page_;
    GaugePage* gauge_page_;
    CotPage* cot_page_;
};

}  // namespace tqv
