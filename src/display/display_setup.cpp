/*
 * Prepares every system tab once. All tabs get every sensor selected and their stored page.
 * Configured systems get relay alarm labels, connected flags, captions and enabled gauge frames.
 * The remaining tabs have their start action and controls disabled.
 */
#include "display/display_setup.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "core/station.h"
#include "display/chart_page.h"
#include "display/gauge_page.h"
#include "display/relay_panel.h"
#include "display/system_tab.h"

namespace tqv {

void display_setup(Station& station, const std::array<SystemTab*, kSystems>& tabs,
                   const std::array<QAction*, kSystems>& start_channel)
{
    StationState& st = station.state;
    const int configured = st.configured();

    for (int s = 0; s < kSystems; ++s) {
        const auto k = static_cast<std::size_t>(s);
        st.sensor_sel.at(k).fill(1);
        const int page = st.tab_position.at(k);
        // A stored page outside 0 to 2 falls back to the chart page.
        tabs[k]->setCurrentIndex(page >= 0 && page <= 2 ? page : 0);
    }
    // Systems below configured() are set up here; those from it up to kSystems are disabled in the
    // last loop.
    for (int s = 0; s < configured; ++s) {
        const SystemRecord& r = st.system(s);
        RelayPanel* relays = tabs.at(static_cast<std::size_t>(s))->chart_page()->relay_panel();
        relays->label_alarm1()->setText(QString::fromStdString(r.text_almrel1));
        relays->label_alarm2()->setText(QString::fromStdString(r.text_almrel2));
    }
    for (int s = 0; s < configured; ++s) {
        SystemTab* tab = tabs.at(static_cast<std::size_t>(s));
        // Every configured system is marked connected, whatever its earlier state.
        st.system(s).connected = kTrue;
        const QString suffix =
            QStringLiteral("  TQV%1  ").arg(s + 1) + QString::fromStdString(st.system(s).location);
        for (int p = 0; p < 3; ++p)
            tab->setTabText(p, QLatin1String(SystemTab::kPageCaptions[p]) + suffix);
        tab->gauge_page()->value_frame()->setEnabled(true);
        tab->gauge_page()->scale_frame()->setEnabled(true);
    }
    for (int s = configured; s < kSystems; ++s) {
        SystemTab* tab = tabs.at(static_cast<std::size_t>(s));
        // The start action of an unconfigured system is disabled, so that system cannot be
        // started.
        start_channel.at(static_cast<std::size_t>(s))->setEnabled(false);
        for (int v = 0; v < ChartPage::kValues; ++v)
            tab->chart_page()->check(v)->setEnabled(false);
        for (int p = 0; p < 3; ++p)
            tab->setTabText(p, QLatin1String(SystemTab::kPageCaptions[p]) + QStringLiteral("  not connected!"));
        tab->chart_page()->cmd_sel()->setEnabled(false);
        tab->chart_page()->cmd_extended()->setEnabled(false);
        tab->chart_page()->relay_panel()->setEnabled(false);
        tab->gauge_page()->value_frame()->setEnabled(false);
        tab->gauge_page()->scale_frame()->setEnabled(false);
    }
}

}  // namespace tqv
