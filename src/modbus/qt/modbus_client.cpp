/*
 * Keeps one Modbus TCP connection and at most one request on it, driven only by QTcpSocket signals
 * and four QTimers. A connection attempt or a graceful close is tracked in phase_, and the connect
 * and disconnect timers end it if the socket does not. A request sets outstanding_ and starts the
 * response timer; it ends through end_request when its reply comes, when that timer fires, or when
 * drop_request abandons it before the socket is aborted. Incoming bytes collect in stream_, which
 * cuts them into whole replies for handle_reply. A malformed frame, a time-out or a refused write
 * arms the repeating reconnect timer, which only a successful connection stops.
 */
#include "modbus/qt/modbus_client.h"

#include <QTcpSocket>
#include <span>

#include "base/debug_trace.h"
#include "base/text_format.h"
#include "modbus/modbus_request.h"

namespace tqv {

ModbusClient::ModbusClient(QObject* parent)
    : QObject(parent), socket_(new QTcpSocket(this)), response_timer_(new QTimer(this)),
      reconnect_timer_(new QTimer(this)), connect_timer_(new QTimer(this)), disconnect_timer_(new QTimer(this))
{
    socket_->setObjectName("Winsock_A");
    response_timer_->setObjectName("Timer1");
    response_timer_->setSingleShot(true);
    response_timer_->setInterval(kResponseTimeout);
    reconnect_timer_->setObjectName("Timer_reconnect");
    // The reconnect timer is left repeating, so each tick retries until connect_succeeded stops
    // it.
    reconnect_timer_->setInterval(kReconnectInterval);
    connect_timer_->setObjectName("connect_wait");
    // connect_timer_ gets its interval only when started, from connect_wait_, so set_connect_wait
    // takes effect at the next attempt.
    connect_timer_->setSingleShot(true);
    disconnect_timer_->setObjectName("disconnect_guard");
    disconnect_timer_->setSingleShot(true);
    disconnect_timer_->setInterval(kDisconnectGuard);

    connect(socket_, &QTcpSocket::connected, this, &ModbusClient::on_connected);
    connect(socket_, &QTcpSocket::errorOccurred, this, &ModbusClient::on_socket_error);
    connect(socket_, &QTcpSocket::stateChanged, this, &ModbusClient::on_state_changed);
    connect(socket_, &QTcpSocket::bytesWritten, this, &ModbusClient::on_bytes_written);
    connect(socket_, &QTcpSocket::readyRead, this, &ModbusClient::on_ready_read);
    connect(response_timer_, &QTimer::timeout, this, &ModbusClient::on_response_timeout);
    connect(reconnect_timer_, &QTimer::timeout, this, &ModbusClient::on_reconnect_tick);
    connect(connect_timer_, &QTimer::timeout, this, [this] {
        // A timeout after the attempt has already ended finds phase_ changed and does nothing.
        if (phase_ == Phase::Connecting)
            connect_failed();
    });
    connect(disconnect_timer_, &QTimer::timeout, this, [this] {
        if (phase_ != Phase::Disconnecting)
            return;
        debug_trace("TCP_disconnect: the server did not close, connection cut");
        // abort() may emit stateChanged at once, and on_state_changed may then already have
        // finished the disconnect; the second check keeps disconnect_finished from being emitted
        // twice.
        abort_socket();
        if (phase_ == Phase::Disconnecting)
            finish_disconnect();
    });
}

ModbusClient::~ModbusClient()
{
    // Closing the socket here would emit signals into a half-destroyed client.
    socket_->disconnect(this);
    socket_->abort();
}

void ModbusClient::set_target(std::function<QString()> address, std::function<QString()> port)
{
    address_ = std::move(address);
    port_ = std::move(port);
}

int ModbusClient::socket_state() const
{
    switch (socket_->state()) {
    // An unconnected socket reads as 9 rather than closed once an error was reported since the
    // attempt began; a refused connection thus shows 9, a socket never opened 0.
    case QAbstractSocket::UnconnectedState: return socket_failed_ ? 9 : kSocketClosed;
    case QAbstractSocket::BoundState: return 1;
    case QAbstractSocket::ListeningState: return 2;
    case QAbstractSocket::HostLookupState: return 4;
    case QAbstractSocket::ConnectingState: return 6;
    case QAbstractSocket::ConnectedState: return kSocketConnected;
    case QAbstractSocket::ClosingState: return 8;
    }
    return kSocketClosed;
}

void ModbusClient::set_status(std::string_view text, StatusColour colour)
{
    status_ = StatusLine{std::string(text), colour};
    emit status_changed(QString::fromStdString(status_.text), colour);
}

void ModbusClient::show_status(std::string_view text, StatusColour colour)
{
    set_status(text, colour);
}

// ---- connection ------------------------------------------------------------

void ModbusClient::TCP_connect(std::uint8_t mode)
{
    if (mode != 1)
        return;
    if (socket_->state() == QAbstractSocket::ConnectedState)
        return;
    if (phase_ != Phase::Idle) {
        debug_trace("TCP_connect: a connection attempt or disconnect is already running");
        return;
    }
    // The lock is set by a third failed attempt and stays until reset_connection, a reconnect tick
    // or clear_lock lifts it.
    if (tcp_locked_) {
        set_status(modbus_text::kLocked, StatusColour::Yellow);
        return;
    }
    // A request sent on the old socket can never be answered on the new one.
    drop_request();
    abort_socket();

    attempt_address_ = address_ ? address_() : QString();
    const QString port_text = port_ ? port_() : QString();
    const long long port = round_half_even(leading_number(port_text.toStdString()));
    // phase_ is set before the port check so that connect_failed, which returns it to Idle, ends a
    // bad port the same way as a refused or timed-out attempt.
    phase_ = Phase::Connecting;
    socket_failed_ = false;
    // A port outside 0..65535 never reaches connectToHost; it fails at once with socket_failed_
    // set, so the status shows state 9.
    if (port < 0 || port > 65535) {
        debug_trace("TCP_connect: port " + port_text.toStdString() + " lies outside 0..65535");
        socket_failed_ = true;
        connect_failed();
        return;
    }
    // Whichever comes first, connected, errorOccurred or this timer, ends the attempt; the others
    // then find phase_ no longer Connecting.
    connect_timer_->start(connect_wait_);
    socket_->connectToHost(attempt_address_, static_cast<quint16>(port));
}

void ModbusClient::on_connected()
{
    if (phase_ == Phase::Connecting)
        connect_succeeded();
}

void ModbusClient::connect_succeeded()
{
    connect_timer_->stop();
    phase_ = Phase::Idle;
    // LowDelayOption turns off Nagle's algorithm, so the short request frames leave at once.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    tcp_connected_ = true;
    set_status(modbus_text::kConnected, StatusColour::Green);
    // A new connection clears the time-out flag that makes FC16MB_write refuse, and ends the
    // reconnect ticks.
    mb_timeout_ = false;
    reconnect_timer_->stop();
    emit connect_finished(true);
}

void ModbusClient::connect_failed()
{
    connect_timer_->stop();
    phase_ = Phase::Idle;
    // The state is read before the abort below, which would return the socket to unconnected and
    // lose a lookup or connecting state from the message.
    const int state = socket_state();
    // A late success of an abandoned attempt would leave a connected socket
    // that the station takes for closed; stop the attempt here.
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        abort_socket();
    tcp_connected_ = false;
    set_status(cant_connect_text(attempt_address_.toStdString(), state), StatusColour::Red);
    // The first and second failures leave the client unlocked; the third sets tcp_locked_ and puts
    // the count back to 0. A success does not reset the count.
    if (++tcp_fail_count_ > 2) {
        tcp_locked_ = true;
        tcp_fail_count_ = 0;
    }
    emit connect_finished(false);
}

void ModbusClient::on_socket_error()
{
    // Makes socket_state report 9 for the unconnected socket; TCP_connect clears it at the next
    // attempt.
    socket_failed_ = true;
    debug_trace("Winsock_A: " + socket_->errorString().toStdString());
    if (phase_ == Phase::Connecting)
        connect_failed();
}

void ModbusClient::on_state_changed()
{
    // Only a close begun by TCP_disconnect finishes here; a close the peer starts on its own
    // leaves phase_ and tcp_connected_ as they are.
    if (phase_ == Phase::Disconnecting && socket_->state() == QAbstractSocket::UnconnectedState)
        finish_disconnect();
}

void ModbusClient::TCP_disconnect()
{
    if (phase_ == Phase::Disconnecting)
        return;
    if (phase_ == Phase::Connecting) {
        connect_timer_->stop();
        phase_ = Phase::Idle;
    }
    // The request is abandoned first, so request_finished comes before the disconnect begins.
    drop_request();
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        phase_ = Phase::Disconnecting;
        disconnect_timer_->start();
        // Finishes from on_state_changed, possibly before this returns.
        socket_->disconnectFromHost();
        return;
    }
    // A socket that is not connected (closed, looking up or connecting) is aborted and the
    // disconnect finishes at once.
    abort_socket();
    finish_disconnect();
}

