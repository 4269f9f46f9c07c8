// Two readings of a line's receive-error counters become at most one trace
// line per kind, with the number of new errors.
#include <QtTest>

#include "link/line_errors.h"

using namespace tqv;

// Lets LineErrorCounts serve as a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(tqv::LineErrorCounts)

class TestLineErrors : public QObject {
    Q_OBJECT

private slots:
    // The five fields are in the order of the lines in "every kind", and the output keeps that
    // order whatever the sizes; an unchanged field gives no line.
    void lines_data()
    {
        QTest::addColumn<LineErrorCounts>("before");
        QTest::addColumn<LineErrorCounts>("now");
        QTest::addColumn<int>("system");
        QTest::addColumn<QStringList>("lines");
        const LineErrorCounts some{3, 70, 5, 1, 0};

        QTest::newRow("nothing new") << some << some << 1 << QStringList();
        QTest::newRow("one framing error") << LineErrorCounts{} << LineErrorCounts{0, 1, 0, 0, 0} << 1
                                           << QStringList({QStringLiteral("Frame-Fehler: 1 (system 1)")});
        // A wrong baud rate: thousands of framing errors and breaks in one second.
        QTest::newRow("wrong baud rate") << some << LineErrorCounts{1203, 9070, 5, 1, 0} << 4
                                         << QStringList({QStringLiteral("Break empfangen: 1200 (system 4)"),
                                                         QStringLiteral("Frame-Fehler: 9000 (system 4)")});
        QTest::newRow("every kind") << LineErrorCounts{} << LineErrorCounts{1, 2, 3, 4, 5} << 6
                                    << QStringList({QStringLiteral("Break empfangen: 1 (system 6)"),
                                                    QStringLiteral("Frame-Fehler: 2 (system 6)"),
                                                    QStringLiteral(" berlauffehler: 3 (system 6)"),
                                                    QStringLiteral("Empfangspuffer berlauf: 4 (system 6)"),
                                                    QStringLiteral("Parit tsfehler: 5 (system 6)")});
        // The difference wraps at 32 bits: from 0xFFFFFFFE it takes 2 steps to reach 0 and 3 more
        // to reach 3, which makes 5.
        QTest::newRow("counter wraps") << LineErrorCounts{0, 0xFFFFFFFEu, 0, 0, 0} << LineErrorCounts{0, 3, 0, 0, 0}
                                       << 2 << QStringList({QStringLiteral("Frame-Fehler: 5 (system 2)")});
    }

    void lines()
    {
        QFETCH(LineErrorCounts, before);
        QFETCH(LineErrorCounts, now);
        QFETCH(int, system);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const std::string& l : line_error_lines(before, now, system))
            got << QString::fromStdString(l);
        QCOMPARE(got, lines);
    }

    void counted_since_a_base()
    {
        const LineErrorCounts base{0xFFFFFFFFu, 10, 0, 7, 0};
        // Each field is counted on its own and may wrap: 0xFFFFFFFF to 1 gives 2, 10 to 12 gives
        // 2, 0 to 4 gives 4, and 7 to 7 gives 0.
        QCOMPARE(counted_between(base, LineErrorCounts{1, 12, 4, 7, 0}), (LineErrorCounts{2, 2, 4, 0, 0}));
    }
};

QTEST_APPLESS_MAIN(TestLineErrors)
#include "test_line_errors.moc"
