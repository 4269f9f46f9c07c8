// The status-box line of each event code, and the box rules it follows: the
// 60000-character cut before appending and the caret at the end. Also the
// cross-check that every code the status evaluation reports has its line.
#include <QtTest>

#include <cstdint>
#include <set>
#include <string>

#include "base/clock.h"
#include "logging/status_box.h"
#include "monitor/status_evaluation.h"
#include "monitor/status_event.h"

using namespace tqv;

namespace {

// Every expected line in this file starts with "03-12-2024 14:05:01 ", so this fixed time shows
// the date is written month first, then day, then year.
constexpr DateTime kNow{2024, 3, 12, 14, 5, 1};

// Cycles through 'a' to 'z' so the kept tail shows where a cut happened. For example, filler(28)
// ends in "ab", because k = 26 gives 'a' and k = 27 gives 'b'.
std::string filler(std::size_t n)
{
    std::string s;
    s.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        s.push_back(static_cast<char>('a' + k % 26));
    return s;
}

// Keeps the codes the evaluation reports.
class CodeSink final : public StatusSink {
public:
    // A set, so a code reported many times during the bit walk counts once. That lets the final
    // comparison check which codes occur, not how often.
    std::set<int> codes;
    // Only the code is kept. Sensor and system numbers play no part in the cross-check.
    void status_event(int code, int, int) override { codes.insert(code); }
    void log_write(int, std::string_view, bool) override {}
    void event_write(std::string_view, bool) override {}
    void relay_led(int, RelayLed, bool) override {}
    void alarm_raise(int, AlarmKind) override {}
};

// Builds a word with just the given bit set. Bit 15 gives 0x8000 before the conversion to Word.
Word only_bit(int bit)
{
    return static_cast<Word>(static_cast<std::uint16_t>(1u << bit));
}

}  // namespace

class StatusEventTest : public QObject {
    Q_OBJECT

private slots:
    void line_of_each_code_data();
    void line_of_each_code();
    void unknown_codes_write_nothing_data();
    void unknown_codes_write_nothing();
    void limit_applies_before_appending_data();
    void limit_applies_before_appending();
    void date_and_time_are_fixed_width();
    void every_code_the_evaluation_reports_has_its_line();
};

// Each row's expected line is the fixed timestamp, then the "who" part, then the event text, then
// CRLF. The system passed in is printed one higher (index 1 gives "TQV 2"), while the sensor is
// printed as given.
void StatusEventTest::line_of_each_code_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sensor");
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("line");

    // clang-format off
    struct Row {
        int code;
        const char* text;  // after "TQV s" or "TQV s Sensor n"
        bool names_sensor;
    };
    // Codes 1, 2 and 34 have no row. They are checked as unknown codes further down.
    const Row rows[] = {
        {3, " Ready Relay ON", false},
        {4, " Ready Relay OFF", false},
        {5, " Alarm Relay 1 ON", false},
        {6, " Alarm Relay 1 OFF", false},
        {7, " Alarm Relay 2 ON", false},
        {8, " Alarm Relay 2 OFF", false},
        {9, " Ready", true},
        {10, " ERROR", true},
        {11, " Oilmist Prealarm ON", true},
        {12, " Oilmist Prealarm OFF", true},
        {13, " Oilmist Mainalarm ON", true},
        {14, " Oilmist Mainalarm OFF", true},
        {15, " Temperature Prealarm ON", true},
        {16, " Temperature Prealarm OFF", true},
        {17, " Temperature Mainalarm ON", true},
        {18, " Temperature Mainalarm OFF", true},
        {19, " EvaError no sensor detected", false},
        {20, " EvaError clock", false},
        {21, " EvaError LOG EEPROM", false},
        {22, " EvaError CPU EEPROM", false},
        {23, " ERROR DAC HIGH", true},
        {24, " ERROR DAC LOW", true},
        {25, " ERROR DAC calibration", true},
        {26, " ERROR TRS HIGH", true},
        {27, " ERROR TRS DIRTY", true},
        {28, " ERROR TRS too high at DAC OFF", true},
        {29, " ERROR TEMPERATURE HIGH", true},
        {30, " ERROR TEMPERATURE LOW", true},
        {31, " ERROR CPU TEMPERATURE HIGH", true},
        {32, " ERROR CPU TEMPERATURE LOW", true},
        {33, " POWERUP BUSY", true},
        {35, " ALARM INHIBITED", true},
        {36, " ALARM ACTIVE", true},
        {37, " UNREQUESTED sensor type", true},
        {38, " Temp. diff. Prealarm ON", true},
        {39, " Temp. diff. Prealarm OFF", true},
        {40, " Temp. diff. Mainalarm ON", true},
        {41, " Temp. diff. Mainalarm OFF", true},
    };
    // Sensor 7 of system 2: a system event names no sensor whatever it is given.
    for (const Row& r : rows) {
        // System events get sensor 7 too, to prove they ignore it rather than being called with
        // sensor 0.
        const QString who = r.names_sensor ? QStringLiteral("TQV 2 Sensor 7") : QStringLiteral("TQV 2");
        QTest::addRow("code %d", r.code) << r.code << 7 << 1
                                         << QStringLiteral("03-12-2024 14:05:01 ") + who + QLatin1String(r.text) +
                                                QStringLiteral("\r\n");
    }
    // Edge rows: the top system index 5 with sensor 16, the bottom index 0 with sensor 1, and a
    // relay event given sensor 0.
    QTest::newRow("system 6, sensor 16") << 11 << 16 << 5
                                         << QStringLiteral("03-12-2024 14:05:01 TQV 6 Sensor 16 Oilmist Prealarm ON\r\n");
    QTest::newRow("system 1, sensor 1") << 9 << 1 << 0 << QStringLiteral("03-12-2024 14:05:01 TQV 1 Sensor 1 Ready\r\n");
    QTest::newRow("relay of system 6") << 5 << 0 << 5 << QStringLiteral("03-12-2024 14:05:01 TQV 6 Alarm Relay 1 ON\r\n");
    // clang-format on
}