void ModbusClient::finish_disconnect()
{
    disconnect_timer_->stop();
    phase_ = Phase::Idle;
    tcp_connected_ = false;
    set_status(modbus_text::kDisconnected, StatusColour::Red);
    emit disconnect_finished();
}

void ModbusClient::close_socket()
{
    if (phase_ == Phase::Connecting) {
        connect_timer_->stop();
        phase_ = Phase::Idle;
    }
    drop_request();
    abort_socket();
    // The abort may already have finished the disconnect through on_state_changed, which leaves
    // phase_ Idle; only if it has not is it finished here.
    if (phase_ == Phase::Disconnecting)
        finish_disconnect();
}

void ModbusClient::abort_socket()
{
    socket_->abort();
    // Bytes of a partial reply are discarded so they cannot prefix the first reply on a later
    // connection.
    stream_.clear();
}

void ModbusClient::reset_connection()
{
    tcp_locked_ = false;
    set_status(modbus_text::kReset, StatusColour::Green);
    TCP_connect(1);
}

void ModbusClient::on_reconnect_tick()
{
    if (phase_ != Phase::Idle)
        return;  // an attempt is still running; the next tick tries again
    // The tick lifts the lock itself, so a locked client is still retried once per reconnect
    // interval.
    tcp_locked_ = false;
    drop_request();
    abort_socket();
    set_status(modbus_text::kAutoReset, StatusColour::Green);
    TCP_connect(1);
}

