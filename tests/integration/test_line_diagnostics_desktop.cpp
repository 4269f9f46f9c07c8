// The "Line diagnostics" window of the real station on a real desktop (Xvfb
// with openbox, driven with xdotool) while six lines run, one of them fed
// garbage: it opens from the "&View" menu, logging goes on while it is open,
// Escape closes it, and the station ends in order with it open.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <vector>

#include "pty_pair.h"
#include "x_session.h"

using tqv::test::PtyPair;
using tqv::test::XSession;

namespace {

const QString kCaption = QStringLiteral(" Varnel / Vrin Data Logger  Version 3.16_6DOZ ");
const QByteArray kFrame = ":00000100020003000400050006000700080009000A000B000CAB\r\n";

qint64 logged_bytes(const QString& dir)
{
    qint64 sum = 0;
    for (QDirIterator it(dir, {QStringLiteral("*.slg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        sum += QFileInfo(it.next()).size();
    return sum;
}

}  // namespace

class TestLineDiagnosticsDesktop : public QObject {
    Q_OBJECT

private slots:
    void window_opens_from_the_menu_while_six_lines_run()
    {
        XSession session({QSize(1920, 1080), true, 0});
        if (!session.missing().isEmpty())
            QSKIP(qPrintable(QStringLiteral("not installed: ") + session.missing()));
        QVERIFY2(session.ready(), qPrintable(session.failure()));

        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("ports"));
        QString ini_text = QStringLiteral("[TQV-Zidavi6RUZ]\nmax_tqvsys= 6\nupd_periode= 250\nautostart=1\n"
                                          "eventfile_ena= 1\nevtpath=%1/\nportdir=%1/ports\n")
                               .arg(dir.path());
        for (int n = 1; n <= 6; ++n)
            ini_text += QStringLiteral("comport %1= %1\nlocation %1=Unit%1\nlogpath %1=%2/\n").arg(n).arg(dir.path());
        QFile ini(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(ini_text.toLatin1());
        ini.close();

        std::vector<std::unique_ptr<PtyPair>> lines;
        for (int n = 1; n <= 6; ++n) {
            lines.push_back(std::make_unique<PtyPair>(dir.filePath(QStringLiteral("ports")),
                                                      QStringLiteral("COM%1").arg(n), QStringLiteral("far%1").arg(n)));
            QVERIFY(lines.back()->ready());
        }
        QTimer evaluators;
        evaluators.setInterval(100);
        connect(&evaluators, &QTimer::timeout, this, [&lines] {
            for (std::size_t i = 0; i < 5; ++i)
                lines[i]->send(kFrame);
            lines[5]->send(QByteArray("\x13\xf7\x80 q;\xfe\x0a\x7f garbage without a frame", 37));
        });
        evaluators.start();

        QProcess station;
        station.setProcessEnvironment(session.environment());
        station.setWorkingDirectory(dir.path());
        station.setProcessChannelMode(QProcess::ForwardedChannels);
        station.start(qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station"), QStringList{});
        QVERIFY(station.waitForStarted());
        const QString window = session.wait_window(kCaption);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        QTRY_VERIFY_WITH_TIMEOUT(logged_bytes(dir.path()) > 0, 15000);

        // View > Line diagnostics: the first entry of the menu.
        QVERIFY(session.focus(window));
        for (const char* k : {"alt+v", "Return"}) {
            session.key(QLatin1String(k));
            QTest::qWait(400);
        }
        const QString diag = session.wait_window(QStringLiteral("Line diagnostics"));
        QVERIFY2(!diag.isEmpty(), "no diagnostics window");
        QTRY_COMPARE_WITH_TIMEOUT(session.focused(), diag, 10000);

        // Logging goes on while it is open.
        const qint64 before = logged_bytes(dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(logged_bytes(dir.path()) > before + 1000, 15000);

        // Not modal: the main window takes the keyboard and its menu opens
        // the same window again, not a second one.
        QVERIFY(session.focus(window));
        QTRY_COMPARE_WITH_TIMEOUT(session.focused(), window, 10000);
        for (const char* k : {"alt+v", "Return"}) {
            session.key(QLatin1String(k));
            QTest::qWait(400);
        }
        QTRY_COMPARE_WITH_TIMEOUT(session.focused(), diag, 10000);
        QCOMPARE(session.windows(QStringLiteral("Line diagnostics")).size(), 1);

        // Escape closes it; the menu brings it back.
        session.key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(session.windows(QStringLiteral("Line diagnostics")).isEmpty(), 10000);
        QVERIFY(session.focus(window));
        for (const char* k : {"alt+v", "Return"}) {
            session.key(QLatin1String(k));
            QTest::qWait(400);
        }
        QVERIFY(!session.wait_window(QStringLiteral("Line diagnostics")).isEmpty());

        // The session ends with the window open: the station ends in order.
        ::kill(static_cast<pid_t>(station.processId()), SIGTERM);
        QVERIFY(station.waitForFinished(15000));
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.exitCode(), 0);
        evaluators.stop();
    }
};

QTEST_GUILESS_MAIN(TestLineDiagnosticsDesktop)
#include "test_line_diagnostics_desktop.moc"
