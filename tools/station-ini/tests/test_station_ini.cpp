// The configuration the helper writes, read back by the station's own loading:
// what the demo's command line asks for is what the station gets, and a
// command line that cannot be meant writes nothing.
#include <QTemporaryDir>
#include <QTest>

#include "base/config.h"
#include "base/ini_file.h"
#include "base/ini_keys.h"
#include "station_ini.h"
#include "station_ini_options.h"

using namespace tqv;
using namespace tqv::station_ini;

namespace {

// Converts to QString so that failed QCOMPAREs print both strings readably.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

class TestStationIni : public QObject {
    Q_OBJECT

private slots:
    // Round trip: parse a full command line, write the ini into a temporary directory, then load
    // it with config_load exactly as the station does, and check each requested value. If any step
    // breaks, the mismatch shows here.
    void command_line_reaches_the_station()
    {
        QTemporaryDir dir;
        const std::string d = dir.path().toStdString();
        // clang-format off
        const OptionsParse parsed = parse_options({d, "--systems", "3", "--period", "500", "--autostart",
                                                   "--password", "demo", "--location", "1=Engine room port",
                                                   "--location", "3=Generator", "--relay-texts", "1=Shutdown,Slowdown",
                                                   "--modbus-port", "15020", "--registers", "123", "--register-view",
                                                   "--refresh", "2"});
        // clang-format on
        QCOMPARE(q(parsed.error), QString());
        // The ini must be written before IniFile opens ini_path(d); otherwise config_load would
        // read nothing.
        QVERIFY(write_station_ini(parsed.settings));

        IniFile ini(ini_path(d));
        StationState st;
        config_load(ini, st);
        QCOMPARE(st.max_tqvsys, Word(3));
        QCOMPARE(st.upd_periode, Word(500));
        QVERIFY(is_true(st.autostart));
        // Log mode and the event file come from the fixed DIR layout, not from any option.
        QCOMPARE(st.log_mode, Word(1));
        QCOMPARE(st.eventfile_ena, Word(1));
        QCOMPARE(q(st.evtpath), q(d + "/events/"));
        QCOMPARE(q(ini.read(key::kPortdir)), q(d + "/ports"));
        QCOMPARE(q(st.password), QStringLiteral("demo"));
        // System 2 had no --location, so it expects the "System N" default.
        const QStringList locations{"Engine room port", "System 2", "Generator"};
        for (int s = 0; s < 3; ++s) {
            // System N must be linked to port N, giving comport values 1, 2, 3.
            QCOMPARE(st.comport.at(static_cast<std::size_t>(s)), Word(s + 1));
            QCOMPARE(q(st.system(s).location), locations.at(s));
            QCOMPARE(q(st.system(s).logpath), q(d + "/logs/"));
        }
        // "1=Shutdown,Slowdown" is split at the comma; the second half lands in relay 2.
        QCOMPARE(q(st.system(0).text_almrel2), QStringLiteral("Slowdown"));
        QCOMPARE(q(st.system(1).text_almrel1), QStringLiteral("Shutdown"));  // the station's default
        QCOMPARE(q(st.ip_adr), QStringLiteral("127.0.0.1"));
        QCOMPARE(st.ip_port, std::uint16_t{15020});
        QCOMPARE(st.reg_number, Word(123));
        // No option names these fields, but a configured Modbus forward expects them to load as 1.
        QCOMPARE(int(st.ip_autoc), 1);
        QCOMPARE(int(st.ip_ena_trs), 1);
        QCOMPARE(st.ip_polar, Word(1));
        QCOMPARE(st.ip_sysstat, Word(1));
        QCOMPARE(st.ip_parameter, Word(1));
        QCOMPARE(int(st.reg_view), 1);
        QCOMPARE(int(st.ip_refresh), 2);
    }

    // Each row gives a command line and the exact first error expected. For instance, "--systems
    // 7" parses as a number but lies outside 1..6.
    void command_lines_that_cannot_be_meant_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("no directory") << QStringList{"--systems", "2"} << "no directory given";
        QTest::newRow("seven systems") << QStringList{"d", "--systems", "7"} << "--systems takes a number 1..6";
        QTest::newRow("location of system 0")
            << QStringList{"d", "--location", "0=x"} << "--location takes N=TEXT, N a system 1..6";
        QTest::newRow("one relay text") << QStringList{"d", "--relay-texts", "1=Shutdown"}
                                        << "--relay-texts takes N=TEXT1,TEXT2, N a system 1..6";
        QTest::newRow("register view without Modbus")
            << QStringList{"d", "--register-view"} << "--registers, --register-view and --refresh need --modbus-port";
        // "--period" is last, so value() reports the missing value before the range check can.
        QTest::newRow("value missing") << QStringList{"d", "--period"} << "--period needs a value";
        QTest::newRow("unknown option") << QStringList{"d", "--colour"} << "unknown option --colour";
    }

    void command_lines_that_cannot_be_meant()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        std::vector<std::string> a;
        for (const QString& s : args)
            a.push_back(s.toStdString());
        // Only the error text is compared; the partly filled settings are not examined.
        QCOMPARE(q(parse_options(a).error), error);
    }
};

// Runs without a GUI application, since only files and parsing are tested.
QTEST_GUILESS_MAIN(TestStationIni)
#include "test_station_ini.moc"
