/*
 * Implements the station's view hooks on top of the main window. Frames are buffered and drawn
 * into the message box by a single-shot timer, and the status panel text is set only when it
 * changes. Link timeouts restart the per-system timers, relay LEDs go to the system tab's relay
 * panel, and alarm raising and frame capture go to callbacks that the main window plugs in, each
 * skipped while unset.
 */
#include "app/main_station_view.h"

#include <QPlainTextEdit>
#include <QTimer>

#include "app/mainfrm.h"
#include "display/qt/chart_page.h"
#include "display/qt/relay_panel.h"
#include "display/qt/system_tab.h"
#include "station/link_supervision.h"
#include "widgets/qt/led.h"

namespace tqv {

MainStationView::MainStationView(mainfrm& window) : window_(window)
{
    message_refresh_.setSingleShot(true);
    message_refresh_.setInterval(kMessageRefreshMs);
    message_refresh_.callOnTimeout([this] { show_latest_frame(); });
}

void MainStationView::show_frame(int system_index, std::string_view text)
{
    latest_system_ = system_index;
    latest_frame_.assign(text);
    // Only a frame arriving while the timer is idle starts it; later frames just overwrite the
    // buffer. A burst of 100 frames within 200 ms therefore gives a single setPlainText, showing
    // the newest frame.
    if (!message_refresh_.isActive())
        message_refresh_.start();
    if (capture_frame && is_true(window_.station().state.msg_capture))
        capture_frame(system_index, text);
}

void MainStationView::show_latest_frame()
{
    // System indices are zero-based, so index 0 is labelled "TQV1 ".
    window_.text_messages()->setPlainText(
        QStringLiteral("TQV%1 ").arg(latest_system_ + 1) +
        QString::fromLatin1(latest_frame_.data(), static_cast<qsizetype>(latest_frame_.size())));
}

void MainStationView::set_status_panel(std::string_view text)
{
    // Every evaluator frame clears the panel; nearly all find it clear.
    if (text == status_panel_text_)
        return;
    status_panel_text_.assign(text);
    window_.set_status_panel(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void MainStationView::restart_link_timeout(int system_index)
{
    QTimer* t = window_.link_timer(system_index);
    t->start(kLinkTimeoutMs);  // restarts a running timer
}

void MainStationView::relay_led(int system_index, RelayLed led, bool on)
{
    window_.tab(system_index)->chart_page()->relay_panel()->led(led)->set_active(on);
}

void MainStationView::alarm_raise(int system_index, AlarmKind kind)
{
    if (raise_alarm_window)
        raise_alarm_window(system_index, kind);
}

}  // namespace tqv
