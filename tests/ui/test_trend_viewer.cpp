// The trend viewer window on real log files: read in the background, its
// title, the value and sensor choice, the events as marks with their text
// under the cursor, export of the visible range, damaged and unreadable
// files, and "Open log..." in the main window's "&View" menu.
#include <QCheckBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "display/display_values.h"
#include "display/qt/trend_viewer.h"
#include "display_fixture.h"
#include "domain/log_file_writer.h"
#include "widgets/qt/strip_chart.h"

using namespace tqv;
using namespace tqv::test;

namespace {

constexpr int kTemperature = 3;

// Ten minutes from 08:00 of two sensors, an alarm ON at 08:02 and OFF at
// 08:05, and a few damaged lines.
QString write_day_log(const QTemporaryDir& dir)
{
    const QString path = dir.path() + QStringLiteral("/20240305Va_Engine room.slg");
    const int start = 8 * 3600;
    std::string log = stamped(2024, 3, 5, start, header_line("Engine room")) +
                      stamped(2024, 3, 5, start, "Log Started");
    for (int s = start; s < start + 600; ++s) {
        log += stamped(2024, 3, 5, s, sensor_frame(0, 20 + (s - start) / 60));
        log += stamped(2024, 3, 5, s, sensor_frame(4, 100));
        if (s == start + 120)
            log += stamped(2024, 3, 5, s, "Sensor 5 Temperature Mainalarm ON !");
        if (s == start + 300) {
            log += stamped(2024, 3, 5, s, "Sensor 5 Temperature Mainalarm OFF !");
            log += "#03-05-2024 08:05:00\r\n\x01\x02garbage\r\n";
        }
    }
    log += stamped(2024, 3, 5, start + 599, "Measure Stopped");
    write_file(path.toStdString(), log);
    return path;
}

qint64 local_ms(int h, int m, int s)
{
    return QDateTime(QDate(2024, 3, 5), QTime(h, m, s)).toMSecsSinceEpoch();
}

QList<int> visible_channels(const StripChart* chart)
{
    QList<int> out;
    for (int c = 0; c < chart->channel_count(); ++c)
        if (chart->channel_visible(c))
            out << c;
    return out;
}

}  // namespace

class TestTrendViewer : public QObject {
    Q_OBJECT
private slots:
    void reads_a_log_in_the_background();
    void values_sensors_marks_and_export();
    void damaged_and_unreadable_files();
    void open_log_in_the_view_menu();
};

void TestTrendViewer::reads_a_log_in_the_background()
{
    QTemporaryDir dir;
    TrendViewer viewer;
    QSignalSpy loaded(&viewer, &TrendViewer::loaded);
    viewer.show();
    viewer.load({write_day_log(dir)});
    QVERIFY(viewer.loading());
    QVERIFY(loaded.wait(20000));
    QCOMPARE(loaded.at(0).at(0).toBool(), true);
    QVERIFY(!viewer.loading());

    QCOMPARE(viewer.windowTitle(), QStringLiteral("Engine room  05/03/2024 08:00:00 - 05/03/2024 08:09:59"));
    StripChart* chart = viewer.chart();
    QCOMPARE(chart->row_count(), std::size_t(600));
    QCOMPARE(chart->row_time(0), local_ms(8, 0, 0));
    QCOMPARE(chart->sample(kTemperature, 599), std::optional<double>(29.0));
    QCOMPARE(chart->visible_window(), std::make_pair(local_ms(8, 0, 0), local_ms(8, 9, 59)));
    QVERIFY(viewer.status_text().contains(QStringLiteral("2 damaged lines skipped")));

    // A viewer closed while it reads stops its reading and waits for it.
    auto closing = std::make_unique<TrendViewer>();
    closing->show();
    closing->load({write_day_log(dir)});
    closing->close();
    closing.reset();
}

