// The tqv-sim program itself: a pseudo-terminal linked as <portdir>/COM<N>
// carries frames the station decodes, the link goes at exit (also on
// SIGTERM, once the reader has taken what is in flight), a given device is set raw and written, a log replays to standard
// output, and bad usage gets a clear message.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "link/frame_interpretation.h"
#include "link/receive_assembly.h"
#include "sim_test_support.h"

using tqv::sim::test::q;

namespace {

constexpr int kStartMs = 30000;
constexpr int kReadMs = 60000;

bool link_present(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Reads from fd until `frames` CR LF line ends have come, or the time is up.
QByteArray read_frames(int fd, int frames, int timeout_ms) {
    QByteArray got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.count("\r\n") < frames && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            got.append(buf, n);
        else if (n == 0 || errno != EAGAIN)
            break;  // the line was hung up
    }
    return got;
}

// The frames of a byte stream, as the station's receive assembly cuts them.
QStringList frames_of(const QByteArray& bytes) {
    QStringList out;
    tqv::ReceiveAssembly assembly;
    assembly.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                  [&](const std::string& f) { out << q(f); });
    return out;
}

void start(QProcess& p, const QStringList& args) {
    p.start(QStringLiteral(TQV_SIM_BINARY), args);
    QVERIFY2(p.waitForStarted(kStartMs), qPrintable(p.errorString()));
}

}  // namespace

