/*
 * Owns the transmission timer and the setup window, creating the window only when first needed.
 * Each tick of Timer_TCP gathers the cycle options and the client's connected and busy state into
 * a CycleInput, and cycle_ decides whether a block goes out through the window's TCP_send.
 */
#include "modbus/qt/modbus_gateway.h"

#include <QTimer>

namespace tqv {

ModbusGateway::ModbusGateway(StationState& state, IniFile& ini, QWidget* owner, QObject* parent)
    : QObject(parent), st_(state), ini_(ini), owner_(owner), timer_tcp_(new QTimer(this))
{
    timer_tcp_->setObjectName("Timer_TCP");
    timer_tcp_->setInterval(kTimerTcpStartInterval);
    connect(timer_tcp_, &QTimer::timeout, this, &ModbusGateway::transmission_tick);
    timer_tcp_->start();
}

ModbusGateway::~ModbusGateway()
{
    // The window may already be gone with its owner; QPointer knows.
    delete window_.data();
}

FrmSetupTCP& ModbusGateway::setup_window()
{
    if (window_.isNull()) {
        window_ = new FrmSetupTCP(st_, ini_, owner_);
        window_->set_transmission_timer(timer_tcp_);
    }
    return *window_;
}

void ModbusGateway::show_setup_window()
{
    FrmSetupTCP& w = setup_window();
    w.show();
    w.raise();
    w.activateWindow();
}

void ModbusGateway::startup_connect()
{
    if (st_.ip_autoc == 1)
        setup_window().TCP_connect(1);
    else
        timer_tcp_->stop();
}

void ModbusGateway::transmission_tick()
{
    CycleInput in;
    in.options = cycle_options(st_);
    in.systems = st_.max_tqvsys;
    // Without a window there is no client, so connected and busy keep CycleInput's defaults.
    if (!window_.isNull()) {
        in.connected = window_->client().tcp_connected();
        in.busy = window_->client().busy();
    }
    if (const auto order = cycle_.tick(in))
        setup_window().TCP_send(order->system, order->kind);
}

}  // namespace tqv
