// The receive path from serial bytes to the files: frame assembly, the frame
// delivery with its log opening, and the "connected" notice that any data
// brings after a loss. Checked on the real measurement log, event log and
// status box of a station in a temporary directory.
#include <QtTest>

#include <stdexcept>

#include "base/debug_trace.h"
#include "domain/station_fixture.h"
#include "station/receive_path.h"

using namespace tqv;
using namespace tqv::test;

namespace {

// A nine-field sensor frame (43 characters with its CR LF) for sensor index
// `address`, with the given status, error and evaluator error words.
QString sensor_frame(int address, int status, int error = 0, int eva = 0)
{
    QString f = QStringLiteral(":%1").arg(address, 2, 16, QLatin1Char('0')).toUpper();
    for (int k = 0; k < 6; ++k)
        f += QStringLiteral("0064");
    f += QStringLiteral("%1%2%3")
             .arg(status, 4, 16, QLatin1Char('0'))
             .arg(error, 4, 16, QLatin1Char('0'))
             .arg(eva, 4, 16, QLatin1Char('0'))
             .toUpper();
    return f + QStringLiteral("5A\r\n");
}

QString without_crlf(QString s)
{
    s.chop(2);
    return s;
}

void feed(Station& st, int i, const QString& bytes)
{
    const QByteArray b = bytes.toLatin1();
    on_serial_data(st, i, std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
}

}  // namespace

class ReceivePathTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void assembly_data();
    void assembly();
    void systems_assemble_separately();
    void first_frame_opens_the_log_then_is_logged();
    void frame_failing_interpretation_is_neither_logged_nor_opens_the_log_data();
    void frame_failing_interpretation_is_neither_logged_nor_opens_the_log();
    void delivery_shows_any_text_but_logs_only_frames();
    void any_data_marks_a_lost_system_connected_data();
    void any_data_marks_a_lost_system_connected();
    void a_failing_step_does_not_stop_the_receive_event();

private:
    QStringList trace_;
};

void ReceivePathTest::init()
{
    trace_.clear();
    set_debug_trace_sink([this](std::string_view line) { trace_ << q(line); });
}

void ReceivePathTest::cleanup()
{
    set_debug_trace_sink({});
}

void ReceivePathTest::assembly_data()
{
    QTest::addColumn<QStringList>("events");  // the bytes of each receive event
    QTest::addColumn<QStringList>("frames");  // frames handed to the delivery

    QTest::newRow("frame split over two events") << QStringList{":01", "01\r\n"} << QStringList{":0101\r\n"};
    QTest::newRow("CR and LF in separate events") << QStringList{":01\r", "\n"} << QStringList{":01\r\n"};
    QTest::newRow("second colon discards the partial frame") << QStringList{":01:02\r\n"} << QStringList{":02\r\n"};
    QTest::newRow("lone LF is ignored") << QStringList{":01\n02\r\n"} << QStringList{":0102\r\n"};
    QTest::newRow("characters after CR are still collected") << QStringList{":01\r02\n"} << QStringList{":0102\r\n"};
    QTest::newRow("bytes outside a frame are dropped")
        << QStringList{"xx\r\n:03\r\nyy", "\r\n"} << QStringList{":03\r\n"};
    QTest::newRow("two frames in one event") << QStringList{":01\r\n:02\r\n"} << QStringList{":01\r\n", ":02\r\n"};
    QTest::newRow("no colon, no frame") << QStringList{"0101\r\n"} << QStringList{};
    QTest::newRow("overlong garbage is dropped, the next frame kept")
        << QStringList{QStringLiteral(":") + QString(6000, QLatin1Char('7')), "\r\n:04\r\n"} << QStringList{":04\r\n"};
}

void ReceivePathTest::assembly()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, frames);

    StationFixture fx;
    for (const QString& e : events)
        feed(fx.st(), 0, e);

    // Each complete frame restarts the link timeout, then is shown.
    QStringList expected;
    for (const QString& f : frames)
        expected << QStringLiteral("restart 0") << QStringLiteral("frame 0 ") + RecordingView::visible(f.toStdString());
    QStringList got;
    for (const QString& c : fx.view.calls)
        if (c.startsWith(QLatin1String("restart ")) || c.startsWith(QLatin1String("frame ")))
            got << c;
    QCOMPARE(got, expected);

    // A connected system gets no "connected" line.
    QCOMPARE(fx.st().status.text(), std::string());
    QVERIFY(!QFile::exists(fx.event_path()));
}

