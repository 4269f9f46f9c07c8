// Fleet telemetry without a network: the settings and what they refuse, the
// private credentials file, the JSON texts and the payloads' fields.
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "base/ini_file.h"
#include "base/ini_keys.h"
#include "telemetry/json_text.h"
#include "telemetry/telemetry_payloads.h"
#include "telemetry/telemetry_settings.h"

using namespace tqv;

namespace {

// On a parse error or a non-object, a warning is logged and QJsonDocument::object() returns an
// empty object. Later field checks then fail instead of crashing.
QJsonObject parsed(const std::string& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qWarning() << "not a JSON object:" << json.c_str();
    return doc.object();
}

}  // namespace

class TestTelemetryMessages : public QObject {
    Q_OBJECT

private slots:
    // An empty QString in "problem" means the level is accepted. Dots, dashes and 8-bit bytes
    // pass. Empty text, "/", "+", "#", blanks, tabs, control characters and 0x7F are refused, each
    // with its own message.
    void topic_levels_data()
    {
        QTest::addColumn<QByteArray>("level");
        QTest::addColumn<QString>("problem");
        QTest::newRow("plain") << QByteArray("tqv") << QString();
        QTest::newRow("dots, dashes, 8-bit") << QByteArray("MV-Nord.\xe4") << QString();
        QTest::newRow("empty") << QByteArray() << QString("Station id is empty");
        QTest::newRow("slash") << QByteArray("a/b") << QString("Station id must not hold \"/\"");
        QTest::newRow("plus") << QByteArray("a+") << QString("Station id must not hold \"+\"");
        QTest::newRow("hash") << QByteArray("#") << QString("Station id must not hold \"#\"");
        QTest::newRow("blank") << QByteArray("ship 7") << QString("Station id must not hold blanks");
        QTest::newRow("tab") << QByteArray("ship\t7") << QString("Station id must not hold blanks");
        QTest::newRow("control") << QByteArray("ship\x01") << QString("Station id must not hold control characters");
        QTest::newRow("delete") << QByteArray("ship\x7f") << QString("Station id must not hold control characters");
    }
    void topic_levels()
    {
        QFETCH(QByteArray, level);
        QFETCH(QString, problem);
        // The first argument is the field name that starts each message, here "Station id".
        const auto p = topic_level_problem("Station id", level.toStdString());
        // No problem maps to a null QString, so one column covers both outcomes.
        QCOMPARE(p ? QString::fromStdString(*p) : QString(), problem);
    }

    void settings_defaults_and_round_trip()
    {
        QTemporaryDir dir;
        // A fresh ini in a temporary directory has no keys, so the load returns defaults. The
        // station defaults to the name given as the second argument.
        IniFile ini((dir.path() + "/tqv.ini").toStdString());
        const TelemetrySettings d = load_telemetry_settings(ini, "host7");
        QCOMPARE(d.enabled, false);
        QCOMPARE(d.port, kMqttPort);
        QCOMPARE(d.prefix, std::string("tqv"));
        QCOMPARE(d.station, std::string("host7"));
        QCOMPARE(d.period_ms, 60000LL);
        QCOMPARE(d.spool_mb, 512LL);
        // Nothing may be published with an empty host.
        QVERIFY(telemetry_settings_problem(d).has_value());

        // With TLS on and no port key, the default port becomes the TLS port.
        ini.write(key::kMQTTTls, "1");
        QCOMPARE(load_telemetry_settings(ini, "h").port, kMqttTlsPort);
        // A period of 5 ms is raised to kMinRecordPeriodMs rather than refused.
        ini.write(key::kMQTTPeriodMs, "5");  // below the floor
        QCOMPARE(load_telemetry_settings(ini, "h").period_ms, kMinRecordPeriodMs);

        // Every field is set away from its default. Loading with the fallback "other" must still
        // give "MV-Nord", so the station is read from the file.
        TelemetrySettings s;
        s.enabled = true;
        s.host = "broker.ship";
        s.port = 18830;
        s.prefix = "fleet";
        s.station = "MV-Nord";
        s.user = "ship7";
        s.tls = true;
        s.ca_file = "/etc/ssl/ca.pem";
        s.period_ms = 1000;
        s.spool_mb = 64;
        save_telemetry_settings(s, ini);
        QCOMPARE(load_telemetry_settings(ini, "other"), s);
        QVERIFY(!telemetry_settings_problem(s));
        // The topic prefix is checked by the same level rules, with "Topic prefix" as its name.
        s.prefix = "fleet/a";
        QCOMPARE(*telemetry_settings_problem(s), std::string("Topic prefix must not hold \"/\""));
    }

