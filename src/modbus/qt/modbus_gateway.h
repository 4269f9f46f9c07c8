// The Modbus gateway as the main window uses it: the transmission timer
// Timer_TCP with its cycle, and the TCP setup window that carries the client.
// The main window creates one gateway, calls startup_connect() at the end of
// its start-up and opens the setup window from its menu.
#pragma once

#include <QObject>
#include <QPointer>

#include "base/ini_file.h"
#include "base/station_state.h"
#include "modbus/qt/frm_setup_tcp.h"
#include "modbus/transmission_cycle.h"

class QTimer;
class QWidget;

namespace tqv {

inline constexpr int kTimerTcpStartInterval = 300;

class ModbusGateway : public QObject {
    Q_OBJECT
public:
    // The state must have been loaded from the configuration before the
    // setup window is first used; owner is the main window (may be null).
    ModbusGateway(StationState& state, IniFile& ini, QWidget* owner = nullptr, QObject* parent = nullptr);
    ~ModbusGateway() override;

    // The last start-up step: one connection attempt when automatic
    // connection is configured ("IPAutoC" 1), which loads the setup window;
    // otherwise the transmission timer stops.
    void startup_connect();

    // The setup window, loaded at its first use.
    FrmSetupTCP& setup_window();
    bool setup_window_loaded() const { return !window_.isNull(); }
    // The menu entry "Setup Modbus TCP/IP": load, show and raise the window.
    void show_setup_window();

    QTimer& Timer_TCP() { return *timer_tcp_; }
    const TransmissionCycle& cycle() const { return cycle_; }

private:
    void transmission_tick();

    StationState& st_;
    IniFile& ini_;
    QWidget* owner_;
    QTimer* timer_tcp_;
    TransmissionCycle cycle_;
    QPointer<FrmSetupTCP> window_;
};

}  // namespace tqv
