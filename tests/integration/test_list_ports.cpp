// `tqv-station --list-ports`: the serial ports the station would offer, on a
// machine without a display, from a scratch port directory (a real
// pseudo-terminal, a link to nothing, a relative link, entries that are no
// port) and from the machine's own /dev.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "pty_pair.h"

using tqv::test::PtyPair;

namespace {

// Outcome of one station run. exit_code stays -1 when the process did not finish within the wait
// or did not exit normally, so the tests' QCOMPARE against 0 fails rather than reading
// half-collected output.
struct Run {
    int exit_code = -1;
    // Standard output split at newlines with empty pieces dropped, so a trailing newline adds no
    // empty entry and the list compares line for line with the expected list.
    QStringList lines;
    QString err;
};

// Starts tqv-station from TQV_BINARY_DIR with --list-ports plus the extra arguments, waits for it
// and collects what it printed. work_dir matters: the tests put configuration files there by
// relative name and check that nothing else appears there.
Run list_ports(const QString& work_dir, const QStringList& extra)
{
    QProcessEnvironment env;  // no DISPLAY, no platform: only PATH
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    QProcess station;
    station.setProcessEnvironment(env);
    station.setWorkingDirectory(work_dir);
    // If TQV_BINARY_DIR is not set, the path becomes "/tqv-station", the start fails, and the run
    // comes back with exit code -1 and no lines.
    station.start(qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station"),
                  QStringList{QStringLiteral("--list-ports")} + extra);
    Run r;
    // A 20 s limit. A crash (CrashExit) is treated like a hang: r is returned untouched.
    if (!station.waitForFinished(20000) || station.exitStatus() != QProcess::NormalExit)
        return r;
    r.exit_code = station.exitCode();
    r.lines = QString::fromLocal8Bit(station.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromLocal8Bit(station.readAllStandardError());
    return r;
}

// The UARTs with hardware behind them, as sysfs tells: "COM<k+1>  /dev/ttyS<k>  uart".
QStringList machine_uarts(const QStringList& hidden_numbers)
{
    QStringList out;
    // Only ttyS0 to ttyS63 are probed. Device k is reported as COM<k+1>, so ttyS1 is COM2; that is
    // why hidden_numbers holds COM numbers rather than device numbers.
    for (int k = 0; k < 64; ++k) {
        QFile type(QStringLiteral("/sys/class/tty/ttyS%1/type").arg(k));
        // A missing or unreadable type file, or a type of 0, skips k.
        if (!type.open(QIODevice::ReadOnly) || type.readAll().trimmed().toInt() == 0)
            continue;
        const QString device = QStringLiteral("/dev/ttyS%1").arg(k);
        // The device node must exist as well. A COM number listed in hidden_numbers is left out
        // because the test expects the port directory's entry for that number instead.
        if (!QFile::exists(device) || hidden_numbers.contains(QString::number(k + 1)))
            continue;
        // Two spaces separate the columns. The text must match the station's line character for
        // character, since whole lines are compared.
        QString line = QStringLiteral("COM%1  %2  uart").arg(k + 1).arg(device);
        // access() checks the test user's own read and write rights at the time of the test. The
        // station is expected to add the same suffix when either right is missing.
        if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0)
            line += QStringLiteral("  no permission");
        out << line;
    }
    return out;
}

}  // namespace