    // The password file is private from its first byte, also when a readable
    // file was there before; the configuration never holds the password.
    void credentials_file_is_private()
    {
        QTemporaryDir dir;
        const std::string ini_path = (dir.path() + "/tqv.ini").toStdString();
        // The credentials file sits beside the ini file, under kCredentialsFileName.
        const std::string path = credentials_path(ini_path);
        QCOMPARE(QString::fromStdString(path), dir.path() + "/" + kCredentialsFileName);
        // A file that does not exist reads as an empty password.
        QCOMPARE(read_password_file(path), std::string());
        // A readable file with old content is put in place first, so the write must tighten an
        // existing mode and not just create a new file.
        std::ofstream(path) << "old";
        ::chmod(path.c_str(), 0644);
        // With the umask at 0 the process mask cannot remove any bits, so the 0600 result must
        // come from write_password_file itself.
        const mode_t old_mask = ::umask(0);
        const bool written = write_password_file(path, "s3cret pass");
        ::umask(old_mask);
        QVERIFY(written);
        struct stat st {};
        QCOMPARE(::stat(path.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(read_password_file(path), std::string("s3cret pass"));
        // No file named path + ".tmp" may remain after the write.
        QVERIFY(!QFile::exists(QString::fromStdString(path + ".tmp")));
    }

    void json_strings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("plain") << QByteArray("Engine 1") << QByteArray("\"Engine 1\"");
        QTest::newRow("quote, backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("controls") << QByteArray("a\r\n\x01") << QByteArray("\"a\\r\\n\\u0001\"");
        QTest::newRow("valid UTF-8 stays") << QByteArray("K\xc3\xbchler") << QByteArray("\"K\xc3\xbchler\"");
        QTest::newRow("Latin-1 becomes UTF-8") << QByteArray("K\xfchler") << QByteArray("\"K\xc3\xbchler\"");
        QTest::newRow("overlong is not UTF-8") << QByteArray("\xc0\xaf") << QByteArray("\"\xc3\x80\xc2\xaf\"");
        QTest::newRow("cut sequence") << QByteArray("\xe2\x82") << QByteArray("\"\xc3\xa2\xc2\x82\"");
    }
    void json_strings()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, json);
        QCOMPARE(QByteArray::fromStdString(json_string(text.toStdString())), json);
    }

    // Lines start with ';'. The system comes from "TQV n" or "Evaluator n" and the sensor from
    // "Sensor n", with 0 when absent. The kind drops a trailing "!" and its blank.
    void event_fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<QString>("kind");
        QTest::newRow("sensor event") << ";TQV 2 Sensor 13 Oilmist Prealarm ON !" << 2 << 13 << "Oilmist Prealarm ON";
        QTest::newRow("system event") << ";TQV 1 Relay Alarm 1 ON !" << 1 << 0 << "Relay Alarm 1 ON";
        QTest::newRow("link lost") << ";Evaluator 3 not connected" << 3 << 0 << "Evaluator not connected";
        QTest::newRow("acknowledged") << ";Mainalarm confirmed by operator!" << 0 << 0
                                      << "Mainalarm confirmed by operator";
        QTest::newRow("start") << ";Vrin Logger software started !" << 0 << 0 << "Vrin Logger software started";
        QTest::newRow("no number") << ";TQV x" << 0 << 0 << "x";
    }
    void event_fields()
    {
        QFETCH(QString, line);
        QFETCH(int, system);
        QFETCH(int, sensor);
        QFETCH(QString, kind);
        const EventFields f = tqv::event_fields(line.toStdString());
        QCOMPARE(f.system, system);
        QCOMPARE(f.sensor, sensor);
        QCOMPARE(QString::fromStdString(f.kind), kind);
        // The payload text is the line without its leading ';'. The system and sensor keys appear
        // only when their value is above 0.
        const QJsonObject o = parsed(event_payload(line.toStdString(), 41, "t"));
        QCOMPARE(o["seq"].toInt(), 41);
        QCOMPARE(o["text"].toString(), line.mid(1));
        QCOMPARE(o.contains("system"), system > 0);
        QCOMPARE(o.contains("sensor"), sensor > 0);
    }

    void record_payload_fields()
    {
        StationState st;
        // System index 1 is reported as "system": 2.
        st.max_tqvsys = 2;
        SystemRecord& r = st.system(1);
        // The Latin-1 byte 0xFC arrives in the JSON as UTF-8 "ü".
        r.location = "Engine \xfc";
        r.connected = kTrue;
        r.relay_alarm1 = kTrue;
        // Three sensors give three array entries. Sensor 3 is entry 2, with its location taken
        // from sensor_location[1][2].
        r.eva_nrsens = 3;
        r.opa[2] = 77;
        r.omc_rel[2] = -5;
        // 0x8001 has the top bit set, so it must come out as 32769 and not as a negative number.
        r.sens_status[0] = static_cast<Word>(0x8001);
        st.sensor_location[1][2] = "Cyl 3";
        const QJsonObject o = parsed(record_payload(st, 1, 9, "2026-01-02T03:04:05+00:00"));
        QCOMPARE(o["seq"].toInt(), 9);
        QCOMPARE(o["system"].toInt(), 2);
        QCOMPARE(o["time"].toString(), QString("2026-01-02T03:04:05+00:00"));
        QCOMPARE(o["location"].toString(), QString::fromUtf8("Engine \xc3\xbc"));
        QCOMPARE(o["connected"].toBool(), true);
        QCOMPARE(o["relays"].toObject()["alarm1"].toBool(), true);
        QCOMPARE(o["relays"].toObject()["ready"].toBool(), false);
        const QJsonArray sensors = o["sensors"].toArray();
        QCOMPARE(sensors.size(), 3);
        const QJsonObject s3 = sensors[2].toObject();
        QCOMPARE(s3["sensor"].toInt(), 3);
        QCOMPARE(s3["location"].toString(), QString("Cyl 3"));
        QCOMPARE(s3["opa"].toInt(), 77);
        QCOMPARE(s3["omc"].toInt(), -5);
        for (const char* k : {"ref", "temp", "oilmist", "trans", "error"})
            QVERIFY2(s3.contains(k), k);
        QCOMPARE(sensors[0].toObject()["status"].toInt(), 0x8001);  // a word, not a negative number

        // A sensor count from the line never reaches past the sixteen sensors.
        r.eva_nrsens = 400;
        QCOMPARE(parsed(record_payload(st, 1, 0, "t"))["sensors"].toArray().size(), kSensors);
        r.eva_nrsens = -1;
        QCOMPARE(parsed(record_payload(st, 1, 0, "t"))["sensors"].toArray().size(), 0);
    }

    void parameters_and_status()
    {
        SystemRecord r;
        r.almlevel = 70;
        // Each signature must change when any of its fields changes. ev_oil_main[15] tests the
        // last sensor's flag.
        const std::string before = parameters_signature(r);
        QCOMPARE(parsed(parameters_payload(r, 0, 3, "t"))["almlevel"].toInt(), 70);
        r.talmplevel2 = 5;
        QVERIFY(parameters_signature(r) != before);
        const std::string alarms = alarm_state_signature(r);
        r.ev_oil_main[15] = kTrue;
        QVERIFY(alarm_state_signature(r) != alarms);

        StatusFigures f;
        f.version = "3.16";
        f.systems = 2;
        f.dropped_records = 4;
        // The online payload carries state, seq and the dropped-record count. The offline payload
        // carries no seq.
        const QJsonObject o = parsed(online_payload(f, 12, "t"));
        QCOMPARE(o["state"].toString(), QString("online"));
        QCOMPARE(o["seq"].toInt(), 12);
        QCOMPARE(o["dropped"].toObject()["records"].toInt(), 4);
        const QJsonObject will = parsed(offline_payload());
        QCOMPARE(will["state"].toString(), QString("offline"));
        QVERIFY(!will.contains("seq"));

        // Topics are prefix/station/tqv(index + 1)/kind, so index 0 gives "tqv1". Events and
        // status topics have no system level.
        QCOMPARE(record_topic("tqv", "MV-Nord", 1), std::string("tqv/MV-Nord/tqv2/record"));
        QCOMPARE(parameters_topic("tqv", "s", 0), std::string("tqv/s/tqv1/parameters"));
        QCOMPARE(events_topic("tqv", "s"), std::string("tqv/s/events"));
        QCOMPARE(status_topic("tqv", "s"), std::string("tqv/s/status"));
    }

    void iso_time_with_offset_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("text");
        // These are POSIX TZ strings, where the sign is inverted: "ABC-2" is two hours east
        // (+02:00) and "ABC+3:30" is west (-03:30).
        QTest::newRow("UTC") << QByteArray("UTC0") << "2026-12-13T11:37:07+00:00";
        QTest::newRow("east") << QByteArray("ABC-2") << "2026-12-13T11:37:07+02:00";
        QTest::newRow("west, half hour") << QByteArray("ABC+3:30") << "2026-12-13T11:37:07-03:30";
    }
    void iso_time_with_offset()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QString, text);
        // TZ is restored and tzset rerun before the comparison, so a failing QCOMPARE, which
        // returns early, cannot leave the altered zone for later tests.
        const QByteArray old = qgetenv("TZ");
        qputenv("TZ", tz);
        ::tzset();
        const std::string t = iso_time(DateTime{2026, 12, 13, 11, 37, 7});
        qputenv("TZ", old);
        ::tzset();
        QCOMPARE(QString::fromStdString(t), text);
    }
};

// Runs the test without a QApplication object.
QTEST_APPLESS_MAIN(TestTelemetryMessages)
#include "test_telemetry_messages.moc"
