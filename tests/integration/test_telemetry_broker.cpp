// Fleet telemetry against a real mosquitto on loopback: the documented
// topics and fields arrive; a broker outage and a killed station lose no
// message and no seq; wrong credentials and a refused station id say so
// clearly and nothing stalls.
#include <QtTest>

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "base/clock.h"
#include "mqtt_broker.h"
#include "station/station.h"
#include "telemetry/qt/frm_telemetry.h"
#include "telemetry/qt/telemetry_publisher.h"
#include "telemetry/telemetry_settings.h"

using namespace tqv;
using namespace tqv::test;

namespace {

// Joins rel onto the build directory named by TQV_BINARY_DIR; if the variable is unset, the path
// starts with "/", so "tqv-station" becomes "/tqv-station".
QString bin(const QString& rel)
{
    return qEnvironmentVariable("TQV_BINARY_DIR") + QLatin1Char('/') + rel;
}

// Every seq from 0 to the last that arrived, each first arrival in order.
bool complete_in_order(const QList<int>& seqs, int at_least)
{
    // A gapless list that is still too short fails here, so {0, 1, 2} with at_least 10 returns
    // false. Callers use at_least as the minimum they wait for.
    if (seqs.size() < at_least)
        return false;
    // Each entry must equal its index, counting from 0: {0, 1, 2} passes, {0, 2} fails at index 1,
    // and {1, 2} fails at index 0.
    for (int i = 0; i < seqs.size(); ++i)
        if (seqs[i] != i)
            return false;
    return true;
}

}  // namespace

// Each scenario starts its own broker and station. dir_ holds one subdirectory per station name,
// so the ini files of different tests never share a path. station_ is replaced by each new_station
// call.
class TestTelemetryBroker : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    SystemClock clock_;
    std::unique_ptr<Station> station_;

    // Topics are built from prefix and station, e.g. "tqv/MV-Test/tqv1/record" and
    // "tqv/MV-Test/events", which are the strings every test subscribes to or checks. The
    // full-spool test passes a period of 3600000 ms.
    TelemetrySettings settings(quint16 port, int period_ms = 100)
    {
        TelemetrySettings s;
        s.enabled = true;
        s.host = "127.0.0.1";
        s.port = port;
        s.prefix = "tqv";
        s.station = "MV-Test";
        s.period_ms = period_ms;
        s.spool_mb = 4;
        return s;
    }

    // A fresh station with two running systems in a directory of its own.
    void new_station(const QString& name)
    {
        // mkpath runs before the Station is built, so the directory that will hold its tqv.ini
        // exists.
        QDir(dir_.path()).mkpath(name);
        station_ = std::make_unique<Station>((dir_.path() + "/" + name + "/tqv.ini").toStdString(), clock_);
        StationState& st = station_->state;
        // Two systems with two sensors each. System indices here start at 0, while topics and
        // event lines count from 1: system(1) is "tqv2", and sensor_location[0][1] is "Cyl 2" of
        // "TQV 1".
        st.max_tqvsys = 2;
        for (int s = 0; s < 2; ++s) {
            st.channel_on[s] = kTrue;
            st.system(s).eva_nrsens = 2;
            st.system(s).connected = kTrue;
            st.system(s).location = s == 0 ? "Engine 1" : "Engine 2";
        }
        st.sensor_location[0][1] = "Cyl 2";
        // The first test reads this opa of 42 back from index 1 of the sensors array in the tqv1
        // record.
        st.system(0).opa[1] = 42;
    }

