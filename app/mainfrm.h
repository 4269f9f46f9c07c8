// The station's main window: menus, the six system tabs, the shared chart
// scale buttons, the message and status boxes, the status bar, the serial
// channels and the timers. It is composed of smaller widgets (a SystemTab per
// system with its chart page, relay panel and gauge page) and of the parts
// that do the work: LoggingControl (start and stop of the channels),
// ChartCycle (the chart timer's tick), DisplayController (scale buttons,
// details, sensor selection, printing), ModbusGateway (Timer_TCP and the TCP
// setup window) and AlarmWindowOwner (the one alarm window). The link
// timeout timers call the station's link supervision directly.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "base/station_state.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tqv {

class Station;
class SystemTab;
class SerialChannel;
class LoggingControl;
class MainStationView;
class ChartCycle;
class DisplayController;
class Led;
class AlarmWindowOwner;
class ModbusGateway;
class FrmMessage_show;
class TelemetryPublisher;
class FrmTelemetry;

class mainfrm : public QMainWindow {
    Q_OBJECT
public:
    explicit mainfrm(Station& station, QWidget* parent = nullptr);
    ~mainfrm() override;

    // The load event: configuration, screen check, display, ports, event
    // log, automatic start, caption, Modbus. Runs once, before the window is
    // shown. False when the operator ended the station at the screen check.
    bool startup();

    // The session is ending (SIGTERM, SIGINT, SIGHUP): the stop lines go to
    // both logs, the tab pages are saved, files are closed; no gate.
    void end_session();

    Station& station() { return station_; }
    SystemTab* tab(int s) const { return tabs_.at(static_cast<std::size_t>(s)); }
    SerialChannel* channel(int s) const { return channels_.at(static_cast<std::size_t>(s)); }
    QTimer* link_timer(int s) const { return link_timers_.at(static_cast<std::size_t>(s)); }
    QTimer* chart_timer() const { return timer_chart_upd_; }
    LoggingControl& logging() { return *logging_; }
    ChartCycle& chart_cycle() { return *chart_cycle_; }
    DisplayController& display() { return *display_; }
    AlarmWindowOwner& alarm_window_owner() { return *alarm_window_owner_; }

    QAction* menu_action(const char* name) const;

    // The "&View" menu, made on first use and placed before "&About"; the
    // windows that look at the station from another side add their entries.
    QMenu* view_menu();
    QAction* start_channel_action(int s) const { return start_channel_.at(static_cast<std::size_t>(s)); }
    QPlainTextEdit* text_messages() const { return text_messages_; }
    QPlainTextEdit* text_status() const { return text_status_; }
    QRadioButton* option_scale_x(int index) const { return option_scale_x_.at(static_cast<std::size_t>(index - 1)); }
    QRadioButton* option_scale_chart(int index) const
    {
        return option_scale_chart_.at(static_cast<std::size_t>(index - 1));
    }

    void set_status_panel(const QString& text);
    QString status_panel() const;

    // Directory of the COM<N> links (the "portdir" setting).
    const std::string& port_dir() const { return port_dir_; }

    ModbusGateway& modbus() { return *modbus_; }

    // Fleet telemetry (app/mainfrm_telemetry.cpp): the publisher fed by the
    // event log and the station state, and its window from the Setup menu.
    TelemetryPublisher& telemetry() { return *telemetry_; }
    void show_telemetry_window();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menus();
    QWidget* build_top_band();
    QWidget* build_message_area();
    void save_tab_positions();
    bool ask_stop_gate();
    void write_stop_lines();
    void on_quit();
    void end_station();

    Station& station_;
    std::unique_ptr<MainStationView> view_;
    std::array<SystemTab*, kSystems> tabs_{};
    std::array<SerialChannel*, kSystems> channels_{};
    std::array<QTimer*, kSystems> link_timers_{};
    QTimer* timer_chart_upd_ = nullptr;
    std::array<QAction*, kSystems> start_channel_{};
    std::array<QRadioButton*, 3> option_scale_x_{};
    std::array<QRadioButton*, 3> option_scale_chart_{};
    QPlainTextEdit* text_messages_ = nullptr;
    QPlainTextEdit* text_status_ = nullptr;
    QLabel* status_panel_ = nullptr;
    QMenu* view_menu_ = nullptr;
    std::unique_ptr<LoggingControl> logging_;
    std::unique_ptr<ChartCycle> chart_cycle_;
    std::unique_ptr<DisplayController> display_;
    std::unique_ptr<AlarmWindowOwner> alarm_window_owner_;
    ModbusGateway* modbus_ = nullptr;
    QPointer<FrmMessage_show> capture_window_;
    std::string port_dir_ = "ports";
    bool closing_allowed_ = false;

    void add_telemetry();
    TelemetryPublisher* telemetry_ = nullptr;
    QPointer<FrmTelemetry> telemetry_window_;
};

}  // namespace tqv