void StatusEventTest::line_of_each_code()
{
    QFETCH(int, code);
    QFETCH(int, sensor);
    QFETCH(int, system);
    QFETCH(QString, line);

    StatusBox box;
    // A line already in the box shows that the event is appended after it rather than replacing
    // it.
    box.append("earlier line\r\n");
    status_event(box, kNow, code, sensor, system);
    QCOMPARE(QString::fromStdString(box.text()), QStringLiteral("earlier line\r\n") + line);
    // After the event the caret sits at the very end of the text.
    QCOMPARE(box.caret(), box.text().size());
}

void StatusEventTest::unknown_codes_write_nothing_data()
{
    QTest::addColumn<int>("code");
    for (int code : {1, 2, 34, 0, 42, -1, 32767})
        QTest::addRow("code %d", code) << code;
}

void StatusEventTest::unknown_codes_write_nothing()
{
    QFETCH(int, code);
    // Unknown codes, including 0, negatives and 32767, have no text at all.
    QVERIFY(!event_text(code).has_value());

    // Nothing is appended, yet the cut and the caret still happen.
    StatusBox box;
    // Five characters over the limit. Plain append leaves the caret at 0, so the cut and the caret
    // move seen below come from status_event alone.
    const std::string before = filler(StatusBox::kLimit + 5);
    box.append(before);
    QCOMPARE(box.caret(), std::size_t{0});
    status_event(box, kNow, code, 3, 0);
    // The five oldest characters are dropped even though no line follows, leaving exactly kLimit.
    QCOMPARE(box.text(), before.substr(5));
    QCOMPARE(box.caret(), StatusBox::kLimit);
}

void StatusEventTest::limit_applies_before_appending_data()
{
    QTest::addColumn<int>("held");  // characters in the box before the event
    QTest::addColumn<int>("kept");  // of them, how many are kept (the last ones)

    // Rows straddle the 60000 limit. A box holding exactly 60000 is not cut, so after the event it
    // holds more than the limit, because the cut runs before the append.
    QTest::newRow("empty box") << 0 << 0;
    QTest::newRow("exactly 60000: not cut") << 60000 << 60000;
    QTest::newRow("60001: cut to the last 60000") << 60001 << 60000;
    QTest::newRow("far over: cut to the last 60000") << 150000 << 60000;
}

void StatusEventTest::limit_applies_before_appending()
{
    QFETCH(int, held);
    QFETCH(int, kept);

    StatusBox box;
    const std::string before = filler(static_cast<std::size_t>(held));
    box.append(before);
    // Code 13, sensor 4, system index 2 gives "TQV 3 Sensor 4 Oilmist Mainalarm ON", as spelled
    // out below.
    status_event(box, kNow, 13, 4, 2);

    const std::string line = "03-12-2024 14:05:01 TQV 3 Sensor 4 Oilmist Mainalarm ON\r\n";
    // Keeps the last "kept" characters. For 60001 held that is substr(1), for 150000 held it is
    // substr(90000).
    const std::string expected = before.substr(before.size() - static_cast<std::size_t>(kept)) + line;
    // Sizes are compared first so that a mismatch reports two lengths instead of printing strings
    // of 60000 characters.
    QCOMPARE(box.text().size(), expected.size());
    QVERIFY(box.text() == expected);
    QCOMPARE(box.caret(), expected.size());
}

void StatusEventTest::date_and_time_are_fixed_width()
{
    StatusBox box;
    // Single-digit fields are zero-padded: 1, 2, 3, 4, 5 become "01-02-2024 03:04:05". Code 20 is
    // a system event, so only "TQV 4" appears.
    status_event(box, DateTime{2024, 1, 2, 3, 4, 5}, 20, 1, 3);
    QCOMPARE(QString::fromStdString(box.text()), QStringLiteral("01-02-2024 03:04:05 TQV 4 EvaError clock\r\n"));
}

void StatusEventTest::every_code_the_evaluation_reports_has_its_line()
{
    // Every bit of every word the evaluation reads, raised alone and dropped
    // again: each condition reports its ON and (where it has one) its OFF
    // event. Sensor 1's status word also carries the relays.
    StationState st;
    // System index 4 is used and marked connected before the evaluation runs.
    SystemRecord& r = st.system(4);
    r.connected = kTrue;
    CodeSink sink;
    // The words walked are sensor 1's status word, sensor 10's status and error words, and the
    // first evaluator error word.
    for (Word* word : {&r.sens_status[0], &r.sens_status[9], &r.sens_error[9], &r.eva_error[0]}) {
        for (int bit = 0; bit < 16; ++bit) {
            *word = only_bit(bit);
            // Setting and then clearing each bit, with an evaluation after each step, lets both
            // the ON and the OFF transitions be reported.
            evaluate_status(st, 4, sink);
            *word = 0;
            evaluate_status(st, 4, sink);
        }
    }

    // The assigned codes are 3 to 41 without 34: 38 codes, the same set as the table rows above.
    std::set<int> assigned;
    for (int code = 3; code <= 41; ++code) {
        if (code != 34)
            assigned.insert(code);
    }
    for (int code : sink.codes)
        QVERIFY2(event_text(code).has_value(), qPrintable(QStringLiteral("code %1 has no status-box line").arg(code)));
    // And every line belongs to an event the evaluation can report.
    QCOMPARE(sink.codes, assigned);
}

// Runs the test without a QApplication object.
QTEST_APPLESS_MAIN(StatusEventTest)
#include "test_status_event.moc"