void ModbusClient::start_reconnect_timer()
{
    // Restarting an active timer would push its next tick back; a running one is left alone.
    if (!reconnect_timer_->isActive())
        reconnect_timer_->start();
}

// ---- requests --------------------------------------------------------------

bool ModbusClient::sending_allowed(const char* who)
{
    // busy covers a waiting request and a running connect or disconnect, so no request goes out
    // mid-attempt.
    if (!busy())
        return true;
    debug_trace(std::string(who) + ": the client is busy with another request, request skipped");
    return false;
}

ModbusClient::WriteResult ModbusClient::FC16MB_write(std::int32_t start, int count)
{
    if (!sending_allowed("FC16MB_write"))
        return WriteResult::Skipped;
    if (!register_range_ok(start, count)) {
        debug_trace("FC16MB_write: registers" + number_text(start) + " count" + number_text(count) +
                    " lie outside 0..65535 or 1..123, nothing written");
        return WriteResult::Skipped;
    }
    // After a time-out, mb_timeout_ refuses writes until a connection succeeds; the refusal arms
    // the reconnect timer that brings one about.
    if (socket_->state() != QAbstractSocket::ConnectedState || mb_timeout_) {
        set_status(modbus_text::kWriteRefused, StatusColour::Red);
        start_reconnect_timer();
        return WriteResult::Refused;
    }
    const ModbusBytes request = fc16_request(
        static_cast<std::uint16_t>(start),
        std::span<const std::int32_t>(mb_reg_values_.data(), static_cast<std::size_t>(count)));
    mb_request_kind_ = ModbusRequestKind::Write;
    outstanding_ = ModbusRequestKind::Write;
    // A write ends only when its bytes have all left the socket buffer (mb_send_complete_) and its
    // reply has come (mb_write_pending_ cleared); the two may happen in either order.
    mb_send_complete_ = false;
    socket_->write(reinterpret_cast<const char*>(request.data()), static_cast<qint64>(request.size()));
    response_timer_->start();
    mb_write_pending_ = true;
    return WriteResult::Sent;
}