private slots:
    // Every station directory is created under dir_, so a failed temporary directory would break
    // all later tests.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void records_events_parameters_and_status_arrive()
    {
        MqttBroker broker;
        QVERIFY(broker.start());
        MqttSubscriber sub(broker.port(), "tqv/#");
        QVERIFY(sub.ready(broker.port()));
        new_station("fields");
        TelemetryPublisher pub(*station_);
        pub.attach_event_log();
        pub.apply(settings(broker.port()), "");
        // Connecting happens in the event loop; QTRY keeps the loop running and polls for up to 10
        // s.
        QTRY_VERIFY_WITH_TIMEOUT(pub.connected(), 10000);

        // The event names system 1 and sensor 2. Marking system(1) as loaded with almlevel 70 is
        // meant to yield a tqv2 parameters message. The wait asks for at least two records per
        // system besides events, parameters and status.
        station_->events.event_write(";TQV 1 Sensor 2 Oilmist Prealarm ON !");
        station_->state.system(1).para_loaded = kTrue;
        station_->state.system(1).almlevel = 70;
        QTRY_VERIFY_WITH_TIMEOUT(
            sub.on("tqv/MV-Test/tqv1/record").size() >= 2 && sub.on("tqv/MV-Test/tqv2/record").size() >= 2 &&
                !sub.on("tqv/MV-Test/events").isEmpty() && !sub.on("tqv/MV-Test/tqv2/parameters").isEmpty() &&
                !sub.on("tqv/MV-Test/status").isEmpty(),
            10000);
        // The first record of system 1 carries seq 0. Its time must be local time with a numeric
        // UTC offset, such as 2024-03-05T06:00:00+01:00, with no fraction and no "Z".
        const QJsonObject rec = sub.on("tqv/MV-Test/tqv1/record").first().payload;
        QCOMPARE(rec["seq"].toInt(), 0);
        QCOMPARE(rec["location"].toString(), QString("Engine 1"));
        QCOMPARE(rec["connected"].toBool(), true);
        QVERIFY(rec["time"].toString().contains(
            QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$")));
        const QJsonObject sensor2 = rec["sensors"].toArray()[1].toObject();
        QCOMPARE(sensor2["location"].toString(), QString("Cyl 2"));
        QCOMPARE(sensor2["opa"].toInt(), 42);
        const QJsonObject ev = sub.on("tqv/MV-Test/events").first().payload;
        QCOMPARE(ev["system"].toInt(), 1);
        QCOMPARE(ev["sensor"].toInt(), 2);
        QCOMPARE(ev["kind"].toString(), QString("Oilmist Prealarm ON"));
        QCOMPARE(sub.on("tqv/MV-Test/tqv2/parameters").first().payload["almlevel"].toInt(), 70);
        const QJsonObject status = sub.on("tqv/MV-Test/status").first().payload;
        QCOMPARE(status["state"].toString(), QString("online"));
        QCOMPARE(status["systems"].toInt(), 2);

        // A relay that switches sends a record at once, not a period later.
        pub.record_timer()->stop();
        // The periodic timer was stopped just above, so the record count taken here is the
        // baseline. A newer record with alarm1 set is then attributed to the relay switch.
        const qsizetype before = sub.on("tqv/MV-Test/tqv1/record").size();
        station_->state.system(0).relay_alarm1 = kTrue;
        // (A periodic record already on its way may arrive first.)
        QTRY_VERIFY_WITH_TIMEOUT(sub.on("tqv/MV-Test/tqv1/record").size() > before &&
                                     sub.on("tqv/MV-Test/tqv1/record").last().payload["relays"].toObject()["alarm1"].toBool(),
                                 5000);

        // Retained: a late subscriber gets status and parameters at once;
        // the status of a station that went away is the plain "offline".
        pub.shutdown();
        // This client subscribes only after shutdown, under the name "late", so anything it
        // receives was kept by the broker. last() is used because more than one message may
        // arrive.
        MqttSubscriber late(broker.port(), "tqv/MV-Test/status", "late");
        QTRY_VERIFY_WITH_TIMEOUT(!late.messages().isEmpty(), 10000);
        QCOMPARE(late.messages().last().payload["state"].toString(), QString("offline"));
        QVERIFY(!late.messages().last().payload.contains("seq"));
    }

    void broker_outage_loses_no_seq()
    {
        MqttBroker broker;
        QVERIFY(broker.start());
        MqttSubscriber sub(broker.port(), "tqv/#");
        QVERIFY(sub.ready(broker.port()));
        new_station("outage");
        TelemetryPublisher pub(*station_);
        pub.attach_event_log();
        pub.apply(settings(broker.port()), "");
        QTRY_VERIFY_WITH_TIMEOUT(pub.connected(), 10000);
        // The timer writes an event every 20 ms, about 50 a second. "n > at_stop + 100" is
        // therefore roughly two seconds of events written while no broker is running.
        int n = 0;
        QTimer events;
        connect(&events, &QTimer::timeout, this,
                [&] { station_->events.event_write(";TQV 1 event " + std::to_string(n++)); });
        events.start(20);

        // More than 20 delivered events show that live publishing works before the outage starts.
        QTRY_VERIFY_WITH_TIMEOUT(sub.on("tqv/MV-Test/events").size() > 20, 10000);
        broker.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!pub.connected(), 10000);
        const int at_stop = n;
        QTRY_VERIFY_WITH_TIMEOUT(n > at_stop + 100, 20000);  // a few seconds into the outage
        // The events written during the outage are pending in the spool instead of being lost.
        QVERIFY(pub.spool()->pending() > 100);
        QVERIFY(broker.start());
        // The wait for reconnection is long (40 s); after it, 100 more events are written while
        // connected.
        QTRY_VERIFY_WITH_TIMEOUT(pub.connected(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(n > at_stop + 200, 20000);
        events.stop();
        // After the timer stops, the number of first arrivals must reach n, one for each event
        // written. complete_in_order then requires exactly seqs 0..n-1 in order.
        QTRY_VERIFY_WITH_TIMEOUT(sub.first_arrivals("tqv/MV-Test/events").size() == n, 30000);
        QVERIFY(complete_in_order(sub.first_arrivals("tqv/MV-Test/events"), n));
        for (const char* topic : {"tqv/MV-Test/tqv1/record", "tqv/MV-Test/tqv2/record"})
            QTRY_VERIFY2_WITH_TIMEOUT(complete_in_order(sub.first_arrivals(topic), 10), topic, 20000);
        // Once everything is sent, nothing may remain pending in the spool.
        QTRY_COMPARE_WITH_TIMEOUT(pub.spool()->pending(), std::uint64_t(0), 20000);
        QVERIFY(pub.status_text().startsWith("Connected"));
    }

    // A spool that fills during an outage drops records, never an event, and
    // the status after the outage says how many.
    void full_spool_drops_records_and_says_so()
    {
        // The broker is created but not started until later, and its port is used in the settings
        // now. So everything published before start() has to go to the spool.
        MqttBroker broker;
        new_station("full");
        for (int s = 0; s < 2; ++s)
            station_->state.system(s).eva_nrsens = 16;
        TelemetryPublisher pub(*station_);
        pub.attach_event_log();
        // Sixteen sensors per system make each record larger. 400 calls for two systems are about
        // 1.5 MB against a 1 MB spool, which forces drops.
        TelemetrySettings s = settings(broker.port(), 3600000);
        s.spool_mb = 1;
        pub.apply(s, "");
        // The 100 events are written before the records fill the spool, and none of them may be
        // dropped.
        for (int i = 0; i < 100; ++i)
            station_->events.event_write(";TQV 2 event " + std::to_string(i));
        for (int i = 0; i < 400; ++i)  // about 1.5 MB of records
            pub.publish_records();
        QVERIFY(pub.spool()->dropped_records() > 0);
        QCOMPARE(pub.spool()->dropped_events(), std::uint64_t(0));
        QVERIFY(broker.start());
        // The subscriber connects only after the broker starts. The events must still arrive as
        // the full run 0..99.
        MqttSubscriber sub(broker.port(), "tqv/#");
        QVERIFY(sub.ready(broker.port()));
        QTRY_VERIFY_WITH_TIMEOUT(complete_in_order(sub.first_arrivals("tqv/MV-Test/events"), 100), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!sub.on("tqv/MV-Test/status").isEmpty(), 30000);
        const QJsonObject status = sub.on("tqv/MV-Test/status").last().payload;
        QVERIFY(status["dropped"].toObject()["records"].toInt() > 0);
        QCOMPARE(status["dropped"].toObject()["events"].toInt(), 0);
        // The records that stayed are the newest, in order.
        QTRY_VERIFY_WITH_TIMEOUT(sub.first_arrivals("tqv/MV-Test/tqv1/record").contains(399), 30000);
        // The records kept must run without gaps up to 399, the last of the 400 calls (seq starts
        // at 0). So the dropped ones are the oldest.
        const QList<int> kept = sub.first_arrivals("tqv/MV-Test/tqv1/record");
        for (qsizetype i = 1; i < kept.size(); ++i)
            QCOMPARE(kept[i], kept[i - 1] + 1);
    }

    void wrong_credentials_and_refused_station_id_say_so()
    {
        QTemporaryDir pw;
        const QString pwfile = pw.filePath("passwd");
        // mosquitto_passwd -b -c creates the file with user "ship" and password "right". The
        // broker config then turns off anonymous access.
        QCOMPARE(QProcess::execute("mosquitto_passwd", {"-b", "-c", pwfile, "ship", "right"}), 0);
        MqttBroker broker(QStringLiteral("allow_anonymous false\npassword_file %1").arg(pwfile));
        QVERIFY(broker.start());
        new_station("credentials");
        TelemetryPublisher pub(*station_);
        TelemetrySettings s = settings(broker.port());
        s.user = "ship";
        // The second argument of apply is the password; the stored settings hold only the user.
        pub.apply(s, "wrong");
        QTRY_VERIFY_WITH_TIMEOUT(pub.status_text().contains("not authorised"), 10000);
        QVERIFY(!pub.connected());
        // The status line may describe the failure but must not echo the password text.
        QVERIFY(!pub.status_text().contains("wrong"));  // the password is never shown
        pub.apply(s, "right");
        QTRY_VERIFY_WITH_TIMEOUT(pub.connected(), 10000);

        // The window refuses a station id that cannot be a topic level, in
        // its status line, and what runs goes on running.
        station_->ini.write("MQTTStation", "MV-Test");
        // The window edits the publisher and the same ini that new values are written to.
        FrmTelemetry window(pub, station_->ini);
        window.show();
        auto* id = window.findChild<QLineEdit*>("Txt_station");
        QVERIFY(id);
        // In MQTT "/" separates topic levels, so "ship/7" would break the station's topic tree.
        id->setText("ship/7");
        QVERIFY(!window.apply());
        QCOMPARE(window.findChild<QLabel*>("Lbl_status")->text(), QString("Refused: Station id must not hold \"/\""));
        // PlainText keeps the refusal text from being read as rich text.
        QCOMPARE(window.findChild<QLabel*>("Lbl_status")->textFormat(), Qt::PlainText);
        // After a refused apply, the stored id and the running connection are unchanged.
        QCOMPARE(station_->ini.read("MQTTStation"), std::string("MV-Test"));
        QVERIFY(pub.connected());
        // The password field is masked and never filled with the stored one.
        auto* password = window.findChild<QLineEdit*>("Txt_password");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(password->text().isEmpty());
        // Escape on the focused field closes the window.
        QTest::keyClick(id, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // TLS: the right CA connects; another CA gives a clear status, no stall.
    void tls_with_a_wrong_ca_says_so()
    {
        QTemporaryDir certs;
        auto ssl = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(certs.path());
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start("openssl", args);
            // Returns false after a 60 s timeout or a nonzero exit. All output goes to the null
            // device.
            return p.waitForFinished(60000) && p.exitCode() == 0;
        };
        const QStringList ca{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj"};
        QVERIFY(ssl(ca + QStringList{"/CN=test-ca", "-keyout", "ca.key", "-out", "ca.pem"}));
        QVERIFY(ssl(ca + QStringList{"/CN=other-ca", "-keyout", "other.key", "-out", "other.pem"}));
        QVERIFY(ssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out",
                     "server.csr"}));
        QFile ext(certs.filePath("san.ext"));
        QVERIFY(ext.open(QIODevice::WriteOnly));
        ext.write("subjectAltName=IP:127.0.0.1\n");
        ext.close();
        QVERIFY(ssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                     "-days", "1", "-extfile", "san.ext", "-out", "server.pem"}));
        MqttBroker broker(QStringLiteral("allow_anonymous true\ncafile %1/ca.pem\ncertfile %1/server.pem\n"
                                         "keyfile %1/server.key")
                              .arg(certs.path()));
        QVERIFY(broker.start());
        new_station("tls");
        TelemetryPublisher pub(*station_);
        TelemetrySettings s = settings(broker.port());
        s.tls = true;
        // other.pem did not sign the server certificate, so the handshake fails. The status must
        // mention TLS instead of the connection hanging.
        s.ca_file = certs.filePath("other.pem").toStdString();
        pub.apply(s, "");
        QTRY_VERIFY_WITH_TIMEOUT(pub.status_text().contains("TLS"), 15000);
        QVERIFY(!pub.connected());
        s.ca_file = certs.filePath("ca.pem").toStdString();
        pub.apply(s, "");
        QTRY_VERIFY_WITH_TIMEOUT(pub.connected(), 15000);
        // A CA file that does not exist is refused at once.
        s.ca_file = certs.filePath("missing.pem").toStdString();
        // A plain QVERIFY with no QTRY wait: the unreadable CA file is reported before apply
        // returns.
        pub.apply(s, "");
        QVERIFY2(pub.status_text().startsWith("Not publishing: The CA file cannot be read"),
                 qPrintable(pub.status_text()));
    }

    // The real station with two simulated systems: killed while the broker is
    // down, started again, and every seq of the spool arrives.
    void killed_station_delivers_its_spool()
    {
        // The port is known before start(), so it can be written into MQTTPort while nothing is
        // listening yet.
        MqttBroker broker;
        QTemporaryDir work;
        QDir(work.path()).mkpath("logs");
        QFile ini(work.filePath("TQV-Zidavi6RUZ.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= 2\nautostart=1\nlog_mode= 0\n"
                                 "portdir=%1/ports\ncomport 1= 1\ncomport 2= 2\nlocation 1=Alpha\nlocation 2=Beta\n"
                                 "logpath 1=%1/logs/\nlogpath 2=%1/logs/\neventfile_ena=1\nevtpath=%1/logs/\n"
                                 "MQTTEnable=1\nMQTTHost=127.0.0.1\nMQTTPort=%2\nMQTTStation=ship\nMQTTPeriodMs=200\n")
                      .arg(work.path())
                      .arg(broker.port())
                      .toLatin1());
        ini.close();
        QProcess sim;
        sim.setProgram(bin("tools/sim/tqv-sim"));
        sim.setArguments({"--portdir", work.filePath("ports"), "--quiet", "--port", "1", "--port", "2"});
        sim.start();
        QVERIFY(sim.waitForStarted());
        // The simulator is started with ports 1 and 2; the test waits until ports/COM2 exists
        // under the port directory.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(work.filePath("ports/COM2")), 10000);

        // The station starts in the work directory that holds the ini written above, and its
        // stderr is forwarded to the test output.
        auto start_station = [&](QProcess& p) {
            p.setWorkingDirectory(work.path());
            p.setProgram(bin("tqv-station"));
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start();
            return p.waitForStarted();
        };
        QProcess first;
        QVERIFY(start_station(first));
        // Records of both systems pile up in the spool while the broker is down.
        const QString spool = work.filePath("logs/mqtt-spool");
        // The test waits until one r-*.seg segment in the spool directory is larger than 60000
        // bytes, i.e. records have piled up while the broker was down.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(spool).entryList({"r-*.seg"}).size() > 0 &&
                                     QFileInfo(spool + "/" + QDir(spool).entryList({"r-*.seg"}).first()).size() > 60000,
                                 30000);
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        // SIGKILL gives the station no chance to shut down. Anything that survives must already be
        // in the spool files.
        QVERIFY(first.waitForFinished(5000));

        // The broker and subscriber are ready before the second run starts, so the spool replay is
        // seen from seq 0.
        QVERIFY(broker.start());
        MqttSubscriber sub(broker.port(), "tqv/ship/#");
        QVERIFY(sub.ready(broker.port()));
        QProcess second;
        QVERIFY(start_station(second));
        // The spool of the first run (dozens of records of each system, the
        // start line) and the second run's messages arrive, no seq missing.
        for (const char* topic : {"tqv/ship/tqv1/record", "tqv/ship/tqv2/record"})
            QTRY_VERIFY2_WITH_TIMEOUT(complete_in_order(sub.first_arrivals(topic), 30), topic, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(complete_in_order(sub.first_arrivals("tqv/ship/events"), 2), 30000);
        // The first event to arrive is the first run's start line, which was spooled before the
        // kill.
        QCOMPARE(sub.on("tqv/ship/events").first().payload["kind"].toString(), QString("Vrin Logger software started"));
        QTRY_VERIFY_WITH_TIMEOUT(!sub.on("tqv/ship/status").isEmpty() &&
                                     sub.on("tqv/ship/status").last().payload["state"].toString() == "online",
                                 10000);
        // The station is stopped before the simulator that serves its ports.
        second.terminate();
        QVERIFY(second.waitForFinished(10000));
        sim.terminate();
        sim.waitForFinished(5000);
    }
};

// QTEST_MAIN supplies the application object; the QTRY waits and the FrmTelemetry window both need
// its event loop.
QTEST_MAIN(TestTelemetryBroker)
#include "test_telemetry_broker.moc"
