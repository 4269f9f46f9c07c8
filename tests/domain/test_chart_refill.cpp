// The chart history read back from recorded measurement logs: across an hour
// and a day roll-over the rows are, sample by sample, what the rule gives
// (the row at t holds the record as it stood after the last frame stamped at
// or before t's second), computed here the plain way, frame by frame; rows
// only while the system measured; damaged lines skipped and counted; and the
// rows laid behind a chart's live rows without losing or reordering one.
#include <QtTest>

#include <cstdint>
#include <string>
#include <vector>

#include "display/chart_refill.h"
#include "display/display_values.h"
#include "link/frame_interpretation.h"
#include "logging/log_file_periods.h"
#include "station/receive_path.h"
#include "station_fixture.h"
#include "widgets/history_rows.h"

using namespace tqv;
using namespace tqv::test;

namespace {

std::string hex4(int v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
    return b;
}

// A sensor frame; 12 fields carry the peak acceleration, 11 do not.
std::string sensor_frame(int address, int seed, int fields)
{
    std::string f = ":" + hex4(address).substr(2);
    for (int k = 0; k < fields; ++k)
        f += hex4((seed * 7 + k * 131 + address * 17) & 0x03FF);
    return f + "3C\r\n";
}

struct Delivered {
    std::int64_t second;
    std::string frame;
};

std::vector<std::int16_t> chart_values(const StationState& st)
{
    std::vector<std::int16_t> v;
    for (int i = 0; i < kSensors; ++i)
        for (int k = 0; k < kChartValues; ++k)
            v.push_back(SampleHistory::encode(chart_sample(st.system(0), is_true(st.ext_frame[0]), i, k)));
    return v;
}

std::int64_t identity(std::int64_t s)
{
    return s;
}

}  // namespace

class TestChartRefill : public QObject {
    Q_OBJECT

    // Logs system 0 of the fixture for `seconds` seconds from `from`, several
    // frames per sensor each second (the peak acceleration coming and going),
    // and returns what it delivered.
    std::vector<Delivered> record(StationFixture& f, DateTime from, int seconds)
    {
        std::vector<Delivered> out;
        f.start_channel(0);
        std::int64_t s = local_seconds(from);
        for (int k = 0; k < seconds; ++k, ++s) {
            f.clock.set(date_time_of(s));
            for (int n = 0; n < 9; ++n) {
                const int address = (k * 5 + n * 3) % 4;
                const std::string frame = sensor_frame(address, k * 9 + n, (k / 7 + n) % 3 == 0 ? 11 : 12);
                deliver_frame(f.st(), frame, 0);
                out.push_back({s, frame});
            }
        }
        return out;
    }

    // The rows the rule gives for a grid, read from the frames as delivered.
    static std::vector<std::pair<std::int64_t, std::vector<std::int16_t>>>
    rule_rows(const std::vector<Delivered>& frames, const RefillGrid& grid)
    {
        std::vector<std::pair<std::int64_t, std::vector<std::int16_t>>> out;
        StationState st;
        std::size_t next = 0;
        for (std::size_t k = grid.count; k >= 1; --k) {
            const std::int64_t t = grid.end_ms - static_cast<std::int64_t>(k) * grid.period_ms;
            const std::int64_t second = t / 1000;
            while (next < frames.size() && frames[next].second <= second)
                interpret_frame(st, frames[next++].frame, 0);
            if (next > 0 && second <= frames.back().second)
                out.emplace_back(t, chart_values(st));
        }
        return out;
    }

    static void compare_rows(const HistoryRows& rows,
                             const std::vector<std::pair<std::int64_t, std::vector<std::int16_t>>>& expected)
    {
        QCOMPARE(rows.rows(), expected.size());
        for (std::size_t r = 0; r < rows.rows(); ++r) {
            QCOMPARE(rows.times[r], expected[r].first);
            for (int c = 0; c < kChartChannels; ++c)
                if (rows.raw(r, c) != expected[r].second[static_cast<std::size_t>(c)])
                    QFAIL(qPrintable(QStringLiteral("row %1 channel %2: %3, the rule gives %4")
                                         .arg(r)
                                         .arg(c)
                                         .arg(rows.raw(r, c))
                                         .arg(expected[r].second[static_cast<std::size_t>(c)])));
        }
    }

private slots:
    void across_roll_overs_data()
    {
        QTest::addColumn<int>("log_mode");
        QTest::addColumn<int>("period");
        QTest::newRow("hour roll-over, hourly files, 250 ms") << 1 << 250;
        QTest::newRow("day roll-over, daily files, 250 ms") << 0 << 250;
        QTest::newRow("day roll-over, hourly files, 700 ms") << 1 << 700;
    }
    void across_roll_overs()
    {
        QFETCH(int, log_mode);
        QFETCH(int, period);
        StationFixture f;
        f.st().state.log_mode = static_cast<Word>(log_mode);
        const DateTime from = log_mode == 1 && period == 250 ? DateTime{2024, 3, 12, 13, 59, 30}
                                                             : DateTime{2024, 12, 31, 23, 59, 30};
        const std::vector<Delivered> frames = record(f, from, 60);
        f.st().logs.close_all();

        const std::string dir = f.dir.path().toStdString() + "/logs/Engine1";
        const DateTime to = date_time_of(local_seconds(from) + 65);
        const std::vector<std::string> files = log_files_covering(dir, "Engine1", log_period_of_mode(log_mode),
                                                                  date_time_of(local_seconds(from) - 60), to);
        QCOMPARE(files.size(), std::size_t{2});

        RefillGrid grid;
        grid.period_ms = period;
        grid.end_ms = (local_seconds(from) + 70) * 1000 + 123;
        grid.count = static_cast<std::size_t>(100 * 1000 / period);
        const RefillResult r = refill_chart_history(files, grid, identity);
        QCOMPARE(r.files, 2);
        QCOMPARE(r.damaged, 0);
        QCOMPARE(r.frames, static_cast<std::int64_t>(frames.size()));
        compare_rows(r.rows, rule_rows(frames, grid));
        // The roll-over second itself has its rows.
        QVERIFY(r.rows.rows() >= static_cast<std::size_t>(59 * 1000 / period));
    }

