// Measurement log files in a temporary directory: names, the header and start
// lines, roll-over of all configured systems, continuation, and locations that
// cannot name a file.
#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "base/debug_trace.h"
#include "base/text_format.h"
#include "logging/measurement_log.h"

// Needed so that DateTime can be a QTest data column in roll_over_data.
Q_DECLARE_METATYPE(tqv::DateTime)

using namespace tqv;

namespace {

// Each file's first line is the stamp, this text and then the location, with nothing between them.
const std::string kHeader = ":89 TQV Logger Version 3.16_6DOZ  ";

// The lines of a file; every line must end in CR LF.
QStringList file_lines(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened yields one marker line, so the comparison fails and shows the
    // path.
    if (!f.open(QIODevice::ReadOnly))
        return {"<missing " + path + ">"};
    const QByteArray all = f.readAll();
    // A non-empty file not ending in CR LF fails the same way; an empty file splits to one empty
    // element, and removing it gives an empty list.
    if (!all.isEmpty() && !all.endsWith("\r\n"))
        return {"<no CR LF at the end>"};
    // Splitting leaves an empty element after the final CR LF, which removeLast drops.
    QStringList lines = QString::fromLatin1(all).split("\r\n");
    lines.removeLast();
    return lines;
}

// Open descriptors of this process on a file.
int handles_on(const QString& path)
{
    // Linux only: each /proc/self/fd entry is a link to an open file, and the canonical path is
    // what those links resolve to.
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == target)
            ++n;
    return n;
}

