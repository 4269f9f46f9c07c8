/*
 * Builds one system's tab control with its chart, gauge and COT pages, added as tabs 0, 1 and 2
 * under kPageCaptions in that order.
 */
#include "display/system_tab.h"

#include "display/chart_page.h"
#include "display/control_names.h"
#include "display/cot_page.h"
#include "display/gauge_page.h"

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
}

}  // namespace tqv
