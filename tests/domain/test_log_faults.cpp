// The measurement log under faults of the disk: a directory that disappears
// or cannot be written while a system logs, and a full file system. The
// station keeps running, the debug trace says why, no torn line stays, and
// logging resumes once the directory can be written again.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "base/clock.h"
#include "base/config.h"
#include "base/debug_trace.h"
#include "log_texts.h"
#include "station/station.h"

using namespace tqv;

using tqv::test::log_line_texts;

namespace {

class Fixture {
public:
    explicit Fixture(const QString& logpath)
        : ini_path_(dir_.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini"))),
          station_((write_ini(logpath), ini_path_.toStdString()), clock_)
    {
        config_load(station_.ini, station_.state);
        set_debug_trace_sink(
            [this](std::string_view l) { trace << QString::fromLatin1(l.data(), qsizetype(l.size())); });
        station_.state.system(0).log_state = 2;
        station_.logs.log_open(0);
    }
    ~Fixture() { set_debug_trace_sink({}); }

    Station& station() { return station_; }
    void tick() { clock_.set(DateTime{2024, 3, 12, 14, 0, ++second_}); }
    void set_time(int hour, int minute, int second) { clock_.set(DateTime{2024, 3, 12, hour, minute, second}); }
    QStringList trace;

private:
    void write_ini(const QString& logpath)
    {
        QFile f(ini_path_);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[TQV-Zidavi6RUZ]\nmax_tqvsys= 1\nlog_mode= 1\nlocation 1=Unit1\nlogpath 1=%1\n")
                    .arg(logpath)
                    .toLatin1());
    }

    QTemporaryDir dir_;
    QString ini_path_;
    ManualClock clock_{DateTime{2024, 3, 12, 14, 0, 0}};
    Station station_;
    int second_ = 0;
};

}  // namespace

class TestLogFaults : public QObject {
    Q_OBJECT

private slots:
    void directory_removed_while_logging()
    {
        QTemporaryDir base;
        const QString logs = base.filePath(QStringLiteral("logs"));
        QDir().mkpath(logs);
        Fixture fx(logs + "/");
        const QString file = logs + "/Unit1/2024031214Va_Unit1.slg";
        fx.tick();
        fx.station().logs.log_write(0, "before");
        QVERIFY(log_line_texts(file).contains(QStringLiteral("before")));

        QVERIFY(QDir(logs).removeRecursively());
        fx.tick();
        fx.station().logs.log_write(0, "lost");  // nowhere to go: the log path is gone
        QCOMPARE(fx.trace.filter(QStringLiteral("was removed")).size(), 1);

        QDir().mkpath(logs);
        fx.tick();
        fx.station().logs.log_write(0, "after");
        QVERIFY2(fx.trace.filter(QStringLiteral("logs again")).size() == 1, qPrintable(fx.trace.join('|')));
        QCOMPARE(log_line_texts(file), QStringList({QStringLiteral(":89 TQV Logger Version 3.16_6DOZ  Unit1"),
                                                    QStringLiteral("Log Started"), QStringLiteral("after")}));
    }

