// Fleet telemetry on the UI thread: what an event line and a record tick
// cost with telemetry off, with a dead broker (everything goes to the spool)
// and with a live local mosquitto; what the spool and the payloads cost; and
// how many messages a local mosquitto takes from K simulated stations.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <memory>
#include <vector>

#include "base/clock.h"
#include "bench_support.h"
#include "station/station.h"
#include "telemetry/qt/mqtt_link.h"
#include "telemetry/qt/telemetry_publisher.h"
#include "telemetry/spool.h"
#include "telemetry/telemetry_payloads.h"

using namespace tqv;

namespace {

quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A local mosquitto for the run of one benchmark.
struct LocalBroker {
    QTemporaryDir dir;
    QProcess process;
    quint16 port = free_port();
    LocalBroker()
    {
        QFile conf(dir.filePath("m.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\nmax_queued_messages 100000\n%2")
                       .arg(port)
                       .arg(::geteuid() == 0 ? "user root\n" : "")
                       .toUtf8());
        conf.close();
        process.start("mosquitto", {"-c", dir.filePath("m.conf")});
        process.waitForStarted();
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (s.waitForConnected(100))
                break;
            QThread::msleep(50);
        }
    }
    ~LocalBroker()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
};

// A station with two running systems of 16 sensors.
struct BenchStation {
    QTemporaryDir dir;
    SystemClock clock;
    Station station{(dir.path() + "/tqv.ini").toStdString(), clock};
    BenchStation()
    {
        station.state.max_tqvsys = 2;
        for (int s = 0; s < 2; ++s) {
            station.state.channel_on[s] = kTrue;
            station.state.system(s).eva_nrsens = 16;
            station.state.system(s).location = "Main engine";
        }
    }
};

enum Mode { kOff, kDeadBroker, kLiveBroker };

void run_publisher(benchmark::State& state, bool records)
{
    const auto mode = static_cast<Mode>(state.range(0));
    BenchStation bs;
    std::unique_ptr<LocalBroker> broker;
    TelemetryPublisher pub(bs.station);
    pub.attach_event_log();
    TelemetrySettings s;
    s.enabled = mode != kOff;
    s.host = "127.0.0.1";
    s.station = "bench";
    s.spool_mb = 64;
    if (mode == kLiveBroker) {
        broker = std::make_unique<LocalBroker>();
        s.port = broker->port;
    } else {
        s.port = free_port();  // nobody listens: connection refused, again and again
    }
    pub.apply(s, "");
    if (mode == kLiveBroker) {
        QElapsedTimer t;
        t.start();
        while (!pub.connected() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    pub.record_timer()->stop();
    int n = 0;
    for (auto _ : state) {
        if (records)
            pub.publish_records();
        else
            bs.station.events.event_write(";TQV 1 Sensor 3 Oilmist Prealarm ON !");
        if (++n % 64 == 0)
            QCoreApplication::processEvents();  // acknowledgements, as the event loop would
    }
    state.SetLabel(mode == kOff ? "telemetry off" : mode == kDeadBroker ? "dead broker" : "local broker");
}

void BM_event_line(benchmark::State& state)
{
    run_publisher(state, false);
}
BENCHMARK(BM_event_line)->Arg(kOff)->Arg(kDeadBroker)->Arg(kLiveBroker);

// One record tick of two systems with 16 sensors each.
void BM_record_tick(benchmark::State& state)
{
    run_publisher(state, true);
}
BENCHMARK(BM_record_tick)->Arg(kOff)->Arg(kDeadBroker)->Arg(kLiveBroker);

void BM_record_payload(benchmark::State& state)
{
    BenchStation bs;
    long long seq = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string p = record_payload(bs.station.state, 0, seq++, "2026-12-13T11:37:07+01:00");
        bytes = p.size();
        benchmark::DoNotOptimize(p.data());
    }
    state.counters["payload_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_record_payload);

// Append, hand out and acknowledge: the spool's whole work per message.
void BM_spool_round_trip(benchmark::State& state)
{
    QTemporaryDir dir;
    Spool spool(dir.path().toStdString(), 64u << 20);
    std::string error;
    spool.open(error);
    const std::string payload(600, 'x');
    for (auto _ : state) {
        spool.append(SpoolClass::Record, "tqv/s/tqv1/record", false, [&](long long) { return payload; });
        auto m = spool.take_next();
        spool.acknowledge(m->id);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_spool_round_trip);

// K stations (one client each) publish record-sized QoS 1 messages to a local
// mosquitto as fast as 64 messages in flight per client allow.
void BM_local_broker_stations(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    LocalBroker broker;
    std::vector<std::unique_ptr<MqttLink>> links;
    const std::string payload(1200, 'x');  // a record of 16 sensors is about this size
    long long acked = 0;
    for (int i = 0; i < k; ++i) {
        auto link = std::make_unique<MqttLink>();
        MqttLink* l = link.get();
        const std::string topic = "tqv/ship" + std::to_string(i) + "/tqv1/record";
        QObject::connect(l, &MqttLink::published, [&acked, l, topic, &payload] {
            ++acked;
            l->publish(topic, payload, false);
        });
        QObject::connect(l, &MqttLink::connected, [l, topic, &payload] {
            for (int j = 0; j < 64; ++j)
                l->publish(topic, payload, false);
        });
        MqttOptions o;
        o.host = "127.0.0.1";
        o.port = broker.port;
        o.client_id = "bench-" + std::to_string(i);
        QString reason;
        l->start(o, reason);
        links.push_back(std::move(link));
    }
    QElapsedTimer wait;
    wait.start();
    while (acked == 0 && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const long long start = acked;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        const long long goal = acked + 1000;
        while (acked < goal)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    state.counters["msgs_per_s"] = static_cast<double>(acked - start) * 1000.0 / static_cast<double>(t.elapsed());
    state.SetLabel(std::to_string(k) + " stations");
    for (auto& l : links)
        l->stop();
}
BENCHMARK(BM_local_broker_stations)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return tqv::bench::run_with_qt(argc, argv);
}
