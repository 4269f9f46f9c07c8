// The process's age for the start-up lines of the trace: the start time read
// from a /proc stat line whose program name may hold anything, and an age
// that counts from before main().
#include <QtTest>

#include <thread>

#include "base/process_age.h"

using namespace tqv;

class TestProcessAge : public QObject {
    Q_OBJECT

private slots:
    void start_ticks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("ticks");  // -1: not a stat line
        const QString tail = QStringLiteral(" S 1 2 3 0 -1 4194560 100 0 0 0 5 6 0 0 20 0 1 0 %1 1000 200 "
                                            "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n");
        QTest::newRow("plain") << QStringLiteral("4242 (tqv-station)") + tail.arg(123456) << qint64(123456);
        QTest::newRow("blanks and parentheses in the name")
            << QStringLiteral("7 (a) b (c) d)") + tail.arg(99) << qint64(99);
        QTest::newRow("no name") << QStringLiteral("4242 tqv-station S 1 2 3") << qint64(-1);
        QTest::newRow("cut short") << QStringLiteral("4242 (tqv) S 1 2 3 0 -1") << qint64(-1);
        QTest::newRow("start not a number")
            << QStringLiteral("4242 (tqv)") + tail.arg(QStringLiteral("12x")) << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }
    void start_ticks()
    {
        QFETCH(QString, line);
        QFETCH(qint64, ticks);
        const std::string text = line.toStdString();
        const auto got = process_start_ticks(text);
        QCOMPARE(got.has_value(), ticks >= 0);
        if (got)
            QCOMPARE(static_cast<qint64>(*got), ticks);
    }

    // This process's age grows with the time it runs and names itself in the line.
    void age_of_this_process()
    {
        const auto before = ms_since_process_start();
        QVERIFY(before && *before >= 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto after = ms_since_process_start();
        QVERIFY(after && *after >= *before + 20);
        QVERIFY(QString::fromStdString(after_process_start("main window shown"))
                    .contains(
                        QRegularExpression(QStringLiteral("^main window shown, \\d+ ms after the process started$"))));
    }
};

QTEST_GUILESS_MAIN(TestProcessAge)
#include "test_process_age.moc"
