/*
 * Builds one system's tab control with its pages in a fixed order: chart, gauges, COT, at tab
 * indexes 0, 1 and 2. It refreshes or greys the gauge and COT pages from that system's record in
 * the station state.
 */
#include "display/qt/system_tab.h"

#include <QTabBar>

#include "base/qt/control_names.h"
#include "display/cot_redraw.h"
#include "display/qt/chart_page.h"
#include "display/qt/cot_page.h"
#include "display/qt/gauge_page.h"

namespace tqv {

SystemTab::SystemTab(int s, QWidget* parent) : QTabWidget(parent), index_(s)
{
    setObjectName(indexed_name("SSTab1", s));
    chart_page_ = new ChartPage(s, this);
    gauge_page_ = new GaugePage(s, this);
    cot_page_ = new CotPage(s, this);
    addTab(chart_page_, QLatin1String(kPageCaptions[0]));
    addTab(gauge_page_, QLatin1String(kPageCaptions[1]));
    addTab(cot_page_, QLatin1String(kPageCaptions[2]));
    // Three captions with system number and location share a third of the screen.
    QFont f = tabBar()->font();
    f.setPointSizeF(8);
    tabBar()->setFont(f);
}

void SystemTab::mDisplayExtendedtabChart(const StationState& st)
{
    const SystemRecord& r = st.system(index_);
    refresh_gauges(gauge_page_->controls(), r);
    // The COT plan takes this system's sensor location, the tab style and the locale's decimal
    // point. sensor_location.at throws std::out_of_range when index_ is past its end.
    cot_plots_redraw(cot_page_->controls(), plan_cot_redraw(r, st.sensor_location.at(static_cast<std::size_t>(index_)),
                                                            CotStyle::Tab, locale_decimal_point()));
}

void SystemTab::mgrey_gauges(const StationState& st)
{
    grey_gauges(gauge_page_->controls(), st.system(index_).eva_nrsens);
}

}  // namespace tqv