bool ModbusClient::FC3MB_read(std::int32_t start, int count)
{
    if (!sending_allowed("FC3MB_read"))
        return false;
    if (!register_range_ok(start, count)) {
        debug_trace("FC3MB_read: registers" + number_text(start) + " count" + number_text(count) +
                    " lie outside 0..65535 or 1..123, nothing read");
        return false;
    }
    // Unlike a write, a read is not refused after a time-out and does not arm the reconnect timer.
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        debug_trace("FC3MB_read: socket not connected, nothing read");
        return false;
    }
    const ModbusBytes request = fc3_request(static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(count));
    mb_request_kind_ = ModbusRequestKind::Read;
    outstanding_ = ModbusRequestKind::Read;
    socket_->write(reinterpret_cast<const char*>(request.data()), static_cast<qint64>(request.size()));
    response_timer_->start();
    return true;
}

void ModbusClient::on_bytes_written()
{
    // bytesWritten may report only part of the frame; only an empty write buffer counts as sent.
    if (outstanding_ != ModbusRequestKind::Write || socket_->bytesToWrite() > 0)
        return;
    mb_send_complete_ = true;
    finish_write_if_done();
}

void ModbusClient::finish_write_if_done()
{
    if (outstanding_ == ModbusRequestKind::Write && mb_send_complete_ && !mb_write_pending_)
        end_request();
}

void ModbusClient::end_request()
{
    response_timer_->stop();
    outstanding_ = ModbusRequestKind::None;
    emit request_finished();
}

void ModbusClient::drop_request()
{
    if (outstanding_ == ModbusRequestKind::None)
        return;
    mb_write_pending_ = false;
    end_request();
}

void ModbusClient::on_response_timeout()
{
    // A timeout just after the request ended has nothing left to time out.
    if (outstanding_ == ModbusRequestKind::None)
        return;
    set_status(modbus_text::kTimeOut, StatusColour::Red);
    mb_timeout_ = true;
    mb_write_pending_ = false;
    start_reconnect_timer();
    end_request();
}

// ---- replies ---------------------------------------------------------------

void ModbusClient::on_ready_read()
{
    // A chunk may complete none, one or several replies; stream_ keeps an unfinished tail for the
    // next readyRead.
    std::array<std::uint8_t, 512> chunk;
    std::vector<std::uint8_t> reply;
    while (socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(reinterpret_cast<char*>(chunk.data()), static_cast<qint64>(chunk.size()));
        if (n <= 0)
            return;
        stream_.append(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(n)));
        for (;;) {
            const auto next = stream_.next(reply);
            if (next == ModbusReplyStream::Next::NeedMore)
                break;
            if (next == ModbusReplyStream::Next::Malformed) {
                // reset_after_bad_reply aborts the socket and clears stream_, so the remaining
                // bytes are abandoned rather than parsed.
                reset_after_bad_reply();
                return;
            }
            handle_reply(reply);
        }
    }
}

void ModbusClient::handle_reply(const std::vector<std::uint8_t>& reply)
{
    if (outstanding_ == ModbusRequestKind::None) {
        // A late answer to a request that has timed out, or a second answer:
        // the request it belonged to is over.
        debug_trace("Winsock_A: reply without an outstanding request dropped");
        return;
    }
    const ReplyOutcome out = reply_outcome(outstanding_, reply);
    if (out.stray) {
        // Byte 7 is the function code, which follows the seven-byte MBAP header of a Modbus TCP
        // frame.
        debug_trace("Winsock_A: reply with function code" + number_text(reply[7]) + " to a read dropped");
        return;
    }
    if (out.exception_code)
        debug_trace("Winsock_A: the server answered with exception code" + number_text(*out.exception_code));
    if (out.values)
        emit registers_read(QList<quint16>(out.values->begin(), out.values->end()));
    if (out.status)
        set_status(out.status->text, out.status->colour);
    // A reply that does not end the request leaves it waiting with the response timer still
    // running.
    if (!out.ends_request)
        return;
    // For a write the reply alone is not enough: the timer stops, but request_finished waits until
    // the write buffer has drained.
    if (outstanding_ == ModbusRequestKind::Write) {
        response_timer_->stop();
        mb_write_pending_ = false;
        finish_write_if_done();
    } else {
        end_request();
    }
}

void ModbusClient::reset_after_bad_reply()
{
    debug_trace("Winsock_A: reply header out of range, connection reset");
    drop_request();
    abort_socket();
    set_status(modbus_text::kBadReply, StatusColour::Red);
    start_reconnect_timer();
}

}  // namespace tqv