class TestSimProgram : public QObject {
    Q_OBJECT

private slots:
    void pty_link_carries_decodable_frames() {
        QTemporaryDir dir;
        const QString portdir = dir.filePath("ports");  // created by the program
        const QString link = portdir + "/COM3";
        const QString sent = dir.filePath("sent.txt");
        QProcess sim;
        // A long linger: the program waits until this test has read every byte.
        start(sim, {"--portdir", portdir, "--port", "3", "--count", "12", "--fields", "12", "--scenario",
                    "oilmist-alarm", "--sent-log", sent, "--linger", "120", "--quiet"});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).exists(), kStartMs);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(link).symLinkTarget().startsWith("/dev/pts/"));

        const int fd = ::open(QFile::encodeName(link).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        const QByteArray bytes = read_frames(fd, 12, kReadMs);
        QVERIFY(sim.waitForFinished(kReadMs));
        ::close(fd);
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        QVERIFY(!link_present(link));
        QVERIFY2(sim.readAllStandardError().contains("COM3: 12 frames sent (1 parameter, 11 sensor"),
                 "summary missing");

        const QStringList frames = frames_of(bytes);
        QVERIFY2(frames.size() == 12, bytes.toPercentEncoding().constData());
        QCOMPARE(frames[0].size(), 123);  // the parameter frame comes first
        tqv::StationState st;
        for (const QString& f : frames) {
            const tqv::InterpretResult r = tqv::interpret_frame(st, f.toLatin1().toStdString(), 0);
            QVERIFY2(r.ok, r.error.c_str());
        }
        QCOMPARE(int(st.systems[0].eva_nrsens), 8);
        QVERIFY(tqv::is_true(st.ext_frame[0]));

        // The sent log names the same frames, one line each.
        QFile log(sent);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(log.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], "COM3 parameter " + frames[0].chopped(2));
        for (int i = 1; i < 12; ++i) QCOMPARE(lines[i], "COM3 sensor " + frames[i].chopped(2));
    }

    // SIGTERM ends the sending, but the line stays open until the reader has
    // taken every frame the sent log counts: a station busy for a moment at
    // that time loses nothing.
    void sigterm_ends_cleanly_after_the_reader_took_every_frame() {
        QTemporaryDir dir;
        const QString link = dir.path() + "/COM2";
        const QString sent = dir.filePath("sent.txt");
        QProcess sim;
        start(sim, {"--portdir", dir.path(), "--port", "2", "--baud", "57600", "--sent-log", sent, "--quiet"});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).exists(), kStartMs);
        const int fd = ::open(QFile::encodeName(link).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        QByteArray bytes = read_frames(fd, 2, kReadMs);
        QVERIFY(bytes.count("\r\n") >= 2);  // it runs

        // The reader is busy while the program is told to stop; closing the
        // line now would hang it up and discard the frames waiting in it.
        QTest::qSleep(200);
        sim.terminate();
        QTest::qSleep(300);
        bytes += read_frames(fd, 1000000, kReadMs);  // until the line hangs up
        QVERIFY(sim.waitForFinished(kReadMs));
        ::close(fd);
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        QVERIFY(!link_present(link));
        QVERIFY(sim.readAllStandardError().contains("COM2: "));

        QFile log(sent);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const qsizetype logged = QString::fromLatin1(log.readAll()).split('\n', Qt::SkipEmptyParts).size();
        QVERIFY(logged > 2);
        QCOMPARE(frames_of(bytes).size(), logged);
    }

    // A device given by path is set to raw 8N1 at the baud rate: a frame's
    // CR LF arrives as it was sent.
    void device_is_set_raw_and_written() {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString slave = QString::fromLatin1(::ptsname(master));
        // Holding the device open keeps its data readable after the program ends.
        const int held = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(held >= 0);

        QProcess sim;
        start(sim, {"--device", slave, "--baud", "9600", "--count", "5", "--fields", "7", "--quiet"});
        const QByteArray bytes = read_frames(master, 5, kReadMs);
        QVERIFY(sim.waitForFinished(kReadMs));
        QCOMPARE(sim.exitCode(), 0);

        termios t{};
        QVERIFY(::tcgetattr(held, &t) == 0);
        QCOMPARE(::cfgetospeed(&t), speed_t(B9600));
        QCOMPARE(t.c_oflag & OPOST, tcflag_t(0));
        QCOMPARE(t.c_lflag & (ICANON | ECHO), tcflag_t(0));
        ::close(held);
        ::close(master);

        QCOMPARE(bytes.count("\r\n"), 5);
        QVERIFY(!bytes.contains("\r\r"));
        const QStringList frames = frames_of(bytes);
        QCOMPARE(frames.size(), 5);
        for (int i = 1; i < 5; ++i) QCOMPARE(frames[i].size(), 35);  // 7 fields
    }

    void replay_to_standard_output_reproduces_the_frames() {
        QTemporaryDir dir;
        const QString path = dir.filePath("20240312Va_Engine1.slg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#03-12-2024 14:00:03 :89 TQV Logger Version 3.16_6DOZ  Engine1\r\n"
                "#03-12-2024 14:00:03 Log Started\r\n"
                "#03-12-2024 14:00:03 :000007000503E4004C000203CA0021000000000300FFF9A7\r\n"
                "#03-12-2024 14:00:04 Sensor 1 Ready !\r\n"
                "#03-12-2024 14:00:09 :010006000303DA004E000203CF0001000000000313000CCC\r\n"
                "#03-12-2024 14:00:09 Measure Stopped\r\n");
        f.close();
        QProcess sim;
        start(sim, {"--replay", path, "--stdout", "--no-pace", "--quiet"});
        QVERIFY(sim.waitForFinished(kReadMs));
        QCOMPARE(sim.exitCode(), 0);
        QCOMPARE(sim.readAllStandardOutput(), QByteArray(":000007000503E4004C000203CA0021000000000300FFF9A7\r\n"
                                                         ":010006000303DA004E000203CF0001000000000313000CCC\r\n"));
    }

    void usage_errors_and_help() {
        QProcess bad;
        start(bad, {"--fields", "10", "--stdout"});
        QVERIFY(bad.waitForFinished(kReadMs));
        QCOMPARE(bad.exitCode(), 2);
        QCOMPARE(bad.readAllStandardError(), QByteArray("tqv-sim: --fields: \"10\" is not 7, 9, 11 or 12\n"));

        QProcess missing;
        start(missing, {"--replay", "/nonexistent/x.slg", "--stdout"});
        QVERIFY(missing.waitForFinished(kReadMs));
        QCOMPARE(missing.exitCode(), 1);
        QVERIFY(missing.readAllStandardError().contains("cannot open the log /nonexistent/x.slg"));

        QProcess help;
        start(help, {"--help"});
        QVERIFY(help.waitForFinished(kReadMs));
        QCOMPARE(help.exitCode(), 0);
        QVERIFY(help.readAllStandardOutput().startsWith("Usage: tqv-sim [options]"));
    }
};

QTEST_GUILESS_MAIN(TestSimProgram)
#include "test_sim_program.moc"
