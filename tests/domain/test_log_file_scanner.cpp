// Reading measurement logs back in large blocks: every stamped line reaches
// the callback once, in order, with its stamp, text and offset, whatever the
// block size; damaged lines are counted and described and never stop the
// scan; a range of the file reads the lines that begin in it. And which files
// of a system hold a span of time, hourly and daily, across the roll-overs.
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "logging/log_file_periods.h"
#include "logging/log_file_scanner.h"

using namespace tqv;

namespace {

// Parallel records of one scan: index k of texts, seconds and offsets describes the same accepted
// line, reasons lists damaged lines in the order they were reported, and result keeps the summary
// counts.
struct Seen {
    std::vector<std::string> texts;
    std::vector<std::int64_t> seconds;
    std::vector<std::int64_t> offsets;
    std::vector<std::string> reasons;
    LogScanResult result;
};

// Binary mode writes the bytes as given, so CR LF pairs stay as they are and embedded NUL bytes
// reach the file, since operator<< on a std::string writes its full size.
void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Options are taken by value and on_damaged is replaced here, so a caller's on_damaged is never
// used; both callbacks capture s by reference and fill it while scan_log_file runs.
Seen scan(const std::string& path, LogScanOptions options = {})
{
    Seen s;
    options.on_damaged = [&](const DamagedLine& d) { s.reasons.push_back(d.reason); };
    s.result = scan_log_file(
        path,
        [&](const ScannedLine& l) {
            // The text is copied into an owned std::string, so the collected values do not depend
            // on the callback argument after it returns.
            s.texts.emplace_back(l.text);
            s.seconds.push_back(l.seconds);
            s.offsets.push_back(l.offset);
        },
        options);
    return s;
}

std::string line(int second, const std::string& text)
{
    char stamp[32];
    // Minutes and seconds both come from second, wrapped within one hour: second 61 gives
    // "#03-12-2024 14:01:01 ", which is 21 characters and fits the 32-byte buffer.
    std::snprintf(stamp, sizeof stamp, "#03-12-2024 14:%02d:%02d ", second / 60 % 60, second % 60);
    return stamp + text + "\r\n";
}

// Seconds of 03-12-2024 14:00:00 on the stamp count.
constexpr std::int64_t kBase = 19794LL * 86400 + 14 * 3600;

// Lines of many lengths, so that line ends fall on every position of a block.
std::string varied_log(int n)
{
    // Line k gets k*7%300 letters A plus its number, so lengths run through many values (k = 5
    // gives 35 letters and "5"), and its stamp second is k%3600.
    std::string bytes;
    for (int k = 0; k < n; ++k)
        bytes += line(k % 3600, ":00" + std::string(static_cast<std::size_t>(k * 7 % 300), 'A') + std::to_string(k));
    return bytes;
}

}  // namespace

// One temporary directory serves every test function and data row; files are reused by name and
// overwritten by write_file.
class TestLogFileScanner : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::string path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }

