// A real mosquitto broker for the telemetry tests, on a free loopback port of
// its own, with persistence (so a subscriber's session outlives a restart),
// and a real mosquitto_sub that records what arrives.
#pragma once

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

namespace tqv::test {

inline quint16 free_loopback_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class MqttBroker {
public:
    // `extra` is added to the configuration (a password file, for example).
    explicit MqttBroker(const QString& extra = {}) : port_(free_loopback_port())
    {
        QFile conf(dir_.filePath(QStringLiteral("mosquitto.conf")));
        if (conf.open(QIODevice::WriteOnly))
            // Started as root, mosquitto would switch to its own user, which
            // cannot read the test's private directory.
            conf.write(QStringLiteral("listener %1 127.0.0.1\npersistence true\npersistence_location %2/\n%3\n%4")
                           .arg(port_)
                           .arg(dir_.path(), extra.isEmpty() ? QStringLiteral("allow_anonymous true") : extra,
                                ::geteuid() == 0 ? QStringLiteral("user root\n") : QString())
                           .toUtf8());
    }
    ~MqttBroker() { stop(); }

    quint16 port() const { return port_; }
    QString dir() const { return dir_.path(); }

    bool start()
    {
        process_.setProgram(QStringLiteral("mosquitto"));
        process_.setArguments({QStringLiteral("-c"), dir_.filePath(QStringLiteral("mosquitto.conf"))});
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(dir_.filePath(QStringLiteral("broker.log")), QIODevice::Append);
        process_.start();
        if (!process_.waitForStarted())
            return false;
        // Ready once it accepts a connection.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port_);
            if (s.waitForConnected(100))
                return true;
            QTest::qWait(50);
        }
        QFile log(dir_.filePath(QStringLiteral("broker.log")));
        if (log.open(QIODevice::ReadOnly))
            qWarning("mosquitto did not start: %s", log.readAll().constData());
        return false;
    }

    // SIGTERM: the broker saves its sessions and ends.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

private:
    QTemporaryDir dir_;
    quint16 port_;
    QProcess process_;
};

// A persistent-session subscriber to "<filter>" at QoS 1.
class MqttSubscriber {
public:
    struct Message {
        QString topic;
        QJsonObject payload;
    };

    MqttSubscriber(quint16 port, const QString& filter, const QString& id = QStringLiteral("tqv-test-sub"))
    {
        process_.setProgram(QStringLiteral("mosquitto_sub"));
        process_.setArguments({QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                               QString::number(port), QStringLiteral("-t"), filter, QStringLiteral("-t"),
                               QStringLiteral("probe"), QStringLiteral("-q"), QStringLiteral("1"), QStringLiteral("-c"),
                               QStringLiteral("-i"), id, QStringLiteral("-v")});
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { read(); });
        process_.start();
    }
    ~MqttSubscriber()
    {
        process_.terminate();
        process_.waitForFinished(3000);
    }

    // Waits until the subscription is in place: a probe sent to the broker
    // comes back.
    bool ready(quint16 port)
    {
        for (int i = 0; i < 50; ++i) {
            QProcess::execute(QStringLiteral("mosquitto_pub"),
                              {QStringLiteral("-p"), QString::number(port), QStringLiteral("-t"),
                               QStringLiteral("probe"), QStringLiteral("-m"), QStringLiteral("{}")});
            if (QTest::qWaitFor([this] { return probes_ > 0; }, 200))
                return true;
        }
        return false;
    }

    const QList<Message>& messages() const { return messages_; }
    QList<Message> on(const QString& topic) const
    {
        QList<Message> out;
        for (const Message& m : messages_)
            if (m.topic == topic)
                out << m;
        return out;
    }
    // The seq values of a topic's first arrivals, in arrival order.
    QList<int> first_arrivals(const QString& topic) const
    {
        QList<int> out;
        QSet<int> seen;
        for (const Message& m : on(topic)) {
            const int seq = m.payload[QStringLiteral("seq")].toInt(-1);
            if (!seen.contains(seq)) {
                seen.insert(seq);
                out << seq;
            }
        }
        return out;
    }

private:
    void read()
    {
        buffer_ += process_.readAllStandardOutput();
        qsizetype nl;
        while ((nl = buffer_.indexOf('\n')) >= 0) {
            const QByteArray line = buffer_.left(nl);
            buffer_.remove(0, nl + 1);
            const qsizetype space = line.indexOf(' ');
            const QString topic = QString::fromUtf8(line.left(space));
            if (topic == QLatin1String("probe")) {
                ++probes_;
                continue;
            }
            messages_ << Message{topic, QJsonDocument::fromJson(line.mid(space + 1)).object()};
        }
    }

    QProcess process_;
    QByteArray buffer_;
    QList<Message> messages_;
    int probes_ = 0;
};

}  // namespace tqv::test
