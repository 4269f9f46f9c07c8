/*
 * Maps scale buttons 1..3 to fixed Y ranges and X spans kept in two tables. The chosen entry is
 * applied to the chart of every configured system, tabs 0 to configured()-1, so all charts keep
 * the same scale.
 */
#include "display/qt/chart_scales.h"

#include <QRadioButton>

#include <array>

#include "display/qt/chart_page.h"
#include "display/qt/system_tab.h"
#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

struct YScale {
    double maximum;
    int major, minor;
};
// Each entry gives the maximum, the number of major ticks and the minor count; 0..50 with 11 major
// ticks puts one every 5.
constexpr std::array<YScale, 3> kYScales = {{{10, 11, 4}, {50, 11, 4}, {150, 7, 4}}};
// 1/720 of a day is two minutes, 1/24 is one hour, 0.25 is six hours.
constexpr std::array<double, 3> kXSpanDays = {1.0 / 720.0, 1.0 / 24.0, 0.25};

}  // namespace

double x_span_days(int index)
{
    // The index is 1-based; at() throws for anything outside 1..3.
    return kXSpanDays.at(static_cast<std::size_t>(index - 1));
}

void OptionScaleChart_Click(const StationState& st, const DisplayParts& parts, int index)
{
    const YScale& scale = kYScales.at(static_cast<std::size_t>(index - 1));
    for (int s = 0; s < st.configured(); ++s) {
        StripChart* chart = parts.tab(s)->chart_page()->chart();
        chart->set_y_range(0, scale.maximum);
        chart->set_y_ticks(scale.major, scale.minor);
    }
}

void OptionScaleX_Click(const StationState& st, const DisplayParts& parts)
{
    // The last checked button wins; if none is checked, the charts keep their span.
    int selected = 0;
    for (int i = 1; i <= 3; ++i)
        if (parts.option_scale_x.at(static_cast<std::size_t>(i - 1))->isChecked())
            selected = i;
    if (selected == 0)
        return;
    for (int s = 0; s < st.configured(); ++s) {
        StripChart* chart = parts.tab(s)->chart_page()->chart();
        chart->set_x_span_days(x_span_days(selected));
        chart->set_x_start(0);
    }
}

}  // namespace tqv
