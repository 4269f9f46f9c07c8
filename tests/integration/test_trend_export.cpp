// tqv-station --open-log with --export-png / --export-csv on a generated day
// log, run as a user runs it on a machine without a display: the picture
// shows each channel in the time columns of its samples, the CSV holds the
// range's rows, nothing else is written, and wrong options are refused.
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "display/display_values.h"
#include "domain/log_file_writer.h"

using namespace tqv::test;

namespace {

struct Run {
    int code = -1;
    QString err;
};

Run station(const QTemporaryDir& work, const QStringList& args)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(work.path());
    p.start(qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station"), args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// A day: sensor 1 measures 06:00-12:00, sensor 2 12:00-18:00, one frame
// every 10 s; the station runs from midnight to the last second.
void write_day(const QString& path)
{
    std::string log = stamped(2024, 3, 5, 0, header_line("Engine room")) + stamped(2024, 3, 5, 0, "Log Started");
    for (int s = 0; s < 86400; s += 10) {
        const int h = s / 3600;
        log += stamped(2024, 3, 5, s, sensor_frame(0, h >= 6 && h < 12 ? 100 : 0));
        log += stamped(2024, 3, 5, s, sensor_frame(1, h >= 12 && h < 18 ? 100 : 0));
    }
    log += stamped(2024, 3, 5, 86399, "Measure Stopped");
    write_file(path.toStdString(), log);
}

QColor sensor_colour(int i)
{
    const tqv::Rgb c = tqv::kSensorColour.at(static_cast<std::size_t>(i));
    return QColor(c.r, c.g, c.b);
}

// The plot: the columns and rows mostly of the chart's silver background
// (anti-aliased label pixels of that grey do not count).
QRect plot_of(const QImage& image)
{
    const QColor silver(192, 192, 192);
    QList<int> xs, ys;
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixelColor(x, y) == silver ? 1 : 0;
        if (n > image.height() / 3)
            xs << x;
    }
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == silver ? 1 : 0;
        if (n > image.width() / 3)
            ys << y;
    }
    if (xs.isEmpty() || ys.isEmpty())
        return {};
    return QRect(QPoint(xs.first(), ys.first()), QPoint(xs.last(), ys.last()));
}

// Columns of the plot holding the colour above the value 50 (in the upper
// half of a 0..150 scale, so the zero line does not count).
QList<int> columns_above(const QImage& image, const QRect& plot, QColor colour)
{
    QList<int> xs;
    for (int x = plot.left(); x <= plot.right(); ++x)
        for (int y = plot.top(); y < plot.top() + plot.height() * 2 / 3; ++y)
            if (image.pixelColor(x, y) == colour) {
                xs << x;
                break;
            }
    return xs;
}

}  // namespace

class TestTrendExport : public QObject {
    Q_OBJECT
    QTemporaryDir work;
    QString log;

private slots:
    void initTestCase()
    {
        log = work.path() + QStringLiteral("/20240305Va_Engine room.slg");
        write_day(log);
    }

    void picture_shows_channels_in_their_time_columns()
    {
        QTemporaryDir out;
        const Run r = station(out, {"--open-log", log, "--export-png", "day.png", "--size", "1450x500", "--values",
                                    "temperature", "--from", "2024-03-05 00:00:00", "--to", "2024-03-06 00:00:00"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Only the picture appears: no configuration file, no log.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"day.png"});

        const QImage image(out.path() + QStringLiteral("/day.png"));
        QCOMPARE(image.size(), QSize(1450, 500));
        const QRect plot = plot_of(image);
        QVERIFY(plot.width() > 1000);
        const auto x_of = [&](double hours) { return plot.left() + plot.width() * hours / 24.0; };
        const struct {
            int sensor;
            double from, to;
        } cases[] = {{0, 6, 12}, {1, 12, 18}};
        for (const auto& c : cases) {
            const QList<int> xs = columns_above(image, plot, sensor_colour(c.sensor));
            QVERIFY2(!xs.isEmpty(), qPrintable(QString::number(c.sensor)));
            QVERIFY2(std::abs(xs.first() - x_of(c.from)) <= 3, qPrintable(QString::number(xs.first())));
            QVERIFY2(std::abs(xs.last() - x_of(c.to)) <= 3, qPrintable(QString::number(xs.last())));
            // A dash-dot line: a good part of the columns in between hold it.
            QVERIFY(static_cast<double>(xs.size()) > (x_of(c.to) - x_of(c.from)) * 0.3);
        }
    }

    void csv_holds_the_range_rows()
    {
        QTemporaryDir out;
        const Run r = station(out, {"--open-log", log, "--export-csv", "part.csv", "--values", "4", "--from",
                                    "11:59:58", "--to", "12:00:01"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile csv(out.path() + QStringLiteral("/part.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith("\"Time\",\"S01 - Temperature\",\"S02 - Temperature\","));
        QVERIFY(lines[1].startsWith("2024-03-05 11:59:58,100.0,0.0,"));
        QVERIFY(lines[4].startsWith("2024-03-05 12:00:01,0.0,100.0,"));
    }

    void wrong_requests_are_refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown value") << QStringList{"--values", "pressure"} << 2 << "--values pressure";
        QTest::newRow("bad size") << QStringList{"--size", "big"} << 2 << "--size big";
        QTest::newRow("bad time") << QStringList{"--from", "noon"} << 2 << "--from noon";
        QTest::newRow("empty range") << QStringList{"--from", "12:00", "--to", "11:00"} << 2 << "--to must lie after";
        // An unknown option ends the program; the station never starts.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "Unknown option 'bogus'";
        QTest::newRow("unwritable output") << QStringList{"--export-png", "/nonexistent/x.png"} << 1 << "cannot write";
    }

    void wrong_requests_are_refused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir out;
        QStringList all{"--open-log", log};
        if (!args.contains("--export-png"))
            all << "--export-png"
                << "x.png";
        const Run r = station(out, all + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));

        // A missing log is a failure, not an empty picture.
        const Run missing = station(out, {"--open-log", "missing.slg", "--export-png", "y.png"});
        QCOMPARE(missing.code, 1);
        QVERIFY(!QFile::exists(out.path() + QStringLiteral("/y.png")));
    }
};

QTEST_GUILESS_MAIN(TestTrendExport)
#include "test_trend_export.moc"
