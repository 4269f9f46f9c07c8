// Reading the stamp of a line back, as the simulator's replay and
// tqv-slg2csv do: the "#mm-dd-yyyy hh:mm:ss " form, dates and times that
// exist, the reason a line is refused, and the count of seconds between
// stamps.
#include <QtTest>

#include <cstdint>
#include <string_view>

#include "logging/stamped_line.h"

using namespace tqv;

namespace {

QString q(std::string_view s)
{
    // Latin-1 maps each byte to one character, so bytes such as 0xFF compare without UTF-8
    // decoding.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

std::int64_t seconds_of(const char* line)
{
    // Reads .line whether or not the parse succeeded; it is only called with valid stamps.
    return stamp_seconds(parse_stamped_line(line).line);
}

}  // namespace

class TestStampedLine : public QObject {
    Q_OBJECT

private slots:
    void stamp_data()
    {
        QTest::addColumn<QByteArray>("line");
        // In each row, either the text or the error column is meaningful, never both; an empty
        // error means the line was accepted.
        QTest::addColumn<QString>("text");   // when the line is accepted
        QTest::addColumn<QString>("error");  // when it is not
        // clang-format off
        QTest::newRow("event") << QByteArray("#03-12-2024 14:00:03 Log Started") << "Log Started" << "";
        // One blank after the time is enough, and the text may be empty. Without that blank the
        // line is refused, as in "no text".
        QTest::newRow("empty text") << QByteArray("#03-12-2024 14:00:03 ") << "" << "";
        QTest::newRow("leap day") << QByteArray("#02-29-2024 23:59:59 x") << "x" << "";
        QTest::newRow("no leap day") << QByteArray("#02-29-2023 00:00:00 x") << ""
                                     << "bad date 02-29-2023";
        QTest::newRow("month 13") << QByteArray("#13-01-2024 00:00:00 x") << "" << "bad date 13-01-2024";
        QTest::newRow("day 0") << QByteArray("#03-00-2024 00:00:00 x") << "" << "bad date 03-00-2024";
        QTest::newRow("hour 24") << QByteArray("#03-12-2024 24:00:00 x") << "" << "bad time 24:00:00";
        QTest::newRow("second 60") << QByteArray("#03-12-2024 10:00:60 x") << "" << "bad time 10:00:60";
        QTest::newRow("no text") << QByteArray("#03-12-2024 14:00:03") << ""
                                 << "no blank and text after the time";
        QTest::newRow("letter in date") << QByteArray("#03-1x-2024 14:00:03 x") << ""
                                        << "no date and time \"mm-dd-yyyy hh:mm:ss\" after \"#\"";
        QTest::newRow("cut stamp") << QByteArray("#03-12-20") << ""
                                   << "no date and time \"mm-dd-yyyy hh:mm:ss\" after \"#\"";
        QTest::newRow("no hash") << QByteArray("03-12-2024 14:00:03 x") << ""
                                 << "line does not begin with \"#\": \"03-12-2024 14:00:03 ...\"";
        // Bytes that cannot be printed are shown as \xNN with upper-case hex. The excerpt is cut
        // after 20 shown characters: "\x01\xFF" takes 8, leaving 12 letters. "03-12-2024 14:00:03
        // " above is exactly 20 as well.
        QTest::newRow("shown escaped, cut to 20 characters")
            << QByteArray("\x01\xff" "abcdefghijklmnopqrstuvwxyz") << ""
            << "line does not begin with \"#\": \"\\x01\\xFFabcdefghijkl...\"";
        QTest::newRow("empty") << QByteArray() << "" << "empty line";
        // clang-format on
    }
    void stamp()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // The explicit size passes the empty QByteArray and any byte exactly.
        const StampedLineParse p = parse_stamped_line(
            std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        QCOMPARE(q(p.error), error);
        // ok is set exactly when error is empty.
        QCOMPARE(p.ok, error.isEmpty());
        if (p.ok) {
            QCOMPARE(q(p.line.text), text);
            // date holds the 10 characters that follow the '#'.
            QCOMPARE(q(p.line.date), q(std::string_view(line.constData() + 1, 10)));
        }
    }

    void stamps_count_seconds_across_days_and_years()
    {
        // 23:59:59 on the last day of 2023 to 00:00:01 on the first day of 2024 is 2 seconds. 2024
        // has February 29, giving two days, and 2023 does not, giving one. The count starts at
        // 01-01-1970 00:00:00.
        QCOMPARE(seconds_of("#01-01-2024 00:00:01 x") - seconds_of("#12-31-2023 23:59:59 x"), std::int64_t{2});
        QCOMPARE(seconds_of("#03-01-2024 12:00:00 x") - seconds_of("#02-28-2024 12:00:00 x"), std::int64_t{2 * 86400});
        QCOMPARE(seconds_of("#03-01-2023 12:00:00 x") - seconds_of("#02-28-2023 12:00:00 x"), std::int64_t{86400});
        QCOMPARE(seconds_of("#01-01-1970 00:00:00 x"), std::int64_t{0});
    }
};

QTEST_APPLESS_MAIN(TestStampedLine)
#include "test_stamped_line.moc"