void TestTrendViewer::values_sensors_marks_and_export()
{
    QTemporaryDir dir;
    TrendViewer viewer;
    viewer.resize(1100, 560);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(viewer.load_now({write_day_log(dir)}));
    StripChart* chart = viewer.chart();

    // Temperature alone, of sensors 1 and 5.
    for (int v = 0; v < kChartValues; ++v)
        viewer.value_check(v)->setChecked(v == kTemperature);
    for (int i = 0; i < kSensors; ++i)
        viewer.sensor_check(i)->setChecked(i == 0 || i == 4);
    QCOMPARE(visible_channels(chart), (QList<int>{kTemperature, 4 * kChartValues + kTemperature}));

    // The events: red ON, green OFF, grey for the others.
    const auto& marks = chart->time_marks();
    QCOMPARE(marks.size(), std::size_t(4));
    QCOMPARE(marks[1].time_ms, local_ms(8, 2, 0));
    QCOMPARE(marks[1].colour, QColor(220, 0, 0));
    QCOMPARE(marks[2].colour, QColor(0, 160, 0));
    QCOMPARE(marks[0].colour, QColor(110, 110, 110));

    // The cursor over the ON mark shows its text and the values there.
    const QRectF plot = chart->plot_area(QRectF(chart->rect()), chart);
    const double x = plot.left() + plot.width() * 120.0 / 599.0;
    QTest::mouseMove(chart, QPointF(x, plot.center().y()).toPoint());
    QTRY_VERIFY(chart->cursor_time().has_value());
    const QStringList lines = chart->cursor_lines();
    QVERIFY2(lines.join('\n').contains(QStringLiteral("08:02:00 Sensor 5 Temperature Mainalarm ON !")),
             qPrintable(lines.join('\n')));
    QVERIFY(lines.join('\n').contains(QStringLiteral("S05 - Temperature: 100.0")));
    QVERIFY(lines.first().startsWith(QStringLiteral("Engine room")));

    // Export of the visible range: 08:03 to 08:04 only.
    viewer.show_range(local_ms(8, 3, 0), local_ms(8, 4, 0));
    const QString csv = dir.path() + QStringLiteral("/range.csv");
    QCOMPARE(viewer.export_csv(csv), QString());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    QCOMPARE(rows.first(), QByteArray("\"Time\",\"S01 - Temperature\",\"S05 - Temperature\""));
    QCOMPARE(rows.at(1), QByteArray("2024-03-05 08:03:00,23.0,100.0"));
    QCOMPARE(rows.at(61), QByteArray("2024-03-05 08:04:00,24.0,100.0"));
    QCOMPARE(rows.size(), 63);  // heading, 61 rows, the empty rest after the last line end

    const QString png = dir.path() + QStringLiteral("/range.png");
    QCOMPARE(viewer.export_png(png, QSize(800, 400)), QString());
    QImage image(png);
    QCOMPARE(image.size(), QSize(800, 400));
    QVERIFY(
        viewer.export_png(dir.path() + QStringLiteral("/no/such/dir.png"), QSize(800, 400)).contains("cannot write"));
}

void TestTrendViewer::damaged_and_unreadable_files()
{
    QTemporaryDir dir;
    // Binary noise, a file of stamps without frames, a missing file.
    const QString noise = dir.path() + QStringLiteral("/noise.slg");
    std::string bytes;
    for (int k = 0; k < 200000; ++k)
        bytes += static_cast<char>((k * 7919) % 251);
    write_file(noise.toStdString(), bytes);
    TrendViewer viewer;
    QVERIFY(!viewer.load_now({noise, dir.path() + QStringLiteral("/missing.slg")}));
    QVERIFY(viewer.status_text().startsWith(QStringLiteral("No measurement log could be read")));
    QCOMPARE(viewer.chart()->row_count(), std::size_t(0));

    // A log whose lines are cut at random points still shows what is whole.
    const QString cut = dir.path() + QStringLiteral("/20240305Va_Cut.slg");
    std::string log;
    for (int s = 0; s < 300; ++s) {
        std::string line = stamped(2024, 3, 5, s, sensor_frame(0, 50));
        if (s % 7 == 3)
            line = line.substr(0, static_cast<std::size_t>(s % 40)) + "\r\n";
        log += line;
    }
    write_file(cut.toStdString(), log);
    QVERIFY(viewer.load_now({cut}));
    QVERIFY(viewer.chart()->row_count() >= 290);
    QCOMPARE(viewer.chart()->sample(kTemperature, 0), std::optional<double>(50.0));
    QVERIFY(viewer.status_text().contains(QStringLiteral("damaged lines skipped")));
}

void TestTrendViewer::open_log_in_the_view_menu()
{
    QTemporaryDir logs;
    DisplayFixture f(1);
    QAction* open = f.window->view_menu()->findChild<QAction*>(QStringLiteral("open_log"));
    QVERIFY(open);
    QCOMPARE(open->text(), QStringLiteral("Open log…"));
    TrendViewer* viewer = f.window->open_trend_viewer({write_day_log(logs)});
    QSignalSpy loaded(viewer, &TrendViewer::loaded);
    QVERIFY(loaded.wait(20000));
    QVERIFY(viewer->isWindow());
    QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("Engine room")));
    // Closing the viewer leaves the station as it was.
    QPointer<TrendViewer> gone(viewer);
    viewer->close();
    QTRY_VERIFY(gone.isNull());
    QVERIFY(f.window->isVisible());
}

QTEST_MAIN(TestTrendViewer)
#include "test_trend_viewer.moc"
