// The serial line of one system: opens the port with the station's fixed line
// settings, hands every received byte to its receiver (the station's receive
// path), and writes line errors to the debug trace. The station never
// transmits.
//
// When the device goes away while the channel runs (an unplugged adapter, a
// pseudo-terminal whose far end closed) the port is closed at once and the
// channel tries to open the same port again every few seconds, until it
// succeeds or the channel is stopped.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>

#include "link/qt/line_error_poller.h"

namespace tqv {

class SerialChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kReopenIntervalMs = 3000;

    // Called with the bytes of every read, in order.
    using Receiver = std::function<void(std::string_view bytes)>;

    SerialChannel(int system_index, Receiver receiver, QObject* parent = nullptr);

    // Opens the port of `port_number` with the line settings text `settings`
    // ("57600,n,8,1"). Every step is attempted, except that a baud rate that
    // is not a standard one leaves the port closed; returns true when every
    // step succeeded, false when any of them failed.
    bool open_port(int port_number, const std::string& settings);
    // Closes the port if open and stops reopening.
    void close_port();

    bool is_open() const { return port_.isOpen(); }
    bool is_reopening() const { return reopen_timer_.isActive(); }
    QString device_path() const { return port_.portName(); }
    // The receive errors the driver counted since the port was opened.
    const LineErrorPoller& line_errors() const { return line_errors_; }
    LineErrorPoller& line_errors() { return line_errors_; }

    // Directory of the COM<N> links (the "portdir" setting).
    void set_port_dir(const std::string& dir) { port_dir_ = dir; }
    void set_reopen_interval_ms(int ms) { reopen_timer_.setInterval(ms); }

    static QString system_location(const std::string& path);

signals:
    // The device went away while the channel ran, and came back.
    void device_vanished();
    void device_returned();

private:
    void on_ready_read();
    void on_error(QSerialPort::SerialPortError error);
    void try_reopen();
    bool open_device(bool quiet);
    void close_device();
    void trace(const std::string& text) const;

    int index_;
    Receiver receiver_;
    QSerialPort port_;
    QTimer reopen_timer_;
    LineErrorPoller line_errors_;
    std::string port_dir_ = "ports";
    int port_number_ = 0;
    std::string device_path_;   // the device opened by open_port
    qint32 baud_rate_ = 57600;  // the rate read by open_port, kept for reopening
};

}  // namespace tqv