// Relative paths of every .slg file under root in all subdirectories, sorted, so the order in
// which files were made does not matter.
QStringList slg_files(const QString& root)
{
    QStringList out;
    QDirIterator it(root, {"*.slg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

}  // namespace

// init rebuilds the temporary directory and the ini file before each test function and data row;
// st_ is the station state that MeasurementLogs reads, and clock_ is the time set by each test.
class TestMeasurementLog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<IniFile> ini_;
    StationState st_;
    ManualClock clock_;
    // Debug trace lines captured through the sink set in init.
    QStringList trace_;

    QString root() const { return dir_->path() + "/"; }

    // Three configured systems "Engine1..3" logging under the temporary
    // directory (with the trailing "/" the path chooser stores).
    void configure(Word log_mode, const QStringList& locations = {"Engine1", "Engine2", "Engine3"})
    {
        // Ini keys are numbered from 1 ("logpath 1"), and system records are indexed from 0; every
        // system logs under the same root, and its files land in a subdirectory named after its
        // location.
        st_ = StationState{};
        st_.max_tqvsys = Word(locations.size());
        st_.log_mode = log_mode;
        for (int s = 0; s < locations.size(); ++s) {
            const std::string n = std::to_string(s + 1);
            ini_->write("logpath " + n, root().toStdString());
            ini_->write("location " + n, locations[s].toStdString());
            st_.system(s).location = locations[s].toStdString();
        }
    }
    static DateTime at(int day, int hour, int minute, int second) { return {2024, 3, day, hour, minute, second}; }

private slots:
    void init()
    {
        // A new directory for each run, so files from an earlier test or row never count.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        ini_ = std::make_unique<IniFile>(dir_->filePath("TQV-Zidavi6RUZ.ini").toStdString());
        trace_.clear();
        set_debug_trace_sink([this](std::string_view line) { trace_ << QString::fromStdString(std::string(line)); });
    }
    // Clears the sink so the lambda that captures this is no longer called after the test.
    void cleanup() { set_debug_trace_sink({}); }

    void new_file_data()
    {
        QTest::addColumn<int>("log_mode");
        QTest::addColumn<QString>("name");
        // Hourly names carry yyyyMMddhh, daily names yyyyMMdd; mode 2 shows any value but 1 is
        // treated as daily.
        QTest::newRow("hourly") << 1 << "Engine1/2024031214Va_Engine1.slg";
        QTest::newRow("daily") << 0 << "Engine1/20240312Va_Engine1.slg";
        QTest::newRow("any other mode is daily") << 2 << "Engine1/20240312Va_Engine1.slg";
    }
    void new_file()
    {
        QFETCH(int, log_mode);
        QFETCH(QString, name);
        configure(Word(log_mode));
        clock_.set(at(12, 14, 0, 3));
        MeasurementLogs logs(st_, *ini_, clock_);
        // State 2 is set before opening; only_state_2_writes shows that writes in other states are
        // dropped.
        st_.system(0).log_state = 2;
        logs.log_open(0);
        QVERIFY(logs.is_open(0));
        QCOMPARE(QString::fromStdString(logs.open_path(0)), root() + name);
        // Header, "Log Started" and the written line all carry the clock time 14:00:03.
        logs.log_write(0, ":000123");
        // Read while the file is still open: the lines are with the system already.
        QCOMPARE(file_lines(root() + name),
                 (QStringList{"#03-12-2024 14:00:03 " + QString::fromStdString(kHeader) + "Engine1",
                              "#03-12-2024 14:00:03 Log Started", "#03-12-2024 14:00:03 :000123"}));
        logs.log_close(0);
        QVERIFY(!logs.is_open(0));
        // Closing appends "Measure Stopped", and handles_on then shows no descriptor left on the
        // file.
        QCOMPARE(file_lines(root() + name).last(), QString("#03-12-2024 14:00:03 Measure Stopped"));
        QCOMPARE(handles_on(root() + name), 0);
    }

    void only_state_2_writes()
    {
        configure(1);
        clock_.set(at(12, 14, 0, 0));
        MeasurementLogs logs(st_, *ini_, clock_);
        st_.system(0).log_state = 2;
        logs.log_open(0);
        const QString path = QString::fromStdString(logs.open_path(0));
        for (Word state : {Word(0), Word(1)}) {
            st_.system(0).log_state = state;
            logs.log_write(0, "Evaluator connected");
        }
        // Writes in states 0 and 1 are dropped, so the file keeps only its header and "Log
        // Started".
        QCOMPARE(file_lines(path).size(), 2);
    }

    // Three configured systems, only the first logging: the first write of the
    // new period closes every configured system's file and opens the new ones.
    void roll_over_data()
    {
        QTest::addColumn<int>("log_mode");
        QTest::addColumn<DateTime>("before");
        QTest::addColumn<DateTime>("after");
        QTest::addColumn<QString>("old_stamp");
        QTest::addColumn<QString>("new_stamp");
        // Daily rolls at midnight (23:59:59 to 00:00:01 the next day), hourly at the full hour.
        QTest::newRow("daily, midnight") << 0 << at(12, 23, 59, 59) << at(13, 0, 0, 1) << "20240312"
                                         << "20240313";
        QTest::newRow("hourly, the hour") << 1 << at(12, 14, 59, 59) << at(12, 15, 0, 0) << "2024031214"
                                          << "2024031215";
    }
    void roll_over()
    {
        QFETCH(int, log_mode);
        QFETCH(DateTime, before);
        QFETCH(DateTime, after);
        QFETCH(QString, old_stamp);
        QFETCH(QString, new_stamp);
        configure(Word(log_mode));
        // System index 3 lies past max_tqvsys 3, so even in state 2 it gets no file, which the
        // count of 4 later confirms.
        st_.system(3).log_state = 2;  // a fourth, unconfigured record never gets a file
        clock_.set(before);
        MeasurementLogs logs(st_, *ini_, clock_);
        st_.system(0).log_state = 2;
        st_.system(1).log_state = 1;  // started, no frame yet
        logs.log_open(0);
        logs.log_write(0, ":01 before");
        QCOMPARE(slg_files(root()), QStringList{"Engine1/" + old_stamp + "Va_Engine1.slg"});

        clock_.set(after);
        // This write, in the new period, triggers the roll-over.
        logs.log_write(0, ":01 after");
        const QString b = QString::fromStdString(date_time_text(before));
        const QString a = QString::fromStdString(date_time_text(after));
        // The old file's "Measure Stopped" is stamped with the time of the roll, not the last time
        // in the old period.
        QCOMPARE(file_lines(root() + "Engine1/" + old_stamp + "Va_Engine1.slg"),
                 (QStringList{"#" + b + " " + QString::fromStdString(kHeader) + "Engine1", "#" + b + " Log Started",
                              "#" + b + " :01 before", "#" + a + " Measure Stopped"}));
        QCOMPARE(file_lines(root() + "Engine1/" + new_stamp + "Va_Engine1.slg"),
                 (QStringList{"#" + a + " " + QString::fromStdString(kHeader) + "Engine1", "#" + a + " Log Started",
                              "#" + a + " :01 after"}));
        // Engine2 (state 1) and Engine3 (state 0) get header-only files in the new period, without
        // "Log Started".
        for (const QString loc : {"Engine2", "Engine3"})
            QCOMPARE(file_lines(root() + loc + "/" + new_stamp + "Va_" + loc + ".slg"),
                     QStringList{"#" + a + " " + QString::fromStdString(kHeader) + loc});
        // The old Engine1 file plus one new file for each of the three configured systems.
        QCOMPARE(slg_files(root()).size(), 4);
        QCOMPARE(QString::fromStdString(logs.roll_key()), new_stamp);

        // Within the new period nothing changes files.
        clock_.set(DateTime{after.year, after.month, after.day, after.hour, 59, 58});
        logs.log_write(0, ":01 later");
        QCOMPARE(slg_files(root()).size(), 4);
    }

    // System 1's line is silent over the hour; system 2 is started in the new
    // hour. Its opening moves system 1 on as well, so no system writes into a
    // file of the old period any more.
    void opening_in_a_new_period_moves_every_file()
    {
        // Hourly mode; Engine1 opens at 14:50 in hour 14.
        configure(1);
        clock_.set(at(12, 14, 50, 0));
        MeasurementLogs logs(st_, *ini_, clock_);
        st_.system(0).log_state = 2;
        logs.log_open(0);

        clock_.set(at(12, 15, 20, 0));
        st_.system(1).log_state = 2;
        // The open at 15:20 closes Engine1's hour-14 file with "Measure Stopped" and opens its
        // hour-15 file with header and "Log Started", because Engine1 is in state 2.
        logs.log_open(1);
        logs.log_write(1, ":02");
        clock_.set(at(12, 15, 30, 0));
        logs.log_write(0, "Evaluator connected");

        const QString h = QString::fromStdString(kHeader);
        QCOMPARE(file_lines(root() + "Engine1/2024031214Va_Engine1.slg").last(),
                 QString("#03-12-2024 15:20:00 Measure Stopped"));
        QCOMPARE(file_lines(root() + "Engine1/2024031215Va_Engine1.slg"),
                 (QStringList{"#03-12-2024 15:20:00 " + h + "Engine1", "#03-12-2024 15:20:00 Log Started",
                              "#03-12-2024 15:30:00 Evaluator connected"}));
        QCOMPARE(file_lines(root() + "Engine2/2024031215Va_Engine2.slg"),
                 (QStringList{"#03-12-2024 15:20:00 " + h + "Engine2", "#03-12-2024 15:20:00 Log Started",
                              "#03-12-2024 15:20:00 :02"}));

        // With no other file open, a start in a later period opens only its own file.
        logs.close_all();
        clock_.set(at(13, 9, 0, 0));
        logs.log_open(1);
        // After close_all, the later open makes only Engine2's file, although Engine1 is still in
        // state 2.
        QCOMPARE(slg_files(root()).filter("2024031309"), QStringList{"Engine2/2024031309Va_Engine2.slg"});
    }

    void restart_in_the_same_hour_continues_the_file()
    {
        configure(1);
        const QString path = root() + "Engine1/2024031214Va_Engine1.slg";
        // Each pass builds and destroys its own MeasurementLogs, as a program run would; the
        // second run, in the same hour, appends to the existing file.
        for (int minute : {5, 40}) {
            clock_.set(at(12, 14, minute, 0));
            st_.system(0).log_state = 2;
            MeasurementLogs logs(st_, *ini_, clock_);
            logs.log_open(0);
            logs.log_write(0, ":02");
            logs.log_write(0, "Vrin Data Logger software stopped !");
        }  // program end: closed without "Measure Stopped"
        // The second run adds "Log Started" with no second header line.
        QCOMPARE(file_lines(path), (QStringList{"#03-12-2024 14:05:00 " + QString::fromStdString(kHeader) + "Engine1",
                                                "#03-12-2024 14:05:00 Log Started", "#03-12-2024 14:05:00 :02",
                                                "#03-12-2024 14:05:00 Vrin Data Logger software stopped !",
                                                "#03-12-2024 14:40:00 Log Started", "#03-12-2024 14:40:00 :02",
                                                "#03-12-2024 14:40:00 Vrin Data Logger software stopped !"}));
    }

    // A system whose file a roll-over opened before its first frame is opened
    // again by that frame: one handle, one header, every line kept.
    void second_open_of_the_same_file()
    {
        configure(1);
        clock_.set(at(12, 14, 59, 59));
        MeasurementLogs logs(st_, *ini_, clock_);
        st_.system(0).log_state = 2;
        st_.system(1).log_state = 1;
        logs.log_open(0);
        clock_.set(at(12, 15, 0, 0));
        // Engine2 is in state 1, so the roll-over gives it a header-only file in hour 15.
        logs.log_write(0, ":01");  // roll-over opens Engine2's file with its header
        const QString path = root() + "Engine2/2024031215Va_Engine2.slg";
        QCOMPARE(handles_on(path), 1);

        clock_.set(at(12, 15, 0, 1));
        st_.system(1).log_state = 2;
        // Opening a file that is already open keeps the one descriptor and appends "Log Started"
        // without another header.
        logs.log_open(1);  // the first frame of system 2
        logs.log_write(1, ":02");
        QCOMPARE(handles_on(path), 1);
        logs.log_open(1);  // and once more while logging
        logs.log_write(1, ":03");
        QCOMPARE(handles_on(path), 1);
        QCOMPARE(file_lines(path), (QStringList{"#03-12-2024 15:00:00 " + QString::fromStdString(kHeader) + "Engine2",
                                                "#03-12-2024 15:00:01 Log Started", "#03-12-2024 15:00:01 :02",
                                                "#03-12-2024 15:00:01 Log Started", "#03-12-2024 15:00:01 :03"}));
        // Once its file is open, system 2's record has a non-negative log_fileno.
        QCOMPARE(st_.system(1).log_fileno >= 0, true);
    }

    void location_that_is_not_a_name_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("separator") << "a/b" << "path separator";
        QTest::newRow("parent") << ".." << "not a valid file name";
        QTest::newRow("current") << "." << "not a valid file name";
        QTest::newRow("climbing out") << "../outside" << "path separator";
        // clang-format on
    }
    void location_that_is_not_a_name()
    {
        QFETCH(QString, location);
        QFETCH(QString, reason);
        // The log path lies one level down, so a file that escaped it would show.
        QVERIFY(QDir(root()).mkdir("logs"));
        // Only system 2 gets the location under test, and its log path is root/logs/, set at 752.
        configure(0, {"Engine1", location});
        ini_->write("logpath 2", (root() + "logs/").toStdString());
        clock_.set(at(12, 10, 0, 0));
        MeasurementLogs logs(st_, *ini_, clock_);
        st_.system(1).log_state = 2;
        logs.log_open(1);
        logs.log_write(1, ":01");
        QVERIFY(!logs.is_open(1));
        QCOMPARE(slg_files(root()), QStringList());
        // Root holds only the ini file and the logs directory, so no directory was made from the
        // location.
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"TQV-Zidavi6RUZ.ini", "logs"}));
        QVERIFY(QDir(root() + "logs").isEmpty());
        // Exactly one trace line names system 2 and the reason; on failure the whole trace is
        // printed.
        QVERIFY2(trace_.filter("system 2").filter(reason).size() == 1, qPrintable(trace_.join('\n')));

        // The other system logs on.
        st_.system(0).log_state = 2;
        // The refused location of system 2 does not stop system 1 from logging.
        logs.log_open(0);
        QVERIFY(logs.is_open(0));
    }

    void missing_log_path_gives_no_file()
    {
        configure(0);
        ini_->write("logpath 1", (root() + "not/there/").toStdString());
        clock_.set(at(12, 10, 0, 0));
        MeasurementLogs logs(st_, *ini_, clock_);
        st_.system(0).log_state = 2;
        logs.log_open(0);
        logs.log_write(0, ":01");
        // The missing directory is not created, so no file opens.
        QVERIFY(!logs.is_open(0));
        // QStringList::contains matches a whole line, so the trace must hold this exact text.
        QVERIFY(trace_.contains("createlog : Path exists"));
        QCOMPARE(slg_files(root()), QStringList());

        // Once the directory exists, the next opening works.
        QVERIFY(QDir(root()).mkpath("not/there"));
        // The failure is not remembered: once the directory exists, the same call opens the file.
        logs.log_open(0);
        QVERIFY(logs.is_open(0));
    }

    void empty_path_and_location_log_in_the_working_directory()
    {
        configure(0, {""});
        ini_->write("logpath 1", "");
        const QString cwd = QDir::currentPath();
        // The working directory is changed so the relative file lands in root; it is restored at
        // 803.
        QVERIFY(QDir::setCurrent(root()));
        clock_.set(at(12, 10, 0, 0));
        {
            MeasurementLogs logs(st_, *ini_, clock_);
            st_.system(0).log_state = 2;
            logs.log_open(0);
            // An empty path and location give a bare relative name: the date key, "Va_" and
            // ".slg".
            QCOMPARE(logs.open_path(0), std::string("20240312Va_.slg"));
        }
        QDir::setCurrent(cwd);
        // The inner scope has destroyed the logs, so the file is closed before this check.
        QCOMPARE(slg_files(root()), QStringList{"20240312Va_.slg"});
    }
};

// Builds main without creating an application object.
QTEST_APPLESS_MAIN(TestMeasurementLog)
#include "test_measurement_log.moc"
