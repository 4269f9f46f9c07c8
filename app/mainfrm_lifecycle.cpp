// Start-up and shutdown of the main window.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "app/mainfrm.h"
#include "base/config.h"
#include "base/debug_trace.h"
#include "base/ini_keys.h"
#include "base/product.h"
#include "base/qt/operator_questions.h"
#include "base/text_format.h"
#include "display/qt/display_controller.h"
#include "display/qt/system_tab.h"
#include "link/qt/serial_channel.h"
#include "link/serial_ports.h"
#include "modbus/qt/modbus_gateway.h"
#include "monitor/qt/alarm_window_owner.h"
#include "monitor/qt/frm_abort.h"
#include "station/qt/logging_control.h"
#include "station/station.h"

namespace tqv {

namespace {
constexpr int kMinScreenWidth = 1910;
constexpr int kMinScreenHeight = 1070;
constexpr const char* kStartLine = ";Vrin Logger software started !";
}  // namespace

bool mainfrm::startup()
{
    StationState& st = station_.state;
    debug_trace("Programmstart");
    config_load(station_.ini, st);
    menu_action("setup")->setVisible(true);
    const std::string portdir = station_.ini.read(key::kPortdir);
    port_dir_ = portdir.empty() ? kDefaultPortDir : portdir;
    for (SerialChannel* c : channels_)
        c->set_port_dir(port_dir_);

    // The whole screen: a panel or task bar does not make it smaller.
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect whole = scr ? scr->geometry() : QRect(0, 0, 1920, 1080);
    st.scr_width = static_cast<Word>(whole.width());
    st.scr_height = static_cast<Word>(whole.height());
    if (st.scr_width < kMinScreenWidth || st.scr_height < kMinScreenHeight) {
        const QString text = QStringLiteral("Current usable resolution is %1 x %2 dots\r\n"
                                            "Screen does not fulfil the minimum requirements !\r\n\r\n"
                                            "It must have at least 1920 x 1080 dots !")
                                 .arg(st.scr_width)
                                 .arg(st.scr_height);
        if (ask_operator(this, QStringLiteral("WARNING !"), text, QuestionIcon::Information,
                         QuestionButtons::OkCancel) == Answer::Cancel) {
            station_.events.event_init();
            station_.events.event_write(kStartLine);
            close();
            return false;
        }
    }

    display_->display_setup();
    get_serial_port(st, port_dir_);
    st.logging_on = kFalse;
    station_.events.event_init();
    station_.events.event_write(kStartLine);
    if (is_true(st.autostart))
        logging_->startstop_click();
    setWindowTitle(QLatin1String(kCaption) + QLatin1String(kVersionText));
    modbus_->startup_connect();
    return true;
}

void mainfrm::save_tab_positions()
{
    for (int i = 0; i < station_.state.configured(); ++i)
        station_.ini.write(system_key(key::kTabPosition, i + 1),
                           number_text(tabs_.at(static_cast<std::size_t>(i))->currentIndex()));
}

bool mainfrm::ask_stop_gate()
{
    return FrmAbort::ask_stop(this, station_.state.password);
}

void mainfrm::write_stop_lines()
{
    station_.events.event_write(";Vrin Data Logger software stopped !");
    for (int i = 0; i < station_.state.configured(); ++i)
        station_.logs.log_write(i, "Vrin Data Logger software stopped !");
}

void mainfrm::on_quit()
{
    save_tab_positions();
    close();
}

void mainfrm::closeEvent(QCloseEvent* event)
{
    if (!closing_allowed_) {
        // The gate is asked before anything is written: a log that says
        // "software stopped" while the station keeps logging would be false.
        if (is_true(station_.state.logging_on) && !ask_stop_gate()) {
            event->ignore();
            return;
        }
        if (station_ended_)
            return;  // the session ended while the gate waited
        write_stop_lines();
        save_tab_positions();
        closing_allowed_ = true;
    }
    event->accept();
    end_station();
}

void mainfrm::end_station()
{
    // Nothing runs after the stop lines: no chart tick (status events,
    // alarms), no link timeout, no serial input. An open alarm window goes
    // without an acknowledgement, since nobody gave one.
    station_ended_ = true;
    timer_chart_upd_->stop();
    for (QTimer* t : link_timers_)
        t->stop();
    alarm_window_owner_->end();
    // Files are closed as they stand, ports released.
    station_.logs.close_all();
    for (SerialChannel* c : channels_)
        c->close_port();
    // The event loop ends here; the windows are not asked to close, so none
    // of their close handlers runs after the stop lines. A window driven
    // without an event loop (a test) has none to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void mainfrm::end_session()
{
    if (!closing_allowed_) {
        write_stop_lines();
        save_tab_positions();
        closing_allowed_ = true;
    }
    close();
    // A close already under way (the stop gate of the close box waits)
    // takes no second one: the station ends here, before the application's
    // quit closes the alarm window as if the operator had confirmed it.
    if (!station_ended_)
        end_station();
}

}  // namespace tqv