void ReceivePathTest::systems_assemble_separately()
{
    StationFixture fx;
    feed(fx.st(), 0, QStringLiteral(":01"));
    feed(fx.st(), 1, QStringLiteral(":02\r\n"));
    feed(fx.st(), 0, QStringLiteral("03\r\n"));
    QCOMPARE(fx.view.starting_with(QStringLiteral("frame ")),
             (QStringList{QStringLiteral("frame 1 :02\\r\\n"), QStringLiteral("frame 0 :0103\\r\\n")}));
}

void ReceivePathTest::first_frame_opens_the_log_then_is_logged()
{
    StationFixture fx;
    fx.start_channel(0);
    const QString first = sensor_frame(2, 0x0301, 0x0001, 0x0002);
    feed(fx.st(), 0, first.left(20));
    QCOMPARE(fx.record(0).log_state, Word{1});
    QVERIFY(!QFile::exists(fx.slg_path(0)));
    feed(fx.st(), 0, first.mid(20));

    QCOMPARE(fx.record(0).log_state, Word{2});
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0) << StationFixture::log_line(without_crlf(first)));
    QCOMPARE(fx.record(0).sens_status[2], Word{0x0301});
    QCOMPARE(fx.record(0).sens_error[2], Word{0x0001});
    QCOMPARE(fx.record(0).eva_error[2], Word{0x0002});
    QCOMPARE(fx.view.calls, (QStringList{QStringLiteral("restart 0"),
                                         QStringLiteral("frame 0 ") + RecordingView::visible(first.toStdString()),
                                         QStringLiteral("panel ")}));

    // Later frames are appended, stamped with their own time; nothing is
    // evaluated on arrival.
    fx.clock.set(DateTime{2024, 3, 12, 14, 5, 2});
    const QString second = sensor_frame(0, 0x00E1);
    feed(fx.st(), 0, second);
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0) << StationFixture::log_line(without_crlf(first))
                                                << QStringLiteral("#03-12-2024 14:05:02 ") + without_crlf(second));
    QVERIFY(!QFile::exists(fx.event_path()));
    QCOMPARE(fx.st().status.text(), std::string());
    QVERIFY(fx.view.starting_with(QStringLiteral("led ")).isEmpty());
    // The other system's log stays untouched.
    QVERIFY(!QFile::exists(fx.slg_path(1)));
}

void ReceivePathTest::frame_failing_interpretation_is_neither_logged_nor_opens_the_log_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("trace");

    QString bad_opa = sensor_frame(2, 0x0001);
    bad_opa.replace(3, 4, QStringLiteral("00G4"));
    QTest::newRow("sensor frame, opacity not hex")
        << bad_opa << QStringLiteral("mscomm: system 1: bad hex in opa at position 4");

    // Parameter frame: identity texts, then the sensor count, then "almlevel" with an "X".
    const QString param = QStringLiteral(":81") + QStringLiteral("TQV01") + QStringLiteral("V3.16-6DOZ   ") +
                          QString(16, QLatin1Char('-')) + QStringLiteral("12345678") + QStringLiteral("08") +
                          QStringLiteral("00X0") + QString(17 * 4, QLatin1Char('0')) + QStringLiteral("5A\r\n");
    QTest::newRow("parameter frame, almlevel not hex")
        << param << QStringLiteral("mscomm: system 1: bad hex in parameter word at position 48");
    QTest::newRow("text frame with eleven parts")
        << QStringLiteral(":80a,b,c,d,e,f,g,h,i,j,k5A\r\n")
        << QStringLiteral("mscomm: system 1: text frame with 11 comma-separated parts (at most 10)");
}

void ReceivePathTest::frame_failing_interpretation_is_neither_logged_nor_opens_the_log()
{
    QFETCH(QString, bad);
    QFETCH(QString, trace);

    StationFixture fx;
    fx.start_channel(0);
    feed(fx.st(), 0, bad);
    QCOMPARE(fx.record(0).log_state, Word{1});
    QVERIFY(!QFile::exists(fx.slg_path(0)));
    QCOMPARE(trace_, QStringList{trace});
    // It was shown, and the status panel emptied, before the interpretation.
    QCOMPARE(fx.view.calls, (QStringList{QStringLiteral("restart 0"),
                                         QStringLiteral("frame 0 ") + RecordingView::visible(bad.toStdString()),
                                         QStringLiteral("panel ")}));

    // The next good frame opens the log and is its first frame line.
    const QString good = sensor_frame(1, 0x0001);
    feed(fx.st(), 0, good);
    QCOMPARE(fx.record(0).log_state, Word{2});
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0) << StationFixture::log_line(without_crlf(good)));
}

