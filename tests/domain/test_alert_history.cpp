// The alert history as the "History" page shows it: records kept by system,
// kind and time range (inclusive), newest first, the count per kind of what
// system and time range keep, and the CSV export with the station's time
// form and quoted texts.
#include <QtTest>

#include <sstream>

#include "logging/log_file_periods.h"
#include "monitor/alert_history.h"

using namespace tqv;

namespace {

// Every record falls at minute `minute` after 22:00 on 1 Dec 2026, and its id equals that minute.
// In kRecords the ids are therefore 1 to 6 at row indexes 0 to 5.
AlertJournalRecord record(AlertTransitionKind kind, int system_index, int minute, std::string text = "t")
{
    AlertJournalRecord r;
    r.kind = kind;
    r.system_index = system_index;
    r.time = DateTime{2026, 12, 1, 22, minute, 0};
    // seconds comes from the same local_seconds the filter bounds use, so minute bounds and record
    // times compare exactly.
    r.seconds = local_seconds(r.time);
    r.id = static_cast<AlertId>(minute);
    r.text = std::move(text);
    return r;
}

using K = AlertTransitionKind;
// Six records, one per minute from 1 to 6, alternating between systems 0 and 1. Their kinds run
// Raised, Raised, Acknowledged, Rectified, Cleared, Closed.
const std::vector<AlertJournalRecord> kRecords{
    record(K::Raised, 0, 1),    record(K::Raised, 1, 2),  record(K::Acknowledged, 0, 3),
    record(K::Rectified, 1, 4), record(K::Cleared, 0, 5), record(K::Closed, 1, 6),
};

}  // namespace

class AlertHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void filter_data()
    {
        QTest::addColumn<int>("system");  // -1: all
        QTest::addColumn<int>("kind");    // -1: all
        QTest::addColumn<int>("from_minute");
        QTest::addColumn<int>("to_minute");
        // Expected row indexes into kRecords, newest first.
        QTest::addColumn<QList<int>>("rows");
        // Counts per kind in the order raised, acknowledged, rectified, cleared, closed.
        QTest::addColumn<QList<int>>("per_kind");

        QTest::newRow("everything") << -1 << -1 << 0 << 59 << QList<int>{5, 4, 3, 2, 1, 0} << QList<int>{2, 1, 1, 1, 1};
        // System index 0 keeps records 0, 2 and 4 (Raised, Acknowledged, Cleared), which gives
        // counts {1, 1, 0, 1, 0}.
        QTest::newRow("system 1") << 0 << -1 << 0 << 59 << QList<int>{4, 2, 0} << QList<int>{1, 1, 0, 1, 0};
        // The kind filter narrows the rows but not per_kind. The counts follow only system and
        // time range, so they equal those for "everything".
        QTest::newRow("raised only") << -1 << int(K::Raised) << 0 << 59 << QList<int>{1, 0}
                                     << QList<int>{2, 1, 1, 1, 1};
        // Minutes 2 to 4 keep records 1, 2 and 3, so both bounds are included.
        QTest::newRow("range edges included") << -1 << -1 << 2 << 4 << QList<int>{3, 2, 1} << QList<int>{1, 1, 1, 0, 0};
        QTest::newRow("nothing in range")
            << 1 << int(K::Cleared) << 7 << 9 << QList<int>{} << QList<int>{0, 0, 0, 0, 0};
    }

    void filter()
    {
        QFETCH(int, system);
        QFETCH(int, kind);
        QFETCH(int, from_minute);
        QFETCH(int, to_minute);
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, per_kind);
        AlertHistoryFilter f;
        // A negative value in the data leaves the filter field unset, which means all systems or
        // all kinds.
        if (system >= 0)
            f.system_index = system;
        if (kind >= 0)
            f.kind = static_cast<K>(kind);
        f.from = local_seconds(DateTime{2026, 12, 1, 22, from_minute, 0});
        f.to = local_seconds(DateTime{2026, 12, 1, 22, to_minute, 0});
        const AlertHistoryView v = filter_alert_history(kRecords, f);
        QList<int> got_rows;
        for (std::size_t i : v.rows)
            got_rows << static_cast<int>(i);
        QList<int> got_counts;
        for (std::size_t c : v.per_kind)
            got_counts << static_cast<int>(c);
        QCOMPARE(got_rows, rows);
        QCOMPARE(got_counts, per_kind);
    }

    void csv_export()
    {
        // The second record uses system index 5, and its text holds quotes and a comma to test CSV
        // quoting.
        std::vector<AlertJournalRecord> records{record(K::Raised, 0, 7, ";TQV 1 Sensor 3 Oilmist Mainalarm ON !"),
                                                record(K::Closed, 5, 8, "a \"quoted\", text")};
        records[0].sensor = 3;
        records[0].code = 13;
        records[0].state = AlertState::ActiveUnacknowledged;
        std::ostringstream out;
        // The third argument gives the rows to write, index 1 first. Systems print one-based (5
        // becomes 6), unset sensor and code print 0, and the unset state prints "normal". Only the
        // text with quotes and a comma is quoted, with its quotes doubled; the semicolons in the
        // first text need no quoting.
        write_alert_history_csv(out, records, {1, 0});
        QCOMPARE(QString::fromStdString(out.str()),
                 QStringLiteral("Time,Kind,Alert,System,Sensor,Code,State,Text\r\n"
                                "12-01-2026 22:08:00,closed,8,6,0,0,normal,\"a \"\"quoted\"\", text\"\r\n"
                                "12-01-2026 22:07:00,raised,7,1,3,13,active-unacknowledged,"
                                ";TQV 1 Sensor 3 Oilmist Mainalarm ON !\r\n"));
    }
};

QTEST_GUILESS_MAIN(AlertHistoryTest)
#include "test_alert_history.moc"
