// Starting and stopping measuring from the "&Start/Stop Log" menu, for all
// systems or one. Starting opens the serial channel, starts the link timeout
// and marks the log to be opened by the first frame; stopping asks the stop
// gate first, then closes channel and log. Every start and stop goes to the
// status box and the event log.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "base/station_state.h"

class QAction;
class QTimer;
class QWidget;

namespace tqv {

class Station;
class SerialChannel;

struct LoggingControlParts {
    QAction* startstop = nullptr;
    std::array<QAction*, kSystems> start_channel{};
    QAction* quit = nullptr;
    QTimer* chart_timer = nullptr;
    std::array<QTimer*, kSystems> link_timers{};
    std::array<SerialChannel*, kSystems> channels{};
    // The stop gate: true when the operator confirmed the stop.
    std::function<bool()> ask_stop;
    QWidget* dialog_parent = nullptr;
};

class LoggingControl : public QObject {
    Q_OBJECT
public:
    LoggingControl(Station& station, LoggingControlParts parts, QObject* parent = nullptr);

    // Menu handlers.
    void startstop_click();
    void start_channel_click(int i);

    void start_log();
    // Returns false when the channel's port could not be opened.
    bool start_log_ch(int i);
    void stop_log();
    void stop_log_ch(int i);

private:
    void chart_timer_on();
    void chart_timer_off();
    bool start_one(int i);
    void measure_line(int i, bool started);
    void no_sensor_message();

    Station& station_;
    LoggingControlParts parts_;
};

}  // namespace tqv