    void directory_that_cannot_be_written()
    {
        // A plain file where the log path's directory should be: every open
        // fails as it would in a read-only directory (root ignores modes).
        QTemporaryDir base;
        const QString logs = base.filePath(QStringLiteral("logs"));
        {
            QFile blocker(logs);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        Fixture fx(logs + "/");
        QVERIFY(!fx.station().logs.is_open(0));
        QCOMPARE(fx.trace.filter(QStringLiteral("cannot open")).size(), 1);
        for (int k = 0; k < 3; ++k) {
            fx.tick();
            fx.station().logs.log_write(0, "lost");
        }
        QCOMPARE(fx.trace.filter(QStringLiteral("cannot open")).size(), 1);  // said once, retried quietly

        QVERIFY(QFile::remove(logs));
        QVERIFY(QDir().mkpath(logs));
        fx.tick();
        fx.station().logs.log_write(0, "resumed");
        QVERIFY(fx.station().logs.is_open(0));
        QCOMPARE(log_line_texts(logs + "/Unit1/2024031214Va_Unit1.slg").last(), QStringLiteral("resumed"));
    }

    // The file of a logging system is lost (removed, or never opened because
    // its directory could not be written); the directory is back when the
    // next hour's first line comes. The roll-over closes the lost file and
    // opens the new one: that file begins like any other, without a stray
    // "Measure Stopped" of the old period.
    void roll_over_after_a_lost_file_data()
    {
        QTest::addColumn<bool>("removed_while_logging");
        QTest::newRow("directory removed while logging") << true;
        QTest::newRow("directory could not be written at the start") << false;
    }
    void roll_over_after_a_lost_file()
    {
        QFETCH(bool, removed_while_logging);
        QTemporaryDir base;
        const QString logs = base.filePath(QStringLiteral("logs"));
        if (removed_while_logging) {
            QDir().mkpath(logs);
        } else {
            QFile blocker(logs);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        Fixture fx(logs + "/");
        fx.tick();
        fx.station().logs.log_write(0, "old period");
        if (removed_while_logging) {
            QVERIFY(QDir(logs).removeRecursively());
            fx.tick();
            fx.station().logs.log_write(0, "lost");
        }
        QVERIFY(!fx.station().logs.is_open(0));

        QFile::remove(logs);
        QVERIFY(QDir().mkpath(logs));
        fx.set_time(15, 0, 1);
        fx.station().logs.log_write(0, "new period");
        QVERIFY(fx.station().logs.is_open(0));
        const QStringList expected{QStringLiteral(":89 TQV Logger Version 3.16_6DOZ  Unit1"),
                                   QStringLiteral("Log Started"), QStringLiteral("new period")};
        QCOMPARE(log_line_texts(logs + "/Unit1/2024031215Va_Unit1.slg"), expected);

        // The new file goes on as usual, and so does the next roll-over.
        fx.set_time(15, 0, 2);
        fx.station().logs.log_write(0, "next");
        fx.set_time(16, 0, 1);
        fx.station().logs.log_write(0, "hour after");
        const QStringList whole_hour = expected +
                                       QStringList{QStringLiteral("next"), QStringLiteral("Measure Stopped")};
        QCOMPARE(log_line_texts(logs + "/Unit1/2024031215Va_Unit1.slg"), whole_hour);
        const QStringList next_hour{expected[0], expected[1], QStringLiteral("hour after")};
        QCOMPARE(log_line_texts(logs + "/Unit1/2024031216Va_Unit1.slg"), next_hour);
    }

    void full_file_system()
    {
        QTemporaryDir base;
        const QString mnt = base.filePath(QStringLiteral("small"));
        QDir().mkpath(mnt);
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mnt}) != 0)
            QSKIP("this machine does not allow mounting a small file system; the full-disk case is not run");
        struct Unmount {
            QString at;
            ~Unmount() { QProcess::execute(QStringLiteral("umount"), {at}); }
        } unmount{mnt};

        Fixture fx(mnt + "/");
        const QString file = mnt + "/Unit1/2024031214Va_Unit1.slg";
        // Fill the file system to the last byte.
        {
            QFile filler(mnt + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(1024, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            QByteArray one(1, 'x');
            while (filler.write(one) == 1 && filler.flush()) {
            }
        }
        // More lines than the file's last allocated page can take.
        for (int k = 0; k < 200; ++k)
            fx.station().logs.log_write(0, ":0001230045006700140089007B0021000000000123FFE90005CD");
        QCOMPARE(fx.trace.filter(QStringLiteral("are lost")).size(), 1);
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray content = raw.readAll();
        QVERIFY2(content.isEmpty() || content.endsWith("\r\n"), "a torn line stayed in the file");

        QVERIFY(QFile::remove(mnt + "/filler"));
        fx.tick();
        fx.station().logs.log_write(0, "space again");
        QCOMPARE(log_line_texts(file).last(), QStringLiteral("space again"));
        QCOMPARE(fx.trace.filter(QStringLiteral("writes again")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLogFaults)
#include "test_log_faults.moc"
