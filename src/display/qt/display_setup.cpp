/*
 * Sets up all system tabs once at start-up, in passes. First every tab gets its sensor selection
 * and page. Then each configured system, tabs 0 to configured()-1, gets its relay captions, chart,
 * captions, gauges and COT plots, and its value boxes are applied. Then the selected X span is
 * applied, the remaining tabs are emptied and disabled, and finally every tab's legend is
 * coloured.
 */
#include "display/qt/display_setup.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "base/qt/operator_text.h"
#include "display/qt/chart_page.h"
#include "display/qt/chart_scales.h"
#include "display/qt/cot_page.h"
#include "display/qt/gauge_page.h"
#include "display/qt/relay_panel.h"
#include "display/qt/system_tab.h"
#include "station/station.h"

namespace tqv {

namespace {

constexpr int kPages = 3;

void append_to_page_captions(SystemTab* tab, const QString& suffix)
{
    // Captions are rebuilt from the design captions, so a repeated call does not stack suffixes.
    for (int p = 0; p < kPages; ++p)
        tab->setTabText(p, QLatin1String(SystemTab::kPageCaptions[p]) + suffix);
}

}  // namespace

void display_setup(Station& station, const DisplayParts& parts)
{
    StationState& st = station.state;
    const int configured = st.configured();

    for (int s = 0; s < kSystems; ++s) {
        const auto k = static_cast<std::size_t>(s);
        // Every sensor of every system starts selected.
        st.sensor_sel.at(k).fill(1);
        // An edited configuration may name a page the tab does not have.
        const int page = st.tab_position.at(k);
        // A stored page outside 0..2, such as 5, opens page 0.
        parts.tab(s)->setCurrentIndex(page >= 0 && page < kPages ? page : 0);
    }
    for (int s = 0; s < configured; ++s) {
        const SystemRecord& r = st.system(s);
        RelayPanel* relays = parts.tab(s)->chart_page()->relay_panel();
        relays->label_alarm1()->setText(QString::fromStdString(r.text_almrel1));
        relays->label_alarm2()->setText(QString::fromStdString(r.text_almrel2));
    }
    for (int s = 0; s < configured; ++s) {
        SystemTab* tab = parts.tab(s);
        tab->chart_page()->chart_setup();
        tab->chart_page()->name_cursor_channels(st, s);
        // Each configured system is marked connected here.
        st.system(s).connected = kTrue;
        append_to_page_captions(tab, QStringLiteral("  TQV%1  ").arg(s + 1) + tab_caption_text(st.system(s).location));
        tab->gauge_page()->value_frame()->setEnabled(true);
        tab->gauge_page()->scale_frame()->setEnabled(true);
    }
    // Only now, with every configured chart set up, the value boxes apply.
    for (int s = 0; s < configured; ++s)
        parts.tab(s)->chart_page()->apply_value_checks();
    for (int s = 0; s < configured; ++s) {
        SystemTab* tab = parts.tab(s);
        set_gauge_scale(tab->gauge_page()->controls(), kDesignGaugeScale);
        set_value_captions(tab->gauge_page()->controls());
        tab->cot_page()->mcot_temp_init();
    }
    // Applies the checked X span to the configured charts; with no span button checked they keep
    // theirs.
    OptionScaleX_Click(st, parts);
    // Each tab after the configured ones gets a chart without channels, disabled controls and the
    // caption "not connected!".
    for (int s = configured; s < kSystems; ++s) {
        SystemTab* tab = parts.tab(s);
        ChartPage* page = tab->chart_page();
        page->chart_setup_off();
        if (QAction* start = parts.start_channel.at(static_cast<std::size_t>(s)))
            start->setEnabled(false);
        for (int v = 0; v < ChartPage::kValues; ++v)
            page->check(v)->setEnabled(false);
        append_to_page_captions(tab, QStringLiteral("  not connected!"));
        page->cmd_sel()->setEnabled(false);
        page->cmd_extended()->setEnabled(false);
        page->relay_panel()->setEnabled(false);
        tab->gauge_page()->value_frame()->setEnabled(false);
        tab->gauge_page()->scale_frame()->setEnabled(false);
    }
    // Legends are coloured for all tabs, including those not configured.
    for (int s = 0; s < kSystems; ++s)
        parts.tab(s)->chart_page()->colour_legend();
}

}  // namespace tqv
