// Runs tqv-modbus-server as a child process on a free port of 127.0.0.1 for
// the Modbus integration suites, and reads back what the station wrote.
#pragma once

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QtTest>

class ModbusServerProcess {
public:
    ModbusServerProcess() = default;
    ModbusServerProcess(const ModbusServerProcess&) = delete;
    ModbusServerProcess& operator=(const ModbusServerProcess&) = delete;
    ~ModbusServerProcess() { stop(); }

    static QString program()
    {
        return qEnvironmentVariable("TQV_BINARY_DIR") + "/tools/modbus-server/tqv-modbus-server";
    }

    // Starts the server (port 0 picks a free one) with request logging and
    // waits for its "listening" line. Returns false when it did not start.
    bool start(const QStringList& extra = {}, int port = 0)
    {
        stop();
        out_.clear();
        if (!QFileInfo(program()).isExecutable()) {
            qWarning("tqv-modbus-server not built: %s", qPrintable(program()));
            return false;
        }
        QObject::connect(&p_, &QProcess::readyReadStandardOutput, &p_, [this] { out_ += p_.readAllStandardOutput(); });
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(program(), QStringList{"--port", QString::number(port), "--log-requests"} + extra);
        if (!p_.waitForStarted(10000))
            return false;
        if (!QTest::qWaitFor([this] { return out_.contains('\n'); }, 10000))
            return false;
        const QList<QByteArray> first = out_.left(out_.indexOf('\n')).split(' ');
        port_ = first.size() == 3 && first[0] == "listening" ? first[2].toInt() : 0;
        return port_ > 0;
    }

    // Ends the server at once, as a crash would.
    void kill()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(10000);
        }
        QObject::disconnect(&p_, nullptr, nullptr, nullptr);
    }
    void stop() { kill(); }

    int port() const { return port_; }

    // The registers written so far (or the given list), register -> value.
    QMap<int, int> dump(const QString& list = {})
    {
        const qsizetype from = out_.size();
        p_.write(list.isEmpty() ? QByteArray("dump\n") : ("dump " + list + "\n").toLatin1());
        QMap<int, int> regs;
        if (!QTest::qWaitFor([&] { return out_.indexOf("dump end\n", from) >= 0; }, 10000))
            return regs;
        const qsizetype begin = out_.indexOf("dump begin\n", from);
        const qsizetype end = out_.indexOf("dump end\n", from);
        const QList<QByteArray> lines = out_.mid(begin, end - begin).split('\n');
        for (const QByteArray& l : lines) {
            const QList<QByteArray> f = l.split(' ');
            if (f.size() == 2 && f[0] != "dump")
                regs.insert(f[0].toInt(), f[1].toInt());
        }
        return regs;
    }

    // "fc=16 start=146 count=49" for every request received, in order.
    QStringList requests() const
    {
        QStringList r;
        for (const QByteArray& l : out_.split('\n'))
            if (l.startsWith("request "))
                r << QString::fromLatin1(l.mid(8));
        return r;
    }

private:
    QProcess p_;
    QByteArray out_;
    int port_ = 0;
};
