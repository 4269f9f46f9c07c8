// The event log "TQV_all_events.txt": one appended line per event, the
// failure message at most once per run, and no event lost once the directory
// is back.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "base/debug_trace.h"
#include "logging/event_log.h"

using namespace tqv;

// Each test gets a fresh temporary directory, ini file and fixed clock from init(); shown_
// collects every message the log passes to on_failure.
class TestEventLog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<IniFile> ini_;
    StationState st_;
    ManualClock clock_;
    QStringList shown_;

    QString root() const { return dir_->path() + "/"; }
    // A file that cannot be opened yields "<missing>", so it never matches expected content, not
    // even an empty one.
    QByteArray events(const QString& dir) const
    {
        QFile f(dir + "TQV_all_events.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // An event log for `evtpath`, enabled as `ena` says.
    std::unique_ptr<EventLog> make(const QString& evtpath, Word ena = 1)
    {
        // evtpath goes into the ini and eventfile_ena into the state before the log is
        // constructed, and on_failure is installed before event_init runs.
        ini_->write("evtpath", evtpath.toStdString());
        st_.eventfile_ena = ena;
        auto log = std::make_unique<EventLog>(st_, *ini_, clock_);
        log->on_failure = [this](const std::string& m) { shown_ << QString::fromStdString(m); };
        log->event_init();
        return log;
    }

private slots:
    void init()
    {
        // The clock is fixed so every timestamp in the file is known in advance; the debug trace
        // sink is silenced here and reset to its default in cleanup.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        ini_ = std::make_unique<IniFile>(dir_->filePath("TQV-Zidavi6RUZ.ini").toStdString());
        shown_.clear();
        clock_.set(DateTime{2024, 3, 12, 14, 5, 1});
        set_debug_trace_sink([](std::string_view) {});
    }
    void cleanup() { set_debug_trace_sink({}); }

    void lines_are_appended()
    {
        // Lines already in the file stay; each event is appended as '#', month-day-year, time, a
        // blank, the text and CR LF, and the clock step shows in the last line's seconds.
        QFile old(root() + "TQV_all_events.txt");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("#03-11-2024 09:00:00 ;Vrin Logger software started !\r\n");
        old.close();

        auto log = make(root());
        QCOMPARE(QString::fromStdString(log->event_path()), root() + "TQV_all_events.txt");
        log->event_write(";TQV 1 Sensor 3 Oilmist Prealarm ON !");
        log->event_write(";Evaluator 1 not connected");
        clock_.set(DateTime{2024, 3, 12, 14, 5, 2});
        log->event_write(";Mainalarm confirmed by operator!", true);
        QCOMPARE(events(root()), QByteArray("#03-11-2024 09:00:00 ;Vrin Logger software started !\r\n"
                                            "#03-12-2024 14:05:01 ;TQV 1 Sensor 3 Oilmist Prealarm ON !\r\n"
                                            "#03-12-2024 14:05:01 ;Evaluator 1 not connected\r\n"
                                            "#03-12-2024 14:05:02 ;Mainalarm confirmed by operator!\r\n"));

        // Deleted while running: the next event creates it again, without a header.
        QVERIFY(QFile::remove(root() + "TQV_all_events.txt"));
        log->event_write(";TQV 2 Measure stopped ");
        QCOMPARE(events(root()), QByteArray("#03-12-2024 14:05:02 ;TQV 2 Measure stopped \r\n"));
        QVERIFY(shown_.isEmpty());
    }

    void path_is_evtpath_and_name_without_separator()
    {
        // evtpath is a prefix, not a directory: "ev/station_" and the file name join into
        // "ev/station_TQV_all_events.txt".
        QVERIFY(QDir(root()).mkdir("ev"));
        auto log = make(root() + "ev/station_");
        log->event_write(";x");
        QVERIFY(QFile::exists(root() + "ev/station_TQV_all_events.txt"));
    }

    void disabled_log_writes_nothing_data()
    {
        QTest::addColumn<int>("ena");
        QTest::newRow("0") << 0;
        QTest::newRow("2") << 2;
        QTest::newRow("-1") << -1;
    }
    void disabled_log_writes_nothing()
    {
        // eventfile_ena 0, 2 and -1 all disable the log: event_path is empty, and even though the
        // directory does not exist no message appears and no file is made.
        QFETCH(int, ena);
        auto log = make(root() + "missing/", Word(ena));
        QCOMPARE(log->event_path(), std::string());
        for (int k = 0; k < 3; ++k)
            log->event_write(";Vrin Logger software started !");
        QVERIFY(shown_.isEmpty());
        QCOMPARE(QDir(root()).entryList(QDir::Files), QStringList{"TQV-Zidavi6RUZ.ini"});
    }

    void missing_directory_shows_message_once_and_recovers()
    {
        // Events written while the directory is missing are not kept for later: after mkdir the
        // file holds only the next event. Once the message has been shown, losing the directory
        // again brings no second message.
        const QString evdir = root() + "events/";
        auto log = make(evdir);
        // An event reported while the message is open (the box is modal but
        // timers and serial events go on) neither shows it again nor recurses.
        log->on_failure = [&](const std::string& m) {
            shown_ << QString::fromStdString(m);
            log->event_write(";Evaluator 2 not connected");
        };
        log->event_write(";Vrin Logger software started !");
        log->event_write(";TQV 1 Measure started ");
        QCOMPARE(shown_, QStringList{"Directory for Eventfile doesn't exist, start setup Installation !"});
        QVERIFY(log->failure_shown());

        QVERIFY(QDir(root()).mkdir("events"));
        log->event_write(";TQV 1 Sensor 1 Oilmist Alarm ON !");
        QCOMPARE(events(evdir), QByteArray("#03-12-2024 14:05:01 ;TQV 1 Sensor 1 Oilmist Alarm ON !\r\n"));

        QVERIFY(QDir(evdir).removeRecursively());
        log->event_write(";lost again");
        QCOMPARE(shown_.size(), 1);
    }

    void empty_evtpath_writes_in_the_working_directory()
    {
        // An empty evtpath leaves the bare file name, which resolves against the working
        // directory; the old directory is restored before the compare so a failing check does not
        // leave later tests there.
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root()));
        auto log = make("");
        QCOMPARE(log->event_path(), std::string("TQV_all_events.txt"));
        log->event_write(";x");
        QDir::setCurrent(cwd);
        QCOMPARE(events(root()), QByteArray("#03-12-2024 14:05:01 ;x\r\n"));
    }
};

QTEST_APPLESS_MAIN(TestEventLog)
#include "test_event_log.moc"
