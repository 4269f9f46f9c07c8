#include "link/qt/serial_channel.h"

#include <QDir>
#include <utility>

#include "base/debug_trace.h"
#include "link/line_settings.h"
#include "link/serial_ports.h"

namespace tqv {

// QSerialPort reads a name without a leading "/" as a name under /dev, so a
// relative port directory is made absolute here.
QString SerialChannel::system_location(const std::string& path)
{
    if (path.empty())
        return {};
    return QDir::current().absoluteFilePath(QString::fromStdString(path));
}

SerialChannel::SerialChannel(int system_index, Receiver receiver, QObject* parent)
    : QObject(parent), index_(system_index), receiver_(std::move(receiver)), port_(this), reopen_timer_(this),
      line_errors_(system_index, this)
{
    setObjectName(QStringLiteral("MSComm(%1)").arg(system_index));
    reopen_timer_.setInterval(kReopenIntervalMs);
    connect(&reopen_timer_, &QTimer::timeout, this, &SerialChannel::try_reopen);
    connect(&port_, &QSerialPort::readyRead, this, &SerialChannel::on_ready_read);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialChannel::on_error);
    // Send buffer emptied: RTS off (the station never sends, so this is rare).
    connect(&port_, &QSerialPort::bytesWritten, this, [this] { port_.setRequestToSend(false); });
}

void SerialChannel::trace(const std::string& text) const
{
    debug_trace("mscomm: system " + std::to_string(index_ + 1) + ": " + text);
}

bool SerialChannel::open_port(int port_number, const std::string& settings)
{
    reopen_timer_.stop();
    port_number_ = port_number;
    bool failed = false;
    close_device();
    const std::string path = serial_device_path(port_dir_, port_number);
    if (path.empty()) {
        trace("no serial port configured (port number " + std::to_string(port_number) + ")");
        failed = true;
    }
    device_path_ = path;
    port_.setPortName(system_location(path));
    // A rate that cannot be read is not replaced by a default: the line
    // would run at a rate nobody chose and every frame would be garbage.
    const BaudReading baud = read_baud_rate(settings);
    if (!baud.note.empty())
        trace(baud.note);
    if (!baud.rate)
        return false;
    baud_rate_ = static_cast<qint32>(*baud.rate);
    failed |= !open_device(false);
    return !failed;
}

bool SerialChannel::open_device(bool quiet)
{
    bool ok = true;
    ok &= port_.setBaudRate(baud_rate_);
    ok &= port_.setDataBits(QSerialPort::Data8);
    ok &= port_.setParity(QSerialPort::NoParity);
    ok &= port_.setStopBits(QSerialPort::OneStop);
    ok &= port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        if (!quiet) {
            // Qt says only "Permission denied" or "No such file or
            // directory"; the owner, group and mode of the device, or the
            // missing target of a link, tell the operator what to change.
            const std::string reason = port_.errorString().toStdString();
            const std::string problem = port_access_problem(device_path_);
            const bool adds = !problem.empty() && problem.find(reason) == std::string::npos;
            trace("cannot open " + port_.portName().toStdString() + ": " + reason +
                  (adds ? " (" + problem + ")" : std::string()));
        }
        return false;
    }
    port_.clear(QSerialPort::Input);
    if (!port_.setRequestToSend(false)) {
        // A pseudo-terminal has no modem-control lines: there is no RTS to
        // drive, which is not a failure of the line.
        if (port_.error() == QSerialPort::UnsupportedOperationError) {
            if (!quiet)
                trace("the line has no RTS to drive (" + port_.errorString().toStdString() + ")");
            port_.clearError();
        } else {
            ok = false;
        }
    }
    line_errors_.start(port_.handle());
    return ok;
}

void SerialChannel::close_port()
{
    reopen_timer_.stop();
    close_device();
}

void SerialChannel::close_device()
{
    line_errors_.stop();
    if (port_.isOpen())
        port_.close();
}

void SerialChannel::on_ready_read()
{
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty() && receiver_)
        receiver_(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void SerialChannel::on_error(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError: return;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
        if (!port_.isOpen())
            return;
        // The device is gone. Qt would repeat this error in a busy loop while
        // the port stays open, so close it now and try again later.
        trace(std::string("serial device ") + (error == QSerialPort::ReadError ? "read error" : "lost") +
              ", reopening " + device_path_ + " every " + std::to_string(reopen_timer_.interval()) + " ms");
        close_device();
        reopen_timer_.start();
        emit device_vanished();
        return;
    case QSerialPort::UnsupportedOperationError: return;  // reported where it happens
    default:
        if (!port_.isOpen())
            return;  // an open that failed says so itself
        debug_trace("mscomm: " + port_.errorString().toStdString());
        debug_trace("Fehler oder Ereignis unbekannt");
        port_.clearError();
        return;
    }
}

void SerialChannel::try_reopen()
{
    // The same device as before: a link that is gone must not fall back to
    // another port of the same number.
    port_.setPortName(system_location(device_path_));
    open_device(true);
    if (port_.isOpen()) {
        reopen_timer_.stop();
        trace("serial device " + device_path_ + " reopened");
        emit device_returned();
    }
}

}  // namespace tqv