    // Damaged lines are skipped and counted; a refused frame in a second
    // with others of its sensor leaves the record as frame-by-frame reading
    // does.
    void damaged_lines()
    {
        StationFixture f;
        const DateTime from{2024, 3, 12, 10, 0, 0};
        std::vector<Delivered> frames = record(f, from, 5);
        f.st().logs.close_all();
        const std::string path = f.slg_path(0).toStdString();
        {
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::Append));
            // A frame whose fifth field is not hex: its first four fields count.
            const std::string bad = sensor_frame(1, 999, 12).replace(17, 4, "ZZZZ");
            const std::string later = sensor_frame(1, 5, 12);
            file.write("garbage\r\n#03-12-2024 10:00:05 " +
                       QByteArray::fromStdString(later.substr(0, later.size() - 2)) + "\r\n#03-12-2024 10:00:05 " +
                       QByteArray::fromStdString(bad.substr(0, bad.size() - 2)) + "\r\n#03-12-2024 10:00:0");
            frames.push_back({local_seconds(from) + 5, later});
            frames.push_back({local_seconds(from) + 5, bad});
        }
        RefillGrid grid{(local_seconds(from) + 8) * 1000, 250, 40};
        const RefillResult r = refill_chart_history({path}, grid, identity);
        QCOMPARE(r.damaged, 3);  // the garbage, the cut last line, the refused frame
        compare_rows(r.rows, rule_rows(frames, grid));
    }

    // Rows only while the system measured: none between a stop and the next
    // start, none across a crash (a start without a stop before it), none
    // after the last line.
    void only_while_measuring()
    {
        const std::string log = "#03-12-2024 10:00:00 Log Started\r\n"
                                "#03-12-2024 10:00:01 " +
                                sensor_frame(0, 1, 12).substr(0, 55 - 2) +
                                "\r\n"
                                "#03-12-2024 10:00:03 Measure Stopped\r\n"
                                "#03-12-2024 10:00:10 Log Started\r\n"
                                "#03-12-2024 10:00:12 " +
                                sensor_frame(0, 2, 12).substr(0, 55 - 2) +
                                "\r\n"
                                "#03-12-2024 10:00:14 Evaluator not connected\r\n"
                                "#03-12-2024 10:00:20 Log Started\r\n"
                                "#03-12-2024 10:00:21 " +
                                sensor_frame(0, 3, 12).substr(0, 55 - 2) + "\r\n";
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/runs.slg";
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(log));
        file.close();
        const std::int64_t base = local_seconds(DateTime{2024, 3, 12, 10, 0, 0});
        const RefillResult r = refill_chart_history({path}, RefillGrid{(base + 30) * 1000, 1000, 30}, identity);
        std::vector<std::int64_t> seconds;
        for (const std::int64_t t : r.rows.times)
            seconds.push_back(t / 1000 - base);
        QCOMPARE(seconds, (std::vector<std::int64_t>{1, 2, 3, 12, 13, 14, 21}));
    }

    // Live rows stay as they are, the older rows lie behind them; where the
    // ring is short, the oldest older rows give way.
    void merge_behind_live_rows()
    {
        for (const std::size_t capacity : {std::size_t{128}, std::size_t{12}}) {
            SampleHistory h(capacity);
            h.add_channel();
            h.add_channel();
            for (int k = 0; k < 5; ++k) {
                h.open_row(10000 + k * 250);
                h.put_raw(k % 2, static_cast<std::int16_t>(100 + k));
            }
            HistoryRows older;
            older.channels = 2;
            for (int k = 0; k < 12; ++k) {
                older.times.push_back(7500 + k * 250);  // the last two overlap the live rows
                older.cells.push_back(static_cast<std::int16_t>(k));
                older.cells.push_back(SampleHistory::kNoSample);
            }
            QVERIFY(merge_behind(h, older));
            const std::size_t behind = std::min<std::size_t>(capacity - 5, 10);
            QCOMPARE(h.rows(), 5 + behind);
            for (std::size_t r = 0; r + 1 < h.rows(); ++r)
                QVERIFY(h.time(r) < h.time(r + 1));
            for (int k = 0; k < 5; ++k) {
                const std::size_t row = behind + static_cast<std::size_t>(k);
                QCOMPARE(h.time(row), 10000 + k * 250);
                QCOMPARE(h.raw(k % 2, row), 100 + k);
                QCOMPARE(h.raw(1 - k % 2, row), SampleHistory::kNoSample);
            }
            QCOMPARE(h.time(behind - 1), 9750);
            QCOMPARE(h.raw(0, behind - 1), 9);
            HistoryRows wrong = older;
            wrong.channels = 3;
            QVERIFY(!merge_behind(h, wrong));
        }
    }
};

QTEST_GUILESS_MAIN(TestChartRefill)
#include "test_chart_refill.moc"