private slots:
    // Each row holds the raw file bytes, the accepted texts in order and the damage reasons in
    // order; the test checks both lists and the counters against them.
    void lines_and_damage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("reasons");
        // Expected reason for a final line with no line end, even when its stamp is well formed.
        const QString cut = "truncated line at the end of the file (no line end)";
        // clang-format off
        QTest::newRow("CR LF") << QByteArray("#03-12-2024 14:00:01 :0012\r\n#03-12-2024 14:00:02 Log Started\r\n")
                               << QStringList{":0012", "Log Started"} << QStringList{};
        QTest::newRow("LF alone") << QByteArray("#03-12-2024 14:00:01 a\n#03-12-2024 14:00:02 b\n")
                                  << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{};
        // Three kinds of damage sit between two good lines: no leading "#", an empty line and an
        // impossible date (February 30); none of them stops the scan, and "b" is still read.
        QTest::newRow("damaged between good")
            << QByteArray("#03-12-2024 14:00:01 a\r\ngarbage\r\n\r\n#02-30-2024 14:00:01 x\r\n#03-12-2024 14:00:02 b\r\n")
            << QStringList{"a", "b"}
            << QStringList{"line does not begin with \"#\": \"garbage\"", "empty line", "bad date 02-30-2024"};
        QTest::newRow("cut last line") << QByteArray("#03-12-2024 14:00:01 a\r\n#03-12-2024 14:00:02 :00FF")
                                       << QStringList{"a"} << QStringList{cut};
        // The byte count 26 is passed explicitly: 21 stamp bytes, "a", NUL, "b" and CR LF; without
        // it the char-pointer constructor would stop at the NUL.
        QTest::newRow("NUL bytes in the text") << QByteArray("#03-12-2024 14:00:01 a\0b\r\n", 26)
                                               << QStringList{QString::fromLatin1("a\0b", 3)} << QStringList{};
        // clang-format on
    }
    void lines_and_damage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, reasons);
        const std::string p = path("table.slg");
        write_file(p, bytes.toStdString());
        const Seen s = scan(p);
        QVERIFY(s.result.opened);
        QStringList got;
        for (const auto& t : s.texts)
            got << QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
        QCOMPARE(got, texts);
        QStringList why;
        for (const auto& r : s.reasons)
            why << QString::fromStdString(r);
        QCOMPARE(why, reasons);
        QCOMPARE(s.result.damaged, reasons.size());
        QCOMPARE(s.result.stamped, texts.size());
        // Every line is either stamped or damaged: "damaged between good" gives 5 lines as 2 plus
        // 3, and the empty file gives 0.
        QCOMPARE(s.result.lines, texts.size() + reasons.size());
        // The byte counter equals the file size, so the bytes of a cut or damaged tail are counted
        // too.
        QCOMPARE(s.result.bytes, bytes.size());
    }

    // The smallest block puts line ends on every position of a block; the
    // result is the same as in one read.
    void block_edges_change_nothing()
    {
        // 3000 lines of varied length give a file far larger than one 4096-byte block, so many
        // lines cross block edges.
        const std::string bytes = varied_log(3000);
        const std::string p = path("varied.slg");
        write_file(p, bytes);
        LogScanOptions small;
        small.block_size = 4096;
        const Seen whole = scan(p);
        const Seen pieces = scan(p, small);
        QCOMPARE(whole.result.stamped, 3000);
        QCOMPARE(whole.result.damaged, 0);
        QVERIFY(pieces.texts == whole.texts);
        QVERIFY(pieces.seconds == whole.seconds);
        QVERIFY(pieces.offsets == whole.offsets);
        QCOMPARE(whole.seconds[61], kBase + 61);
        QCOMPARE(whole.texts[5], ":00" + std::string(35, 'A') + "5");
        // Every 97th offset must point at the start of its line: the 21 bytes there are that
        // line's "#date time " stamp.
        for (std::size_t k = 0; k < whole.offsets.size(); k += 97)
            QCOMPARE(bytes.substr(static_cast<std::size_t>(whole.offsets[k]), 21),
                     line(static_cast<int>(k) % 3600, "").substr(0, 21));
    }

    // A line past the cap, even one longer than a block, is one damaged line
    // and its bytes are never kept.
    void overlong_lines()
    {
        // Lengths are the smallest one over the cap, one longer than two 4096-byte blocks, and 3
        // MiB, so a line spanning many blocks is counted once.
        for (const std::size_t n : {kMaxLogLineLength + 1, std::size_t{10000}, std::size_t{3} << 20}) {
            const std::string p = path("long.slg");
            // A good line, an over-long line ended by CR LF, a good line, then an over-long run
            // with no line end that closes the file.
            write_file(p, line(1, "a") + "#03-12-2024 14:00:02 " + std::string(n, 'x') + "\r\n" + line(3, "b") +
                              std::string(n, 'y'));
            LogScanOptions small;
            small.block_size = 4096;
            const Seen s = scan(p, small);
            // "b" is still read after the over-long line, so scanning resumes at the next line
            // end.
            QCOMPARE(s.texts, (std::vector<std::string>{"a", "b"}));
            QCOMPARE(s.reasons.size(), std::size_t{2});
            // The unterminated trailing run also gets the over-long reason, not the truncated-line
            // reason.
            QCOMPARE(s.reasons[0], "line longer than 4096 characters");
            QCOMPARE(s.reasons[1], "line longer than 4096 characters");
        }
    }

    // The lines that begin in [begin, end): a begin inside a line skips it,
    // the last line is read whole.
    void ranges()
    {
        const std::string bytes = varied_log(500);
        const std::string p = path("range.slg");
        write_file(p, bytes);
        const Seen all = scan(p);
        // Offset of line k taken from a full scan of the same file.
        const auto at = [&](int k) { return all.offsets[static_cast<std::size_t>(k)]; };
        struct Case {
            std::int64_t begin, end;
            int first, count;
        };
        const Case cases[] = {
            {at(100), at(200), 100, 100},          // on line starts
            {at(100) + 1, at(200) + 1, 101, 100},  // inside lines
            {at(499), -1, 499, 1},
            {at(10), at(10), 10, 0},
            {static_cast<std::int64_t>(bytes.size()), -1, 0, 0},
        };
        for (const Case& c : cases) {
            LogScanOptions o;
            o.begin = c.begin;
            o.end = c.end;
            o.block_size = 4096;
            const Seen s = scan(p, o);
            QCOMPARE(static_cast<int>(s.texts.size()), c.count);
            if (c.count > 0) {
                QCOMPARE(s.texts.front(), all.texts[static_cast<std::size_t>(c.first)]);
                QCOMPARE(s.offsets.front(), at(c.first));
                QCOMPARE(s.texts.back(), all.texts[static_cast<std::size_t>(c.first + c.count - 1)]);
            }
            // A begin inside a line skips the partial line without reporting it as damage.
            QCOMPARE(s.result.damaged, 0);
        }
    }

    void progress_and_cancel()
    {
        const std::string p = path("progress.slg");
        write_file(p, varied_log(3000));
        LogScanOptions o;
        o.block_size = 4096;
        std::vector<std::int64_t> done;
        // The callback continues while done is under half the total and returns false after that,
        // which is expected to cancel the scan.
        o.progress = [&](std::int64_t d, std::int64_t total) {
            done.push_back(d);
            return d < total / 2;
        };
        const Seen s = scan(p, o);
        QVERIFY(s.result.cancelled);
        // Some lines arrive before the cancel takes effect, but never all 3000.
        QVERIFY(s.texts.size() > 100 && s.texts.size() < 3000);
        // Reported progress never goes back.
        QVERIFY(std::is_sorted(done.begin(), done.end()));
    }

    void missing_file()
    {
        const Seen s = scan(path("none.slg"));
        QVERIFY(!s.result.opened);
        // A missing file is reported through opened and an error text beginning "cannot open ",
        // not through an exception.
        QVERIFY(QString::fromStdString(s.result.error).startsWith("cannot open "));
        // A directory path cannot be opened as a log either.
        QVERIFY(!scan(dir_.path().toStdString()).result.opened);
    }

    void periods_data()
    {
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("keys");
        // clang-format off
        QTest::newRow("hour roll") << true << "2024-03-12 13:59:59" << "2024-03-12 14:00:00"
                                   << QStringList{"2024031213", "2024031214"};
        QTest::newRow("day roll, hourly") << true << "2024-12-31 22:30:00" << "2025-01-01 00:10:00"
                                          << QStringList{"2024123122", "2024123123", "2025010100"};
        // The leap year's February 29 lies inside the span, so it is listed.
        QTest::newRow("leap day") << false << "2024-02-28 20:00:00" << "2024-03-01 01:00:00"
                                  << QStringList{"20240228", "20240229", "20240301"};
        QTest::newRow("one instant") << false << "2024-03-12 14:00:00" << "2024-03-12 14:00:00"
                                     << QStringList{"20240312"};
        // An end before the start covers no period.
        QTest::newRow("backwards") << true << "2024-03-12 14:00:00" << "2024-03-12 13:00:00" << QStringList{};
        // clang-format on
    }
    void periods()
    {
        QFETCH(bool, hourly);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, keys);
        // The parsed fields are copied straight into DateTime, so no time-zone conversion takes
        // part.
        const auto dt = [](const QString& s) {
            const QDateTime q = QDateTime::fromString(s, "yyyy-MM-dd hh:mm:ss");
            return DateTime{q.date().year(), q.date().month(),  q.date().day(),
                            q.time().hour(), q.time().minute(), q.time().second()};
        };
        const LogPeriod period = hourly ? LogPeriod::hour : LogPeriod::day;
        QStringList got;
        for (const DateTime& t : log_periods_covering(dt(from), dt(to), period))
            got << QString::fromStdString(log_period_key(t, period));
        QCOMPARE(got, keys);
    }

    void date_time_round_trip()
    {
        // The set includes a date before 1970 (negative seconds), a leap day, 2000 (a leap year)
        // and 2100 (not a leap year).
        for (const DateTime t :
             {DateTime{1970, 1, 1, 0, 0, 0}, DateTime{2024, 2, 29, 23, 59, 59}, DateTime{2000, 3, 1, 12, 0, 1},
              DateTime{1969, 12, 31, 23, 0, 0}, DateTime{2100, 2, 28, 1, 2, 3}})
            QVERIFY(date_time_of(local_seconds(t)) == t);
        QCOMPARE(local_seconds(DateTime{2024, 3, 12, 14, 0, 0}), kBase);
    }

    // Only the periods' files that exist, oldest first, in the station's naming.
    void files_covering()
    {
        // The location contains a space, which the file names keep as it is.
        const std::string d = path("log") + "/Ship A";
        QVERIFY(QDir().mkpath(QString::fromStdString(d)));
        // Empty files for the hours 2024-12-31 23 and 2025-01-01 01 and for the day 2024-12-31;
        // hours 22 and 00 and the day 2025-01-01 have no files.
        for (const char* key : {"2024123123", "2025010101", "20241231"})
            write_file(d + "/" + key + "Va_Ship A.slg", "");
        const DateTime from{2024, 12, 31, 22, 30, 0};
        const DateTime to{2025, 1, 1, 1, 10, 0};
        // The hourly span covers 22, 23, 00 and 01, but only the two existing files are returned,
        // and the daily file is never picked up by the hourly query.
        QCOMPARE(log_files_covering(d, "Ship A", LogPeriod::hour, from, to),
                 (std::vector<std::string>{d + "/2024123123Va_Ship A.slg", d + "/2025010101Va_Ship A.slg"}));
        QCOMPARE(log_files_covering(d, "Ship A", LogPeriod::day, from, to),
                 (std::vector<std::string>{d + "/20241231Va_Ship A.slg"}));
        // An empty directory gives the bare file name with no separator in front.
        QCOMPARE(log_file_path("", "X", DateTime{2024, 3, 5, 7, 0, 0}, LogPeriod::hour), "2024030507Va_X.slg");
    }
};

QTEST_GUILESS_MAIN(TestLogFileScanner)
#include "test_log_file_scanner.moc"
