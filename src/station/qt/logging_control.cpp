/*
 * Starts and stops measuring through the station state (logging_on, channel_on, chart_upd_on,
 * log_state) and the actions, timers and serial channels passed in as parts. The menu handlers
 * choose start or stop; start_one opens one channel, and stop_log and stop_log_ch undo it. Each
 * start and stop reaches the status box and the event log through measure_line. Indices count from
 * 0; .at() throws for an index outside the arrays.
 */
#include "station/qt/logging_control.h"

#include <QAction>
#include <QTimer>

#include "base/ini_file.h"
#include "base/product.h"
#include "base/qt/operator_questions.h"
#include "link/qt/serial_channel.h"
#include "station/link_supervision.h"
#include "station/station.h"

namespace tqv {

LoggingControl::LoggingControl(Station& station, LoggingControlParts parts, QObject* parent)
    : QObject(parent), station_(station), parts_(std::move(parts))
{
}

void LoggingControl::no_sensor_message()
{
    ask_operator(parts_.dialog_parent, QString::fromLatin1(kAppTitle),
                 QStringLiteral("No sensor configurated\r\nPlease setup first"), QuestionIcon::Critical);
}

void LoggingControl::chart_timer_on()
{
    StationState& st = station_.state;
    st.chart_upd_on = kTrue;
    // An interval of 0 (no period configured) never fires, as on the
    // original timers; a zero-interval QTimer would fire continuously.
    parts_.chart_timer->setInterval(st.upd_periode);
    if (st.upd_periode > 0)
        parts_.chart_timer->start();
    else
        parts_.chart_timer->stop();
}

void LoggingControl::chart_timer_off()
{
    station_.state.chart_upd_on = kFalse;
    parts_.chart_timer->stop();
}

void LoggingControl::measure_line(int i, bool started)
{
    // Example: i = 1 started gives " TQV 2 Measure started ", and the event log gets ";TQV 2
    // Measure started " without the leading space.
    const std::string text = " TQV " + std::to_string(i + 1) + (started ? " Measure started " : " Measure stopped ");
    station_.status.append(station_.status_line(text));
    station_.events.event_write(";" + text.substr(1));
}

void LoggingControl::startstop_click()
{
    StationState& st = station_.state;
    // With no system configured nothing starts; the operator is told to run setup first.
    if (st.max_tqvsys == 0) {
        no_sensor_message();
        return;
    }
    if (st.logging_on == kFalse) {
        st.logging_on = kTrue;
        start_log();
        return;
    }
    // Stopping needs the operator's confirmation; quit's enabled state follows the answer.
    const bool stop = parts_.ask_stop();
    parts_.quit->setEnabled(stop);
    if (!stop)
        return;
    st.logging_on = kFalse;
    stop_log();
}

void LoggingControl::start_channel_click(int i)
{
    StationState& st = station_.state;
    // Channel i exists only below max_tqvsys; with 2 systems, those are channels 0 and 1.
    if (i + 1 > st.max_tqvsys) {
        no_sensor_message();
        return;
    }
    const auto k = static_cast<std::size_t>(i);
    if (st.channel_on.at(k) == kTrue) {
        const bool stop = parts_.ask_stop();
        parts_.quit->setEnabled(stop);
        if (!stop)
            return;
        st.channel_on.at(k) = kFalse;
        bool any = false;
        for (int s = 0; s < st.configured(); ++s)
            any |= st.channel_on.at(static_cast<std::size_t>(s)) == kTrue;
        // When no configured channel is on any more, the whole station counts as not logging and
        // the menu offers to start all channels again.
        if (!any) {
            st.logging_on = kFalse;
            parts_.startstop->setText(QStringLiteral("Start all channels"));
        }
        stop_log_ch(i);
        return;
    }
    st.channel_on.at(k) = kTrue;
    // Starting one channel while nothing is logging turns logging on as a whole.
    if (st.logging_on == kFalse) {
        st.logging_on = kTrue;
        parts_.startstop->setText(QStringLiteral("Stop all channels"));
    }
    start_log_ch(i);
}

bool LoggingControl::start_one(int i)
{
    StationState& st = station_.state;
    const auto k = static_cast<std::size_t>(i);
    st.channel_on.at(k) = kTrue;
    // log_state 1 makes deliver_frame open the log when the first frame is interpreted.
    st.system(i).log_state = 1;
    // The link timeout starts before the port opens, so a line that never delivers is reported not
    // connected after kLinkTimeoutMs.
    parts_.link_timers.at(k)->setInterval(kLinkTimeoutMs);
    parts_.link_timers.at(k)->start();
    if (!parts_.channels.at(k)->open_port(st.comport.at(k), st.comsettings.at(k))) {
        ask_operator(parts_.dialog_parent, QString::fromLatin1(kAppTitle),
                     QStringLiteral("no Comport configurated for sensor nr. %1").arg(i + 1), QuestionIcon::Critical);
        // After a failed open the channel is stopped again and log_state goes back to 0, so no
        // arriving frame opens a log.
        stop_log_ch(i);
        st.system(i).log_state = 0;
        return false;
    }
    return true;
}

void LoggingControl::start_log()
{
    chart_timer_on();
    for (int i = 0; i < station_.state.configured(); ++i) {
        // The first channel that can't open ends the loop; later channels are not started.
        if (!start_one(i))
            return;
        parts_.startstop->setText(QStringLiteral("Stop all channels"));
        parts_.start_channel.at(static_cast<std::size_t>(i))->setText(QStringLiteral("Stop channel %1").arg(i + 1));
        measure_line(i, true);
    }
}

bool LoggingControl::start_log_ch(int i)
{
    station_.state.channel_on.at(static_cast<std::size_t>(i)) = kTrue;
    if (station_.state.chart_upd_on == kFalse)
        chart_timer_on();
    if (!start_one(i))
        return false;
    parts_.start_channel.at(static_cast<std::size_t>(i))->setText(QStringLiteral("Stop channel %1").arg(i + 1));
    measure_line(i, true);
    return true;
}

void LoggingControl::stop_log()
{
    chart_timer_off();
    for (int i = 0; i < station_.state.configured(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        parts_.link_timers.at(k)->stop();
        parts_.channels.at(k)->close_port();
        station_.logs.log_close(i);
        station_.state.channel_on.at(k) = kFalse;
        parts_.start_channel.at(k)->setText(QStringLiteral("Start channel %1").arg(i + 1));
        measure_line(i, false);
    }
    parts_.startstop->setText(QStringLiteral("Start all channels"));
}

void LoggingControl::stop_log_ch(int i)
{
    StationState& st = station_.state;
    const auto k = static_cast<std::size_t>(i);
    bool any = false;
    // Read before channel i's own flag is cleared below; the chart timer stops only when no
    // configured channel is on.
    for (int s = 0; s < st.configured(); ++s)
        any |= st.channel_on.at(static_cast<std::size_t>(s)) == kTrue;
    if (!any)
        chart_timer_off();
    parts_.link_timers.at(k)->stop();
    parts_.channels.at(k)->close_port();
    station_.logs.log_close(i);
    st.channel_on.at(k) = kFalse;
    parts_.start_channel.at(k)->setText(QStringLiteral("Start channel %1").arg(i + 1));
    measure_line(i, false);
}

}  // namespace tqv
