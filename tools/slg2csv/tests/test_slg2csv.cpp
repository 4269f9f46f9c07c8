// tqv-slg2csv on logs in a temporary directory: a log recorded by the
// station's own measurement log gives the expected rows for every kind,
// damaged lines are reported by number and skipped without ending the file,
// locations come from header or file name, and bad usage gets a clear message.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "base/clock.h"
#include "base/debug_trace.h"
#include "base/ini_file.h"
#include "base/station_state.h"
#include "logging/measurement_log.h"

using namespace tqv;

namespace {

// The location goes into both the INI and the station state, and it reappears in the log's
// directory, its file name and every expected row.
constexpr const char* kLocation = "Engine room 1";

// Frames as an evaluator sends them (without CR LF), with the values they carry.
constexpr const char* kParameterFrame =
    ":8105K01V3.16 SIM    0000000000000000SIM000010300320023005F005A001E00050014006400000001000300010028001E00010032"
    "0064FFFF6E";
// The station takes a parameter frame that ends before the number of sensors
// too: every missing field reads as 0.
constexpr const char* kShortParameterFrame = ":8105K01V3.16 SIM";
// The expected rows of these frames carry 12, 11, 9 and 7 fields; the 7-field frame follows the
// 12-field one, so a test can see that its missing fields stay empty.
constexpr const char* kSensor1Fields12 = ":000007000503E4004C000203CA0021000000000300FFFB000EC9";
constexpr const char* kSensor2Fields11 = ":010006000303DA004E000203CF0001000000000313000EF3";
constexpr const char* kSensor3Fields9 = ":020005000203E2004C000103CC000100040002BC";
constexpr const char* kSensor1Fields7 = ":00FFF6000503E4FFF6000203CA4021C9";  // after the 12-field frame
// The text frame holds commas and quotes, so it must come out quoted; the last frame belongs to
// neither named kind and lands in the other table.
constexpr const char* kTextFrame = ":80TEMP,\"HOT\",1";
constexpr const char* kOtherFrame = ":4012AB";

// code stays -1 and both lists stay empty when the process timed out or did not exit normally, so
// every later comparison fails.
struct Run {
    int code = -1;
    QStringList out;  // CSV records without their CR LF
    QStringList err;  // message lines
};

// Splits on CR LF and drops the empty piece after the last terminator, so "a\r\nb\r\n" gives a and
// b and empty output gives an empty list; Latin-1 keeps each byte as one character.
QStringList csv_records(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Waits up to 60 seconds and returns the exit code, the CSV records of standard output and the
// non-empty lines of standard error.
Run run_tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(TQV_SLG2CSV_BINARY), args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = csv_records(p.readAllStandardOutput());
    r.err = QString::fromLatin1(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return r;
}

// The fields of one CSV record (quoted fields hold no line ends here).
QStringList csv_fields(const QString& record)
{
    // A quoted flag is kept: outside quotes a comma ends the field, and inside them a doubled
    // quote adds one quote while a single quote ends the quoting. For example a,"x""y",b gives a,
    // x"y and b; the field after the loop is always appended, so an empty record gives one empty
    // field.
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype k = 0; k < record.size(); ++k) {
        const QChar c = record[k];
        if (quoted) {
            if (c == '"' && k + 1 < record.size() && record[k + 1] == '"') {
                field += '"';
                ++k;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    out << field;
    return out;
}

}  // namespace

// Each test runs the tool as its own process on files in a temporary directory that init creates
// afresh.
class TestSlg2Csv : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString recorded_;  // the log the station recorded in init()

    // Returns an empty path when opening fails or fewer bytes than given were written, so a run on
    // that path then fails.
    QString write_file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // A log as the station writes it: one hour of system 1, opened at
    // 14:00:03, the frames at 14:00:04, two events at 14:00:05, then stopped.
    QString record_log()
    {
        // The INI points system 1's logs at the temporary directory, with a trailing slash, and
        // gives its location.
        IniFile ini(dir_->filePath("TQV-Zidavi6RUZ.ini").toStdString());
        ini.write("logpath 1", (dir_->path() + "/").toStdString());
        ini.write("location 1", kLocation);
        StationState st;
        st.max_tqvsys = 1;
        st.log_mode = 1;
        st.system(0).location = kLocation;
        st.system(0).log_state = 2;
        // The manual clock fixes every stamp: the header and Log Started events get 14:00:03, the
        // frames get 14:00:04 and the two events get 14:00:05.
        ManualClock clock(DateTime{2024, 3, 12, 14, 0, 3});
        MeasurementLogs logs(st, ini, clock);
        logs.log_open(0);
        clock.set({2024, 3, 12, 14, 0, 4});
        for (const char* frame : {kParameterFrame, kShortParameterFrame, kSensor1Fields12, kSensor2Fields11,
                                  kSensor3Fields9, kSensor1Fields7, kTextFrame, kOtherFrame})
            logs.log_write(0, frame);
        clock.set({2024, 3, 12, 14, 0, 5});
        logs.log_write(0, "Sensor 3 Oilmist Prealarm ON !");
        logs.log_write(0, "Alarm Relay 1 ON !");
        const QString path = QString::fromStdString(logs.open_path(0));
        logs.log_close(0);
        return path;
    }

private slots:
    // Qt calls init before every test function, so each one gets a new directory and a newly
    // recorded log; the trace sink set here drops all text.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        set_debug_trace_sink([](std::string_view) {});
        recorded_ = record_log();
        // The clock's 2024-03-12 at hour 14 gives the hourly prefix 2024031214, inside a directory
        // named after the location.
        QVERIFY(recorded_.endsWith("/Engine room 1/2024031214Va_Engine room 1.slg"));
    }
    // An empty sink undoes init's replacement after each test.
    void cleanup() { set_debug_trace_sink({}); }

    void recorded_log_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("csv");
        // Each row opens with the stamp in three forms and the location: clock {2024,3,12,14,0,4}
        // gives 03-12-2024, 14:00:04 and 2024-03-12T14:00:04.
        const QString at4 = "03-12-2024,14:00:04,2024-03-12T14:00:04,Engine room 1,";
        const QString at3 = "03-12-2024,14:00:03,2024-03-12T14:00:03,Engine room 1,";
        const QString at5 = "03-12-2024,14:00:05,2024-03-12T14:00:05,Engine room 1,";
        // Fields a shorter frame does not carry are empty, not the zeros the
        // station's record holds for them, nor the values of an earlier frame.
        QTest::newRow("sensor") << QStringList{"--kind", "sensor"}
                                << QStringList{"date,time,iso_time,location,sensor,fields,opa,omc_rel,ref,temp,"
                                               "oilmist,trans,sens_status,sens_error,eva_error,cot_temp,tdiff,"
                                               "peak_accel",
                                               at4 + "1,12,7,5,996,76,2,970,33,0,0,768,-5,14",
                                               at4 + "2,11,6,3,986,78,2,975,1,0,0,787,14,",
                                               at4 + "3,9,5,2,994,76,1,972,1,4,2,,,",
                                               at4 + "1,7,4086,5,996,-10,2,970,33,,,,,"};
        // Scaling divides some columns by ten, so 7 becomes 0.7, 996 becomes 99.6 and -5 becomes
        // -0.5, while fields, omc_rel and temp keep their values.
        QTest::newRow("sensor scaled") << QStringList{"--kind", "sensor", "--scaled"}
                                       << QStringList{"date,time,iso_time,location,sensor,fields,opa,omc_rel,ref,"
                                                      "temp,oilmist,trans,sens_status,sens_error,eva_error,cot_temp,"
                                                      "tdiff,peak_accel",
                                                      at4 + "1,12,0.7,5,99.6,76,0.2,97.0,33,0,0,76.8,-0.5,1.4",
                                                      at4 + "2,11,0.6,3,98.6,78,0.2,97.5,1,0,0,78.7,1.4,",
                                                      at4 + "3,9,0.5,2,99.4,76,0.1,97.2,1,4,2,,,",
                                                      at4 + "1,7,408.6,5,99.6,-10,0.2,97.0,33,,,,,"};
        // The short frame fills idcode and eva_ver only; the 20 commas leave empty the other 20 of
        // the 22 columns after location.
        QTest::newRow("parameter")
            << QStringList{"--kind", "parameter"}
            << QStringList{"date,time,iso_time,location,idcode,eva_ver,eva_snr,eva_nrsens,almlevel,prealarmlevel,"
                           "talmlevel,talmplevel,trsdirty,trshyst,opalimit,malarmlevel2,alm2sensor,td_ssens,td_nsens,"
                           "td_ena,td_alarmlevel,td_palarmlevel,td_almena,td_talminh,talmlevel2,talmplevel2",
                           at4 + "05K01,V3.16 SIM    ,SIM00001,3,50,35,95,90,30,5,20,100,0,1,3,1,40,30,1,50,100,-1",
                           at4 + "05K01,V3.16 SIM" + QString(20, ',')};
        // The header line and Log Started carry the open time. Only the event naming a sensor
        // fills the sensor column, with 3. The test does not write Measure Stopped; it comes from
        // closing the log at 14:00:05.
        QTest::newRow("event") << QStringList{"--kind", "event"}
                               << QStringList{"date,time,iso_time,location,sensor,text",
                                              at3 + ",:89 TQV Logger Version 3.16_6DOZ  Engine room 1",
                                              at3 + ",Log Started",
                                              at5 + "3,Sensor 3 Oilmist Prealarm ON !",
                                              at5 + ",Alarm Relay 1 ON !",
                                              at5 + ",Measure Stopped"};
        // Its field is wrapped in quotes with each inner quote doubled, while the other frame's
        // text has nothing needing quotes.
        QTest::newRow("text") << QStringList{"--kind", "text"}
                              << QStringList{"date,time,iso_time,location,text", at4 + "\":80TEMP,\"\"HOT\"\",1\""};
        QTest::newRow("other") << QStringList{"--kind", "other"}
                               << QStringList{"date,time,iso_time,location,text", at4 + ":4012AB"};
    }
    void recorded_log()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, csv);
        // The recorded log's path goes after the row's options; a clean run must print no message
        // and exit with 0.
        const Run r = run_tool(args << recorded_);
        QCOMPARE(r.err, QStringList{});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, csv);
    }

    // All kinds in one table, in file order, written to a file with -o.
    void all_kinds_into_a_file()
    {
        const QString out = dir_->filePath("all.csv");
        // With -o, standard output stays empty and all kinds share one header starting with kind
        // and ending with text; every record must have as many fields as that header.
        const Run r = run_tool({"-o", out, recorded_});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringList{});
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList records = csv_records(f.readAll());
        QVERIFY(!records.isEmpty());
        const QStringList header = csv_fields(records.first());
        QCOMPARE(header.first(), QString("kind"));
        QCOMPARE(header.last(), QString("text"));
        QStringList kinds_and_texts;
        // The last field holds the text as logged, the whole frame for frames, so pairing it with
        // the kind checks both the table and the file order.
        for (const QString& record : records.mid(1)) {
            const QStringList fields = csv_fields(record);
            QCOMPARE(fields.size(), header.size());
            kinds_and_texts << fields.first() + " " + fields.last();
        }
        QCOMPARE(
            kinds_and_texts,
            (QStringList{"event :89 TQV Logger Version 3.16_6DOZ  Engine room 1", "event Log Started",
                         QString("parameter ") + kParameterFrame, QString("parameter ") + kShortParameterFrame,
                         QString("sensor ") + kSensor1Fields12, QString("sensor ") + kSensor2Fields11,
                         QString("sensor ") + kSensor3Fields9, QString("sensor ") + kSensor1Fields7,
                         QString("text ") + kTextFrame, QString("other ") + kOtherFrame,
                         "event Sensor 3 Oilmist Prealarm ON !", "event Alarm Relay 1 ON !", "event Measure Stopped"}));
    }

    // Every kind of damage in one file: each is reported with its line
    // number, and the good lines around it still give their rows.
    void damaged_lines_reported_and_skipped()
    {
        const QByteArray stamp = "#03-12-2024 14:00:04 ";
        // The fifth line's date has day 32, with the month first as in the stamps. The eighth
        // exceeds the 4096-character cap and the ninth is a text frame with 11 comma parts. The
        // eleventh is empty and the thirteenth lacks its line end.
        const QByteArray bytes = stamp + ":89 TQV Logger Version 3.16_6DOZ  Engine1\r\n"  // 1
                                 + stamp + "Log Started\r\n"                              // 2
                                 + stamp + kSensor1Fields12 + "\r\n"                      // 3
                                 + "garbage\r\n"                                          // 4
                                 + "#03-32-2024 14:00:04 " + kSensor1Fields12 + "\r\n"    // 5
                                 + stamp + ":000007000503GG004C000203CA0021C9\r\n"        // 6
                                 + stamp + kSensor2Fields11 + "\r\n"                      // 7
                                 + stamp + QByteArray(5000, 'x') + "\r\n"                 // 8
                                 + stamp + ":80a,b,c,d,e,f,g,h,i,j,k\r\n"                 // 9
                                 + stamp + "Evaluator not connected\r\n"                  // 10
                                 + "\r\n"                                                 // 11
                                 + stamp + "Evaluator connected\r\n"                      // 12
                                 + "#03-12-2024 14:00:0";                                 // 13
        const QString path = write_file("2024031214Va_Engine1.slg", bytes);
        const Run r = run_tool({"--kind", "all", path});
        QCOMPARE(
            r.err,
            (QStringList{path + ":4: line does not begin with \"#\": \"garbage\"", path + ":5: bad date 03-32-2024",
                         path + ":6: frame not accepted: bad hex in ref at position 12",
                         path + ":8: line longer than 4096 characters",
                         path + ":9: frame not accepted: text frame with 11 comma-separated parts "
                                "(at most 10)",
                         path + ":11: empty line", path + ":13: truncated line at the end of the file (no line end)"}));
        // Any skipped line makes the exit code 1, yet the good first, second, third, seventh,
        // tenth and twelfth lines still reach the CSV.
        QCOMPARE(r.code, 1);
        QStringList texts;
        // mid(1) skips the header record, and the last field is the text column.
        for (const QString& record : r.out.mid(1))
            texts << csv_fields(record).last();
        QCOMPARE(texts, (QStringList{":89 TQV Logger Version 3.16_6DOZ  Engine1", "Log Started", kSensor1Fields12,
                                     kSensor2Fields11, "Evaluator not connected", "Evaluator connected"}));
    }

    // A continued file has no header: its name gives the location. A file
    // that cannot be opened is reported and the others are still converted.
    void locations_and_a_missing_file_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("locations");
        QTest::newRow("header, then file name") << QStringList{} << QStringList{"Engine room 1", "Generator"};
        QTest::newRow("--location for every file")
            << QStringList{"--location", "Ship 7"} << QStringList{"Ship 7", "Ship 7"};
    }
    void locations_and_a_missing_file()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, locations);
        // A daily name and no header line, so its one event takes the location Generator from the
        // name unless --location is given.
        const QString continued = write_file("20240312Va_Generator.slg",
                                             QByteArray("#03-12-2024 15:00:00 Log Started\r\n"));
        // Never created, so opening it fails; the message names the file and the run goes on with
        // the next one.
        const QString missing = dir_->filePath("2024031216Va_Nowhere.slg");
        const Run r = run_tool(QStringList{"--kind", "event"} << options << recorded_ << missing << continued);
        QCOMPARE(r.err, QStringList{missing + ": cannot open: No such file or directory"});
        QCOMPARE(r.code, 1);
        // Five event rows come from the recorded log and one from the continued file.
        QCOMPARE(r.out.size(), 1 + 5 + 1);  // the header once, then the rows of both files
        // Field 3 is the location column; the first row comes from the recorded log, the last from
        // the continued file.
        QCOMPARE(csv_fields(r.out.at(1)).at(3), locations.at(0));
        QCOMPARE(csv_fields(r.out.last()).at(3), locations.at(1));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QStringList{"--kind", "sensor"} << "tqv-slg2csv: no log file given";
        QTest::newRow("unknown kind")
            << QStringList{"--kind", "frames", "x.slg"}
            << "tqv-slg2csv: --kind: unknown kind \"frames\" (sensor, parameter, text, other, event or all)";
        QTest::newRow("kind without value") << QStringList{"x.slg", "--kind"} << "tqv-slg2csv: --kind needs a value";
        QTest::newRow("unknown option") << QStringList{"--fast", "x.slg"} << "tqv-slg2csv: unknown option --fast";
        // An unwritable -o target also counts as a usage error, and its message must be the first
        // line rather than anything about x.slg.
        QTest::newRow("output not writable") << QStringList{"-o", "/nonexistent-dir/x.csv", "x.slg"}
                                             << "tqv-slg2csv: cannot write /nonexistent-dir/x.csv: No such file or "
                                                "directory";
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = run_tool(args);
        // Every usage case must exit with 2 and leave standard output empty.
        QCOMPARE(r.code, 2);
        // value(0) gives an empty string when nothing was printed, so that case fails the
        // comparison instead of reading past the end.
        QCOMPARE(r.err.value(0), message);
        QCOMPARE(r.out, QStringList{});
    }

    // --help prints the usage on standard output and exits with 0, not the 2 of a usage error.
    void help()
    {
        QProcess p;
        p.start(QStringLiteral(TQV_SLG2CSV_BINARY), {"--help"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray text = p.readAllStandardOutput();
        QVERIFY(text.startsWith("Usage: tqv-slg2csv [options] FILE.slg..."));
        QVERIFY(text.contains("FILE:LINE: reason"));
    }
};

// Runs the tests under a console-only Qt application, with no GUI.
QTEST_GUILESS_MAIN(TestSlg2Csv)
#include "test_slg2csv.moc"
