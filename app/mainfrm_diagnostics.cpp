// The line diagnostics of the main window: the "Line diagnostics" entry of
// the "&View" menu, the status bar panel with the worst line state, and the
// sampling that brings the serial channels' news (openings, vanishes, UART
// errors) into the station's line counters once a second.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "app/mainfrm.h"
#include "base/qt/control_names.h"
#include "link/line_diagnosis.h"
#include "link/qt/serial_channel.h"
#include "link/serial_ports.h"
#include "station/qt/frm_line_diagnostics.h"
#include "station/station.h"

namespace tqv {

// Each channel's vanish and return signals feed its system's counters through a captured
// reference, so the counters must stay in place while the window lives. The timer started here
// drives show_line_state, which reaches sample_lines through line_reports, so the once-a-second
// sampling and the panel refresh are one call chain.
void mainfrm::add_line_diagnostics()
{
    // All kSystems channels are wired, configured or not; line_reports later reports only the
    // configured ones.
    for (int s = 0; s < kSystems; ++s) {
        LineCounters& counters = station_.line_counters.at(static_cast<std::size_t>(s));
        SerialChannel* channel = channels_.at(static_cast<std::size_t>(s));
        connect(channel, &SerialChannel::device_vanished, this,
                [&counters] { counters.device_vanished(LineClock::now()); });
        connect(channel, &SerialChannel::device_returned, this, [&counters] { counters.device_returned(); });
    }

    QAction* open = view_menu()->addAction(QStringLiteral("Line diagnostics"));
    open->setObjectName(QStringLiteral("line_diagnostics"));
    connect(open, &QAction::triggered, this, &mainfrm::show_line_diagnostics);

    // A panel of its own beside the one link supervision writes.
    line_state_panel_ = named(new QPushButton(statusBar()), "StatusBar_lines");
    line_state_panel_->setFlat(true);
    line_state_panel_->setFocusPolicy(Qt::NoFocus);
    line_state_panel_->setToolTip(QStringLiteral("Line diagnostics"));
    statusBar()->addPermanentWidget(line_state_panel_);
    connect(line_state_panel_, &QPushButton::clicked, this, &mainfrm::show_line_diagnostics);

    line_sample_timer_ = named(new QTimer(this), "Timer_line_diagnostics");
    line_sample_timer_->setInterval(frmLineDiagnostics::kRefreshMs);
    connect(line_sample_timer_, &QTimer::timeout, this, &mainfrm::show_line_state);
    line_sample_timer_->start();
    // Fills the panel at once rather than after the first timer interval.
    show_line_state();
}

// Turns the channels' current state into counter updates; it must run often enough to see each
// closed-to-open change, since only that change is counted.
void mainfrm::sample_lines()
{
    const LineTime now = LineClock::now();
    for (int s = 0; s < kSystems; ++s) {
        const auto k = static_cast<std::size_t>(s);
        const SerialChannel* channel = channels_.at(k);
        LineCounters& counters = station_.line_counters.at(k);
        const bool open = channel->is_open();
        // line_was_open_ starts all false, so a channel already open at the first sample counts as
        // one opening. Open at two samples in a row gives one line_opened call, not two.
        if (open && !line_was_open_.at(k))
            counters.line_opened(now);
        line_was_open_.at(k) = open;
        // A closed channel gives unknown; an open one gives counted only when its line errors are
        // reported, otherwise not_reported. The running total is passed on every sample either
        // way.
        const UartReport report = !open                               ? UartReport::unknown
                                  : channel->line_errors().reported() ? UartReport::counted
                                                                      : UartReport::not_reported;
        counters.uart_reading(report, channel->line_errors().total(), now);
    }
}

std::vector<LineReport> mainfrm::line_reports()
{
    // Sampling first means every report, from the panel or the window, reflects the channels as
    // they are now.
    sample_lines();
    const LineTime now = LineClock::now();
    const StationState& st = station_.state;
    std::vector<LineReport> out;
    // Only configured systems are reported, and system_number is 1-based: s = 0 gives system 1.
    for (int s = 0; s < st.configured(); ++s) {
        const auto k = static_cast<std::size_t>(s);
        const SerialChannel* channel = channels_.at(k);
        LineState line;
        line.system_number = s + 1;
        line.port_number = st.comport.at(k);
        line.device_path = serial_device_path(port_dir_, line.port_number);
        line.settings = st.comsettings.at(k);
        line.started = st.channel_on.at(k) == kTrue;
        line.open = channel->is_open();
        line.reopening = channel->is_reopening();
        out.push_back(line_report(station_.line_counters.at(k), line, now, line_limits_));
    }
    return out;
}

void mainfrm::show_line_state()
{
    // The panel shows one diagnosis, the worst of all configured lines, as text and background
    // colour.
    const LineDiagnosis worst = worst_line(line_reports());
    line_state_panel_->setText(QString::fromStdString(worst.text));
    // A flat button paints no palette background: the colour comes by style sheet.
    line_state_panel_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: none; "
                                                    "padding: 1px 8px; }")
                                         .arg(line_health_colour(worst.health).name()));
}

frmLineDiagnostics* mainfrm::line_diagnostics_window() const
{
    return line_diagnostics_;
}

// The QPointer lets a deleted window be made again on the next call. The window gets line_reports
// as its source, so its refreshes sample too, and a reset that clears every system's counters with
// one shared timestamp.
void mainfrm::show_line_diagnostics()
{
    if (!line_diagnostics_) {
        line_diagnostics_ = new frmLineDiagnostics([this] { return line_reports(); },
                                                   [this] {
                                                       const LineTime now = LineClock::now();
                                                       for (LineCounters& c : station_.line_counters)
                                                           c.reset(now);
                                                   },
                                                   this);
    }
    // Also brings an already open window to the front.
    line_diagnostics_->show();
    line_diagnostics_->raise();
    line_diagnostics_->activateWindow();
}

}  // namespace tqv
