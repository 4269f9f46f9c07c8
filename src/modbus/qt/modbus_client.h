// The station's one Modbus TCP client connection. Everything is driven by
// socket signals and timers: a connection attempt, a write waiting for its
// reply and a disconnect are states of the client, not loops, so the window
// and every other timer keep running while the server is slow or dead.
// At most one request is outstanding; a request asked for while another
// waits (or while a connection attempt or a disconnect runs) is skipped.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "modbus/modbus_reply.h"
#include "modbus/modbus_reply_stream.h"
#include "modbus/modbus_status.h"

class QTcpSocket;

namespace tqv {

// How long a connection attempt may take before it counts as failed.
inline constexpr std::chrono::milliseconds kConnectWait{500};
// How long a request waits for its reply before "Modbus Time Out".
inline constexpr std::chrono::milliseconds kResponseTimeout{1000};
// The reconnect timer's interval after a refused write or a time-out.
inline constexpr std::chrono::milliseconds kReconnectInterval{40000};
// A graceful disconnect that the peer does not complete is cut off after this.
inline constexpr std::chrono::milliseconds kDisconnectGuard{3000};

// Socket states as the status line shows them: 0 closed and 7 connected;
// the others only appear in the "Can't connect to" text.
inline constexpr int kSocketClosed = 0;
inline constexpr int kSocketConnected = 7;

class ModbusClient : public QObject {
    Q_OBJECT
public:
    enum class WriteResult { Sent, Refused, Skipped };

    explicit ModbusClient(QObject* parent = nullptr);
    ~ModbusClient() override;

    // Where the address and port texts come from; they are read at each
    // connection attempt (the setup window's fields, as typed).
    void set_target(std::function<QString()> address, std::function<QString()> port);

    // Mode 1 requests a connection; any other mode does nothing.
    void TCP_connect(std::uint8_t mode);
    // Closes the connection; "Disconnected" once the socket has closed.
    void TCP_disconnect();
    // Writes mb_reg_values()[0 .. count-1] with function code 16.
    WriteResult FC16MB_write(std::int32_t start, int count);
    // Reads count registers with function code 3; the values come with
    // registers_read. Returns false when nothing was sent.
    bool FC3MB_read(std::int32_t start, int count);
    // The "Reset connection" menu entry: clear the lock and try again.
    void reset_connection();
    // Closes the socket at once, dropping a request or attempt in progress.
    void close_socket();
    void clear_lock() { tcp_locked_ = false; }
    // A status line from the window (e.g. "Device not connected via TCP/IP").
    void show_status(std::string_view text, StatusColour colour);

    std::array<std::int32_t, 256>& mb_reg_values() { return mb_reg_values_; }

    bool tcp_connected() const { return tcp_connected_; }
    bool tcp_locked() const { return tcp_locked_; }
    int tcp_fail_count() const { return tcp_fail_count_; }
    bool mb_timeout() const { return mb_timeout_; }
    ModbusRequestKind mb_request_kind() const { return mb_request_kind_; }
    bool request_outstanding() const { return outstanding_ != ModbusRequestKind::None; }
    // A request waits, or a connection attempt or a disconnect runs.
    bool busy() const { return request_outstanding() || phase_ != Phase::Idle; }
    int socket_state() const;
    const StatusLine& status() const { return status_; }

    // Intervals; the defaults are the constants above. Tests shorten them.
    void set_connect_wait(std::chrono::milliseconds ms) { connect_wait_ = ms; }
    void set_response_timeout(std::chrono::milliseconds ms) { response_timer_->setInterval(ms); }
    void set_reconnect_interval(std::chrono::milliseconds ms) { reconnect_timer_->setInterval(ms); }

signals:
    void status_changed(const QString& text, tqv::StatusColour colour);
    void registers_read(const QList<quint16>& values);
    // A request has ended: answered, timed out, or dropped with the socket.
    void request_finished();
    void connect_finished(bool ok);
    void disconnect_finished();

private:
    enum class Phase { Idle, Connecting, Disconnecting };

    void set_status(std::string_view text, StatusColour colour);
    void on_connected();
    void on_socket_error();
    void on_state_changed();
    void on_bytes_written();
    void on_ready_read();
    void on_response_timeout();
    void on_reconnect_tick();
    void connect_succeeded();
    void connect_failed();
    void finish_disconnect();
    void handle_reply(const std::vector<std::uint8_t>& reply);
    void reset_after_bad_reply();
    void finish_write_if_done();
    void end_request();
    void drop_request();
    void abort_socket();
    void start_reconnect_timer();
    bool sending_allowed(const char* who);

    QTcpSocket* socket_;
    QTimer* response_timer_;    // Timer1
    QTimer* reconnect_timer_;   // Timer_reconnect
    QTimer* connect_timer_;     // the half-second connection wait
    QTimer* disconnect_timer_;  // guard on a graceful close
    std::chrono::milliseconds connect_wait_ = kConnectWait;
    std::function<QString()> address_;
    std::function<QString()> port_;
    QString attempt_address_;

    Phase phase_ = Phase::Idle;
    bool tcp_connected_ = false;
    bool tcp_locked_ = false;
    int tcp_fail_count_ = 0;
    bool mb_timeout_ = false;
    bool socket_failed_ = false;  // the socket reported an error since the last attempt began
    ModbusRequestKind mb_request_kind_ = ModbusRequestKind::None;
    ModbusRequestKind outstanding_ = ModbusRequestKind::None;
    bool mb_write_pending_ = false;
    bool mb_send_complete_ = false;
    std::array<std::int32_t, 256> mb_reg_values_{};
    ModbusReplyStream stream_;
    StatusLine status_{std::string(modbus_text::kDisconnected), StatusColour::Red};
};

}  // namespace tqv