void ReceivePathTest::delivery_shows_any_text_but_logs_only_frames()
{
    StationFixture fx;
    fx.start_logging(0);
    const Word before = fx.record(0).sens_status[0];

    // Not a frame: shown as it came, nothing else.
    InterpretResult res = deliver_frame(fx.st(), "TQV hello\r\n", 0);
    QVERIFY(res.ok);
    QCOMPARE(fx.view.calls, QStringList{QStringLiteral("frame 0 TQV hello\\r\\n")});
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0));
    QCOMPARE(fx.record(0).sens_status[0], before);

    // A frame is cut after its first CR LF for showing and logging.
    fx.view.calls.clear();
    const QString frame = sensor_frame(0, 0x0021);
    res = deliver_frame(fx.st(), (frame + QStringLiteral(":99tail\r\n")).toStdString(), 0);
    QVERIFY(res.ok);
    QCOMPARE(fx.view.calls, (QStringList{QStringLiteral("frame 0 ") + RecordingView::visible(frame.toStdString()),
                                         QStringLiteral("panel ")}));
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0) << StationFixture::log_line(without_crlf(frame)));
    QCOMPARE(fx.record(0).sens_status[0], Word{0x0021});
}

void ReceivePathTest::any_data_marks_a_lost_system_connected_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("frame");  // the complete frame among them, if any

    const QString frame = sensor_frame(3, 0x0001);
    QTest::newRow("bytes without a colon") << QStringList{"x\r\n"} << QString();
    QTest::newRow("a partial frame") << QStringList{":0203"} << QString();
    QTest::newRow("a complete frame") << QStringList{frame} << frame;
}

void ReceivePathTest::any_data_marks_a_lost_system_connected()
{
    QFETCH(QStringList, events);
    QFETCH(QString, frame);

    StationFixture fx;
    fx.start_logging(1);
    fx.record(1).connected = kFalse;
    for (const QString& e : events)
        feed(fx.st(), 1, e);

    QVERIFY(is_true(fx.record(1).connected));
    QCOMPARE(fx.status_lines(), QStringList{StationFixture::status_line(QStringLiteral(" Evaluator 2 connected"))});
    QCOMPARE(fx.st().status.caret(), fx.st().status.text().size());
    QCOMPARE(fx.event_lines(), QStringList{StationFixture::log_line(QStringLiteral(";Evaluator 2 connected"))});
    // The frame of the same event is delivered before the notice.
    QStringList slg = fx.slg_opening(1);
    if (!frame.isEmpty())
        slg << StationFixture::log_line(without_crlf(frame));
    slg << StationFixture::log_line(QStringLiteral("Evaluator connected"));
    QCOMPARE(fx.slg_lines(1), slg);
    // Only a complete frame restarts the link timeout.
    QCOMPARE(fx.view.starting_with(QStringLiteral("restart ")).size(), frame.isEmpty() ? 0 : 1);

    // Further data while connected adds no line anywhere.
    for (const QString& e : events)
        feed(fx.st(), 1, e);
    QCOMPARE(fx.status_lines().size(), 1);
    QCOMPARE(fx.event_lines().size(), 1);
    QCOMPARE(fx.slg_lines(1).size(), slg.size() + (frame.isEmpty() ? 0 : 1));
    QVERIFY(fx.slg_lines(0).contains(QStringLiteral("<no file>")));
}

void ReceivePathTest::a_failing_step_does_not_stop_the_receive_event()
{
    // A display that fails once: the handler goes on with the next frame and
    // with the connected notice, and the failure reaches the trace.
    class FailingView final : public StationView {
    public:
        int shown = 0;
        void show_frame(int, std::string_view) override
        {
            if (shown++ == 0)
                throw std::runtime_error("message box gone");
        }
    } view;

    StationFixture fx;
    fx.st().set_view(&view);
    fx.start_channel(0);
    fx.record(0).connected = kFalse;
    const QString a = sensor_frame(0, 0x0001);
    const QString b = sensor_frame(1, 0x0001);
    feed(fx.st(), 0, a + b);

    QCOMPARE(view.shown, 2);
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0) << StationFixture::log_line(without_crlf(b))
                                                << StationFixture::log_line(QStringLiteral("Evaluator connected")));
    QCOMPARE(fx.event_lines(), QStringList{StationFixture::log_line(QStringLiteral(";Evaluator 1 connected"))});
    QCOMPARE(trace_, QStringList{QStringLiteral("mscomm: message box gone")});
}

QTEST_APPLESS_MAIN(ReceivePathTest)
#include "test_receive_path.moc"