class TestListPorts : public QObject {
    Q_OBJECT

private slots:
    void lists_links_and_uarts_without_a_display()
    {
        QTemporaryDir root;
        const QString ports = root.filePath(QStringLiteral("ports"));
        const QString work = root.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(ports) && QDir().mkpath(work));
        // Scratch directory: COM7 is a real pseudo-terminal (station end COM7, far end far7).
        // COM12 links to nothing, COM2 is a relative link to far7, COM0 points at the pty but has
        // no valid port number, and README is a plain file. Of these, only COM2, COM7 and COM12
        // may appear.
        PtyPair line(ports, QStringLiteral("COM7"), QStringLiteral("far7"));
        QVERIFY(line.ready());
        // The pty's resolved /dev/pts path, which the station is expected to print after "link ->"
        // for COM7.
        const QString pts = QFileInfo(line.station_path()).canonicalFilePath();
        QVERIFY(QFile::link(QStringLiteral("/nonexistent/ttyUSB0"), ports + QStringLiteral("/COM12")));
        QVERIFY(QFile::link(QStringLiteral("far7"), ports + QStringLiteral("/COM2")));  // relative, to the far end
        QVERIFY(QFile::link(pts, ports + QStringLiteral("/COM0")));                     // no port number 0
        // Opening for writing creates the empty file. The temporary QFile closes it at the end of
        // the statement.
        QFile(ports + QStringLiteral("/README")).open(QIODevice::WriteOnly);
        // The relative target far7 resolves against the link's own directory, not the working
        // directory, so the expected target is the canonical path of ports/far7.
        const QString far = QFileInfo(ports + QStringLiteral("/far7")).canonicalFilePath();

        auto permission = [](const QString& device) {
            return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0
                       ? QString()
                       : QStringLiteral("  no permission");
        };
        // The machine's UARTs numbered 2, 7 or 12 are dropped because the scratch directory
        // supplies those numbers.
        QStringList expected = machine_uarts({"2", "7", "12"});
        expected << QStringLiteral("COM2  %1/COM2  link -> %2").arg(ports, far) + permission(far)
                 << QStringLiteral("COM7  %1/COM7  link -> %2").arg(ports, pts) + permission(pts)
                 << QStringLiteral("COM12  %1/COM12  link -> /nonexistent/ttyUSB0 (missing)").arg(ports);
        // Orders by the number after "COM". section() takes the text up to the first space and
        // mid(3) skips "COM", so COM7 comes before COM12, where string order would put COM12
        // first.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char(' '), 0, 0).mid(3).toInt() < b.section(QLatin1Char(' '), 0, 0).mid(3).toInt();
        });

        // Named on the command line.
        Run r = list_ports(work, {QStringLiteral("--portdir"), ports});
        QCOMPARE(r.exit_code, 0);
        QCOMPARE(r.lines, expected);
        // With --portdir given, the station must not create a configuration or any other file in
        // its working directory.
        QVERIFY(QDir(work).isEmpty());  // nothing written where it runs

        // From the configuration file, the default one and one named.
        QFile ini(work + QStringLiteral("/other.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Gives portdir under the section the station reads, pointing at the same scratch
        // directory, so the output must equal the --portdir run.
        ini.write(QStringLiteral("[TQV-Zidavi6RUZ]\nportdir=%1\n").arg(ports).toLatin1());
        ini.close();
        // other.ini is a relative name, found through the working directory work.
        r = list_ports(work, {QStringLiteral("--config"), QStringLiteral("other.ini")});
        QCOMPARE(r.exit_code, 0);
        QCOMPARE(r.lines, expected);
        // The same content under the default file name, so a run without arguments reads it.
        // other.ini stays beside it and must not change the result.
        QVERIFY(QFile::copy(work + QStringLiteral("/other.ini"), work + QStringLiteral("/TQV-Zidavi6RUZ.ini")));
        r = list_ports(work, {});
        QCOMPARE(r.exit_code, 0);
        QCOMPARE(r.lines, expected);
    }

    // A port directory that does not exist is not an error: exit code 0 and only the machine's own
    // UARTs.
    void machine_only_when_the_port_directory_is_missing()
    {
        QTemporaryDir work;
        const Run r = list_ports(work.path(), {QStringLiteral("--portdir"), work.filePath(QStringLiteral("none"))});
        QCOMPARE(r.exit_code, 0);
        QCOMPARE(r.lines, machine_uarts({}));
        // On a machine with no UARTs the list is empty, and the station must say so on standard
        // error. qPrintable shows that text if the check fails.
        if (r.lines.isEmpty())
            QVERIFY2(r.err.contains(QStringLiteral("No serial port found")), qPrintable(r.err));
    }
};

// No QApplication is needed because the station runs in a child process started without a display.
QTEST_GUILESS_MAIN(TestListPorts)
#include "test_list_ports.moc"
