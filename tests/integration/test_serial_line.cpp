// One serial line through the real main window: a socat pseudo-terminal
// linked as ports/COM1, the configured baud rate, and what the debug trace
// says about the line.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/debug_trace.h"
#include "base/qt/operator_questions.h"
#include "link/qt/line_error_poller.h"
#include "link/qt/serial_channel.h"
#include "link/serial_ports.h"
#include "pty_pair.h"
#include "station/station.h"

using namespace tqv;
using tqv::test::PtyPair;

// Each test function runs between init and cleanup, so every one gets a fresh temporary directory,
// a fresh pseudo-terminal pair and empty question and trace records; the station and window are
// only built once a test calls start_station.
class TestSerialLine : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The near end of this pair is linked as ports/COM1; the link test resets it first so that
    // name is free for its own symlink.
    std::unique_ptr<PtyPair> line_;
    std::unique_ptr<Station> station_;
    // The window is built on *station_ and keeps using it, which is why cleanup resets window_
    // before station_.
    std::unique_ptr<mainfrm> window_;
    // Takes the operator questions the code under test asks; tests read asked to check each
    // message's text and icon.
    ScriptedQuestions questions_;
    SystemClock clock_;
    // Filled line by line through the debug trace sink installed in init; tests search it with
    // QStringList::filter, a case-sensitive substring match.
    QStringList trace_;

    QString path(const QString& rel) const { return dir_->filePath(rel); }

    // Writes a one-system ini with port 1 at the given baud rate, then builds station and window
    // and runs startup; nothing is started until a test triggers the startstop action.
    void start_station(const QString& baudrate)
    {
        QFile f(path(QStringLiteral("TQV-Zidavi6RUZ.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each %1 takes the temporary directory and %2 the rate text as written, so a rate like
        // "fast" reaches the station unchanged; evtpath puts the event log where event_log looks
        // for it.
        f.write(QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= 1\neventfile_ena= 1\n"
                               "evtpath=%1/\nportdir=%1/ports\ncomport 1= 1\nbaudrate1=%2\n"
                               "location 1=Unit1\nlogpath 1=%1/logs/\n")
                    .arg(dir_->path(), baudrate)
                    .toLatin1());
        f.close();
        station_ = std::make_unique<Station>(path(QStringLiteral("TQV-Zidavi6RUZ.ini")).toStdString(), clock_);
        window_ = std::make_unique<mainfrm>(*station_);
        window_->startup();
    }

    // Returns an empty list when the event log cannot be opened; otherwise it skips empty lines,
    // removes carriage returns and drops the first 21 characters of each line, so callers compare
    // only the text after them.
    QStringList event_log() const
    {
        QFile f(path(QStringLiteral("TQV_all_events.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty())
                out << QString::fromLatin1(l).remove(QLatin1Char('\r')).mid(21);
        return out;
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir(dir_->path()).mkpath(QStringLiteral("ports"));
        QDir(dir_->path()).mkpath(QStringLiteral("logs"));
        // questions_ is a member that outlives each test, so its record is cleared here rather
        // than rebuilt.
        questions_.asked.clear();
        set_operator_questions(&questions_);
        trace_.clear();
        // The sink captures this; cleanup clears it before the next test builds a new directory
        // and line.
        set_debug_trace_sink(
            [this](std::string_view l) { trace_ << QString::fromLatin1(l.data(), qsizetype(l.size())); });
        line_ = std::make_unique<PtyPair>(path(QStringLiteral("ports")), QStringLiteral("COM1"),
                                          QStringLiteral("far1"));
        // Without a working pair no test can reach the station, so the test fails here.
        QVERIFY(line_->ready());
    }

    // Teardown order: window, then station, then the line it reads; the global hooks are unset
    // last.
    void cleanup()
    {
        window_.reset();
        station_.reset();
        line_.reset();
        set_debug_trace_sink({});
        set_operator_questions(nullptr);
    }

    // A rate that is no number or no standard rate fails the start the way a
    // missing port does; the trace says why.
    void baud_rate_decides_the_start_data()
    {
        // Each row gives the rate text, whether channel 1 must open, and a trace fragment that
        // must appear (empty means none is checked).
        QTest::addColumn<QString>("baudrate");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("traced");
        QTest::newRow("standard") << "115200" << true << QString();
        QTest::newRow("trailing letters")
            << "57600abc" << true << QStringLiteral("mscomm: system 1: baud rate \"57600abc\" read as 57600");
        QTest::newRow("no number") << "fast" << false
                                   << QStringLiteral("mscomm: system 1: baud rate \"fast\" is not a number");
        // The fragment stops after "50, 75, " so the substring match holds whatever follows in the
        // list of rates.
        QTest::newRow("no standard rate") << "12345" << false
                                          << QStringLiteral("mscomm: system 1: baud rate \"12345\" is not one of the "
                                                            "standard rates 50, 75, ");
    }

    void baud_rate_decides_the_start()
    {
        QFETCH(QString, baudrate);
        QFETCH(bool, runs);
        QFETCH(QString, traced);
        start_station(baudrate);
        window_->menu_action("startstop")->trigger();

        // A rate that is rejected must leave the channel closed exactly like a missing port.
        QCOMPARE(window_->channel(0)->is_open(), runs);
        if (!traced.isEmpty())
            QVERIFY2(!trace_.filter(traced).isEmpty(), qPrintable(trace_.join(QLatin1Char('\n'))));
        if (runs) {
            QVERIFY(questions_.asked.empty());
            QCOMPARE(window_->start_channel_action(0)->text(), QStringLiteral("Stop channel 1"));
            // Sent from the far end; the 10 s wait covers the station's read and parse before
            // opa[0] becomes 7.
            QVERIFY(line_->send(":00000700020003000400050006000700080009000A000B000CAB\r\n"));
            QTRY_COMPARE_WITH_TIMEOUT(station_->state.system(0).opa[0], Word(7), 10000);
            return;
        }
        QCOMPARE(questions_.asked.size(), std::size_t(1));
        QCOMPARE(questions_.asked[0].text, QStringLiteral("no Comport configurated for sensor nr. 1"));
        QCOMPARE(questions_.asked[0].icon, QuestionIcon::Critical);
        QCOMPARE(window_->start_channel_action(0)->text(), QStringLiteral("Start channel 1"));
        QCOMPARE(station_->state.channel_on[0], kFalse);
        QCOMPARE(station_->state.system(0).log_state, Word(0));
        // Exactly one event line mentions ";TQV 1 Measure", and it is the stopped line, so a
        // failed start writes no started line.
        QCOMPARE(event_log().filter(QStringLiteral(";TQV 1 Measure")),
                 QStringList({QStringLiteral(";TQV 1 Measure stopped ")}));
    }

    // A link whose device is gone (an unplugged adapter) fails the start;
    // the trace names the link's target.
    void link_to_nothing_says_what_is_missing()
    {
        line_.reset();
        // QFile::link(target, link): ports/COM1 becomes a symlink to "gone", which is never
        // created.
        QVERIFY(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("ports/COM1"))));
        start_station(QStringLiteral("57600"));
        window_->menu_action("startstop")->trigger();
        QVERIFY(!window_->channel(0)->is_open());
        QCOMPARE(questions_.asked.size(), std::size_t(1));
        QCOMPARE(questions_.asked[0].text, QStringLiteral("no Comport configurated for sensor nr. 1"));
        const QString why = QStringLiteral(" is a link to %1, which does not exist)").arg(path(QStringLiteral("gone")));
        QVERIFY2(!trace_.filter(why).isEmpty(), qPrintable(trace_.join(QLatin1Char('\n'))));
    }

    // A pseudo-terminal keeps no error counters: said once, not once a second.
    void pseudo_terminal_says_once_it_cannot_count_errors()
    {
        start_station(QStringLiteral("57600"));
        // The interval is shortened before the start, so the later 200 ms wait spans about ten
        // polling periods.
        window_->channel(0)->line_errors().set_interval_ms(20);
        window_->menu_action("startstop")->trigger();
        QVERIFY(window_->channel(0)->is_open());
        const QString cannot = QStringLiteral(
            "mscomm: system 1: line errors (break, framing, overrun, parity) are not reported by this device (");
        QCOMPARE(trace_.filter(cannot).size(), 1);
        QVERIFY(!window_->channel(0)->line_errors().reported());

        QVERIFY(line_->send(":00000700020003000400050006000700080009000A000B000CAB\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(station_->state.system(0).opa[0], Word(7), 10000);
        QTest::qWait(200);
        // Still one notice after those periods: the device's lack of counters is reported at open,
        // not on each poll.
        QCOMPARE(trace_.filter(cannot).size(), 1);
    }

    // A UART of this machine counts its errors; nothing says otherwise. The
    // line is only read, its settings are left alone (it may be the console).
    void machine_uart_counts_its_errors()
    {
        QString device;
        // Takes the first ttyS* whose sysfs type reads as a nonzero number and whose /dev node
        // exists; the skip message below treats that as hardware behind the UART.
        for (const QString& name : QDir(QStringLiteral("/sys/class/tty")).entryList({QStringLiteral("ttyS*")})) {
            QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
            if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed().toInt() != 0 &&
                QFileInfo::exists(QStringLiteral("/dev/") + name)) {
                device = QStringLiteral("/dev/") + name;
                break;
            }
        }
        if (device.isEmpty())
            QSKIP("this machine has no UART with hardware behind it");
        // O_NOCTTY keeps the device from becoming this process's controlling terminal and
        // O_NONBLOCK keeps open from waiting; no line settings are changed afterwards.
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            QSKIP(qPrintable(device + QStringLiteral(" cannot be opened here: ") +
                             QString::fromStdString(port_error_text(errno))));

        int error = 0;
        // On failure read_line_error_counts leaves an errno-style code in error, which the check
        // below turns into text.
        const bool counted = read_line_error_counts(fd, error).has_value();
        LineErrorPoller poller(0);
        poller.set_interval_ms(20);
        poller.start(fd);
        // is_polling and reported are read right after start, before the wait and the stop change
        // them.
        const bool polling = poller.is_polling();
        const bool reported = poller.reported();
        QTest::qWait(100);
        // The poller is stopped before the descriptor it was given is closed.
        poller.stop();
        ::close(fd);
        // The checks come after close, so a failing check, which returns from the test, does not
        // leave the device open.
        QVERIFY2(counted, qPrintable(QString::fromStdString(port_error_text(error))));
        QVERIFY(polling && reported);
        QVERIFY(trace_.filter(QStringLiteral("not reported by this device")).isEmpty());
    }
};

QTEST_MAIN(TestSerialLine)
#include "test_serial_line.moc"
