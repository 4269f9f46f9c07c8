// A killed station loses no line it had logged: the real tqv-station logs two
// systems fed by tqv-sim at full line speed and is killed with SIGKILL at a
// random moment. Every frame the simulator sent up to a short moment before
// the kill is in the measurement log, in order, whole and once; a restart
// continues the same file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QString bin(const QString& rel)
{
    return qEnvironmentVariable("TQV_BINARY_DIR") + QLatin1Char('/') + rel;
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Frames sent per line name, in order, from the simulator's sent log.
QStringList sent_frames(const QString& sent_log, const QString& line)
{
    QStringList out;
    for (const QByteArray& l : read_all(sent_log).split('\n')) {
        const QList<QByteArray> parts = l.split(' ');
        if (parts.size() >= 3 && parts[0] == line.toLatin1() && (parts[1] == "sensor" || parts[1] == "parameter"))
            out << QString::fromLatin1(l.mid(parts[0].size() + parts[1].size() + 2));
    }
    return out;
}

QString slg_path(const QString& dir, const QString& location)
{
    const QDir d(dir + "/logs/" + location);
    const QStringList files = d.entryList({QStringLiteral("*.slg")});
    return files.isEmpty() ? QString() : d.filePath(files.first());
}

// Where the log starts in the sent stream: the first place from which every
// frame still due is logged, in order. Frames sent before the station opened
// the port are not due; values drift slowly, so a frame or a whole cycle can
// repeat unchanged and one frame alone does not place the log. -1: nowhere.
qsizetype log_start(const QStringList& due, const QStringList& logged)
{
    for (qsizetype p = 0; p < due.size(); ++p) {
        const qsizetype overlap = due.size() - p;
        if (logged.size() < overlap)
            continue;
        qsizetype k = 0;
        while (k < overlap && logged.at(k) == due.at(p + k))
            ++k;
        if (k == overlap)
            return p;
    }
    return -1;
}

}  // namespace

class TestCrashDurability : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QProcess sim_;

    void start_station(QProcess& station)
    {
        station.setWorkingDirectory(dir_.path());
        station.setProgram(bin(QStringLiteral("tqv-station")));
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start();
        QVERIFY(station.waitForStarted());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("logs"));
        QFile ini(dir_.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= 2\nautostart=1\nlog_mode= 0\n"
                                 "portdir=%1/ports\ncomport 1= 1\ncomport 2= 2\nlocation 1=Alpha\nlocation 2=Beta\n"
                                 "logpath 1=%1/logs/\nlogpath 2=%1/logs/\n")
                      .arg(dir_.path())
                      .toLatin1());
        ini.close();

        sim_.setProgram(bin(QStringLiteral("tools/sim/tqv-sim")));
        sim_.setArguments({QStringLiteral("--portdir"), dir_.filePath(QStringLiteral("ports")),
                           QStringLiteral("--quiet"), QStringLiteral("--sensors"), QStringLiteral("16"),
                           QStringLiteral("--fields"), QStringLiteral("12"), QStringLiteral("--sent-log"),
                           dir_.filePath(QStringLiteral("sent.txt")), QStringLiteral("--port"), QStringLiteral("1"),
                           QStringLiteral("--port"), QStringLiteral("2")});
        sim_.start();
        QVERIFY(sim_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir_.filePath(QStringLiteral("ports/COM2"))), 10000);
    }

    void cleanupTestCase()
    {
        sim_.terminate();
        sim_.waitForFinished(5000);
    }

    void killed_station_keeps_every_line()
    {
        QProcess station;
        start_station(station);
        QTRY_VERIFY_WITH_TIMEOUT(!slg_path(dir_.path(), QStringLiteral("Alpha")).isEmpty() &&
                                     !slg_path(dir_.path(), QStringLiteral("Beta")).isEmpty(),
                                 15000);
        const int wait_ms = 1000 + static_cast<int>(QRandomGenerator::global()->bounded(2000));
        qInfo("killing the station after %d ms of logging", wait_ms);
        QTest::qWait(wait_ms);

        // What was sent a short moment before the kill must be logged.
        const QString sent_log = dir_.filePath(QStringLiteral("sent.txt"));
        const QStringList due1 = sent_frames(sent_log, QStringLiteral("COM1"));
        const QStringList due2 = sent_frames(sent_log, QStringLiteral("COM2"));
        QTest::qWait(500);
        ::kill(static_cast<pid_t>(station.processId()), SIGKILL);
        QVERIFY(station.waitForFinished(5000));

        const struct {
            QString location;
            QStringList due;
        } systems[] = {{QStringLiteral("Alpha"), due1}, {QStringLiteral("Beta"), due2}};
        const QRegularExpression line_form(QStringLiteral("^#\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d .+$"));
        for (const auto& sys : systems) {
            const QByteArray content = read_all(slg_path(dir_.path(), sys.location));
            QVERIFY2(content.endsWith("\r\n"), "the last line is torn");
            QStringList frames;
            for (const QByteArray& raw : content.split('\n')) {
                if (raw.isEmpty())
                    continue;
                QVERIFY2(raw.endsWith('\r'), raw.constData());
                const QString l = QString::fromLatin1(raw.chopped(1));
                QVERIFY2(line_form.match(l).hasMatch(), qPrintable(l));
                if (l.mid(21).startsWith(QLatin1Char(':')) && !l.mid(21).startsWith(QStringLiteral(":89 TQV Logger")))
                    frames << l.mid(21);
            }
            QVERIFY2(frames.size() > 50, qPrintable(sys.location));
            // From where the log starts in the sent stream, it holds every
            // frame in order, each once.
            const qsizetype first = log_start(sys.due, frames);
            QVERIFY2(first >= 0, qPrintable(QStringLiteral("%1: %2 frames logged, %3 sent; the log does not hold "
                                                           "every frame sent since it started")
                                                .arg(sys.location)
                                                .arg(frames.size())
                                                .arg(sys.due.size())));
        }

        // A restart in the same period continues the file: no second header.
        QProcess again;
        start_station(again);
        QTRY_VERIFY_WITH_TIMEOUT(read_all(slg_path(dir_.path(), QStringLiteral("Alpha"))).count("Log Started") >= 2,
                                 15000);
        again.terminate();
        QVERIFY(again.waitForFinished(10000));
        const QByteArray alpha = read_all(slg_path(dir_.path(), QStringLiteral("Alpha")));
        QCOMPARE(alpha.count(":89 TQV Logger"), 1);
        QVERIFY(alpha.endsWith("Vrin Data Logger software stopped !\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestCrashDurability)
#include "test_crash_durability.moc"
