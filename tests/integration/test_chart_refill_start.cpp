// A station started in a directory whose logs hold the last hour shows that
// hour in its chart: the real main window offscreen, a real serial line
// feeding live frames meanwhile, real log files across the period naming.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/qt/operator_questions.h"
#include "display/qt/chart_page.h"
#include "display/qt/chart_refill_run.h"
#include "display/qt/system_tab.h"
#include "pty_pair.h"
#include "station/station.h"
#include "widgets/qt/strip_chart.h"

using namespace tqv;
using tqv::test::PtyPair;

namespace {

// A 12-field sensor frame of sensor 0 whose "OMC rel. to Almlevel" is `omc`.
QByteArray frame(int omc)
{
    return QString::asprintf(":000010%04X00670014008900A00000000000000123FFE90005AB", omc).toLatin1();
}

constexpr int kLive = 3000;  // the live frames' value, never in the logs

}  // namespace

class TestChartRefillStart : public QObject {
    Q_OBJECT

private slots:
    void last_hour_in_the_chart()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        QDir(root).mkpath(QStringLiteral("ports"));
        QDir(root).mkpath(QStringLiteral("logs/Unit1"));
        PtyPair line(root + QStringLiteral("/ports"), QStringLiteral("COM1"), QStringLiteral("far1"));
        QVERIFY(line.ready());
        ScriptedQuestions questions;
        set_operator_questions(&questions);
        {
            QFile ini(root + QStringLiteral("/TQV-Zidavi6RUZ.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= 1\nautostart=1\n"
                                     "eventfile_ena= 1\nevtpath=%1/\nportdir=%1/ports\n"
                                     "comport 1= 1\nlocation 1=Unit1\nlogpath 1=%1/logs/\n")
                          .arg(root)
                          .toLatin1());
        }
        // The last hour up to ten seconds ago, two frames a second, in the
        // day files the station names (two of them just after midnight),
        // with a damaged line.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 first = now - 3600;
        const qint64 last = now - 10;
        std::map<QString, QByteArray> files;
        for (qint64 e = first; e <= last; ++e) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(e).toLocalTime();
            QByteArray& bytes = files[t.toString(QStringLiteral("yyyyMMdd"))];
            const QByteArray stamp = "#" + t.toString(QStringLiteral("MM-dd-yyyy hh:mm:ss")).toLatin1() + " ";
            if (bytes.isEmpty())
                bytes += stamp + ":89 TQV Logger Version 3.16_6DOZ  Unit1\r\n" + stamp + "Log Started\r\n";
            for (int n = 0; n < 2; ++n)
                bytes += stamp + frame(static_cast<int>(e % 1000)) + "\r\n";
            if (e == first + 100)
                bytes += "#12-4\r\n";
        }
        for (const auto& [key, bytes] : files) {
            QFile f(root + QStringLiteral("/logs/Unit1/") + key + QStringLiteral("Va_Unit1.slg"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }

        SystemClock clock;
        Station station((root + QStringLiteral("/TQV-Zidavi6RUZ.ini")).toStdString(), clock);
        mainfrm window(station);
        QVERIFY(window.startup());
        QSignalSpy finished(window.chart_refill(), &ChartRefillRun::finished);
        window.show();
        StripChart* chart = window.tab(0)->chart_page()->chart();
        // The chart ticks and the live frames go on while the logs are read.
        QTimer feeder;
        connect(&feeder, &QTimer::timeout, [&] { line.send(frame(kLive) + "\r\n"); });
        feeder.start(50);
        QTRY_VERIFY_WITH_TIMEOUT(window.chart_refill_progress()->isVisible() || finished.count() > 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QTRY_VERIFY(chart->row_count() > 0 && chart->sample(1, chart->row_count() - 1) == kLive);
        feeder.stop();
        QVERIFY(!window.chart_refill_progress()->isVisible());

        // Every row of the hour holds the logged value of its second, the
        // rows after it are the live ones, and time never goes back.
        const std::size_t rows = chart->row_count();
        std::size_t logged = 0;
        bool live_seen = false;
        for (std::size_t r = 0; r < rows; ++r) {
            if (r > 0)
                QVERIFY(chart->row_time(r) >= chart->row_time(r - 1));
            const qint64 e = chart->row_time(r) / 1000;
            if (e <= last && !live_seen) {
                QCOMPARE(chart->sample(1, r), std::optional<double>(static_cast<double>(e % 1000)));
                ++logged;
            } else {
                live_seen = true;
                QVERIFY(chart->sample(1, r) == kLive || chart->sample(1, r) == 0);
            }
        }
        QVERIFY(chart->row_time(0) / 1000 - first <= 1);
        QVERIFY(logged >= static_cast<std::size_t>(4 * (last - first)));
        QVERIFY(live_seen);
        set_operator_questions(nullptr);
        window.end_session();
    }

    // The program ends while the logs are still being read: the workers stop
    // at their next block and the window goes without a crash or a hang.
    void ending_while_reading()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        QDir(root).mkpath(QStringLiteral("logs/Unit1"));
        QDir(root).mkpath(QStringLiteral("logs/Unit2"));
        {
            QFile ini(root + QStringLiteral("/TQV-Zidavi6RUZ.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= 2\nlog_mode= 1\n"
                                     "location 1=Unit1\nlogpath 1=%1/logs/\nlocation 2=Unit2\nlogpath 2=%1/logs/\n")
                          .arg(root)
                          .toLatin1());
        }
        // Six hourly files per system, 20 frames a second.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (int n = 1; n <= 2; ++n) {
            std::map<QString, QByteArray> files;
            for (qint64 e = now - 6 * 3600; e < now; ++e) {
                const QDateTime t = QDateTime::fromSecsSinceEpoch(e).toLocalTime();
                QByteArray& bytes = files[t.toString(QStringLiteral("yyyyMMddhh"))];
                const QByteArray line = "#" + t.toString(QStringLiteral("MM-dd-yyyy hh:mm:ss")).toLatin1() + " " +
                                        frame(static_cast<int>(e % 1000)) + "\r\n";
                for (int k = 0; k < 20; ++k)
                    bytes += line;
            }
            for (const auto& [key, bytes] : files) {
                QFile f(root + QStringLiteral("/logs/Unit%1/").arg(n) + key + QStringLiteral("Va_Unit%1.slg").arg(n));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(bytes);
            }
        }
        ScriptedQuestions questions;
        set_operator_questions(&questions);
        SystemClock clock;
        Station station((root + QStringLiteral("/TQV-Zidavi6RUZ.ini")).toStdString(), clock);
        auto window = std::make_unique<mainfrm>(station);
        QVERIFY(window->startup());
        window->show();
        QTRY_VERIFY(window->chart_refill()->running());
        window->end_session();
        window.reset();
        set_operator_questions(nullptr);
    }
};

QTEST_MAIN(TestChartRefillStart)
#include "test_chart_refill_start.moc"
