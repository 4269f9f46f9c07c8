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
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "base/station_state.h"
#include "link/line_diagnosis.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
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
class frmLineDiagnostics;
class ChartRefillRun;
class TrendViewer;
class FrmAlarmList;
class AlarmSound;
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

    // The alarm list (app/mainfrm_alarm_list.cpp): opened by "Alarm list" of
    // the "&View" menu and by F8 from any window of the station.
    FrmAlarmList* alarm_list() const { return alarm_list_; }
    void open_alarm_list();
    // One tick of Timer_alarm_escalate: escalates the alerts left
    // unacknowledged for "AlarmEscalateS" seconds.
    void escalate_alarms();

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

    // Line diagnostics: the window (made on first use), the reports it shows
    // and the status bar panel of the worst line state.
    void show_line_diagnostics();
    frmLineDiagnostics* line_diagnostics_window() const;
    std::vector<LineReport> line_reports();
    QPushButton* line_state_panel() const { return line_state_panel_; }
    void set_line_limits(const LineLimits& limits) { line_limits_ = limits; }
    // The charts refilled from the measurement logs once the window is first
    // shown (mainfrm_refill.cpp).
    ChartRefillRun* chart_refill() const { return chart_refill_; }
    QProgressBar* chart_refill_progress() const { return chart_refill_progress_; }
    void start_chart_refill();
    // The trend viewer of past logs (mainfrm_trend_viewer.cpp): "Open log..."
    // in the "&View" menu; a viewer window reading `files`.
    void add_trend_viewer();
    TrendViewer* open_trend_viewer(const QStringList& files);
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
    void add_line_diagnostics();
    void sample_lines();
    void show_line_state();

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
    bool station_ended_ = false;  // end_station ran

    // Line diagnostics (mainfrm_diagnostics.cpp).
    QPointer<frmLineDiagnostics> line_diagnostics_;
    QPushButton* line_state_panel_ = nullptr;
    QTimer* line_sample_timer_ = nullptr;
    std::array<bool, kSystems> line_was_open_{};
    LineLimits line_limits_;
    // Chart history refill (mainfrm_refill.cpp).
    void add_chart_refill();
    ChartRefillRun* chart_refill_ = nullptr;
    QProgressBar* chart_refill_progress_ = nullptr;
    // The alarm list (app/mainfrm_alarm_list.cpp).
    void add_alarm_list();
    void show_alarm_count();
    FrmAlarmList* alarm_list_ = nullptr;  // a window of its own, deleted with the hooks
    QLabel* alarm_count_panel_ = nullptr;
    AlarmSound* alarm_list_sound_ = nullptr;
    QTimer* timer_alarm_escalate_ = nullptr;
    std::shared_ptr<void> alarm_list_hooks_;  // undone when the main window goes
    void add_telemetry();
    TelemetryPublisher* telemetry_ = nullptr;
    QPointer<FrmTelemetry> telemetry_window_;
};

}  // namespace tqv
