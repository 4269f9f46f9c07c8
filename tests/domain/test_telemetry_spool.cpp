// The store-and-forward spool on real files: order and seq across a reopen,
// redelivery after a lost connection, a torn tail, a SIGKILL in the middle of
// writing, and a full spool that drops records before events.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <vector>

#include "telemetry/spool.h"

using namespace tqv;

namespace {

std::string body(long long seq)
{
    return "{\"seq\":" + std::to_string(seq) + ",\"pad\":\"" + std::string(100, 'x') + "\"}";
}

std::unique_ptr<Spool> opened(const QString& dir, std::uint64_t limit = 1 << 20)
{
    auto s = std::make_unique<Spool>(dir.toStdString(), limit);
    std::string error;
    if (!s->open(error))
        qWarning() << error.c_str();
    return s;
}

bool add(Spool& s, SpoolClass c, const std::string& topic)
{
    return s.append(c, topic, false, body);
}

// Takes every message that is there: (topic, seq) in the order handed out.
std::vector<std::pair<std::string, long long>> take_all(Spool& s, bool ack)
{
    std::vector<std::pair<std::string, long long>> out;
    while (auto m = s.take_next()) {
        out.emplace_back(m->topic, m->seq);
        if (ack)
            s.acknowledge(m->id);
    }
    return out;
}

}  // namespace

class TestTelemetrySpool : public QObject {
    Q_OBJECT

private slots:
    void order_seq_and_acknowledgement_survive_a_reopen()
    {
        QTemporaryDir dir;
        {
            auto s = opened(dir.path());
            add(*s, SpoolClass::Record, "r1");
            add(*s, SpoolClass::Event, "ev");
            add(*s, SpoolClass::Record, "r1");
            add(*s, SpoolClass::Event, "ev");
            auto first = s->take_next();
            auto second = s->take_next();
            QVERIFY(first && second);
            QCOMPARE(first->topic, std::string("r1"));
            QCOMPARE(second->topic, std::string("ev"));  // handed out in the order of writing
            s->acknowledge(second->id);                  // out of order: first is still owed
            s->acknowledge(first->id);
            QCOMPARE(s->pending(), 2u);
        }
        auto s = opened(dir.path());
        QCOMPARE(s->pending(), 2u);
        using Sent = std::vector<std::pair<std::string, long long>>;
        QCOMPARE(take_all(*s, true), (Sent{{"r1", 1}, {"ev", 1}}));
        QCOMPARE(s->pending(), 0u);
        QCOMPARE(s->bytes(), 0u);
        add(*s, SpoolClass::Event, "ev");
        QCOMPARE(take_all(*s, true), (Sent{{"ev", 2}}));
        s.reset();
        QCOMPARE(opened(dir.path())->next_seq("ev"), 3);  // the counter outlives delivered messages
    }

    void rewind_hands_out_the_unacknowledged_again()
    {
        QTemporaryDir dir;
        auto s = opened(dir.path());
        for (int i = 0; i < 4; ++i)
            add(*s, SpoolClass::Record, "r");
        auto a = s->take_next();
        s->take_next();
        s->take_next();
        s->acknowledge(a->id);
        s->rewind();
        using Sent = std::vector<std::pair<std::string, long long>>;
        QCOMPARE(take_all(*s, false), (Sent{{"r", 1}, {"r", 2}, {"r", 3}}));
    }

    // Segments delivered to the end leave the disk.
    void delivered_segments_are_removed()
    {
        QTemporaryDir dir;
        auto s = opened(dir.path(), 64 * 1024);  // 4 KiB segments
        for (int i = 0; i < 200; ++i)
            add(*s, SpoolClass::Record, "r");
        QVERIFY(QDir(dir.path()).entryList({"r-*.seg"}).size() > 4);
        take_all(*s, true);
        QCOMPARE(QDir(dir.path()).entryList({"r-*.seg"}).size(), 1);
        QCOMPARE(s->pending(), 0u);
    }

    void torn_tail_is_cut_and_writing_goes_on()
    {
        QTemporaryDir dir;
        opened(dir.path());
        {
            auto s = opened(dir.path());
            for (int i = 0; i < 3; ++i)
                add(*s, SpoolClass::Event, "ev");
        }
        const QString seg = dir.path() + "/" + QDir(dir.path()).entryList({"e-*.seg"}).first();
        QFile f(seg);
        QVERIFY(f.open(QIODevice::Append));
        f.write("TQVM\x40\x00\x00\x00garbage", 15);  // a message cut short
        f.close();
        auto s = opened(dir.path());
        QCOMPARE(s->pending(), 3u);
        add(*s, SpoolClass::Event, "ev");
        using Sent = std::vector<std::pair<std::string, long long>>;
        QCOMPARE(take_all(*s, true), (Sent{{"ev", 0}, {"ev", 1}, {"ev", 2}, {"ev", 3}}));
    }

    // A child writes as fast as it can and is killed; what it wrote is whole,
    // every seq from 0 is there once and numbering goes on from the last.
    void sigkill_while_writing_loses_nothing_written()
    {
        QTemporaryDir dir;
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
            Spool s(dir.path().toStdString(), 4u << 20);
            std::string error;
            if (!s.open(error))
                ::_exit(2);
            for (;;) {
                s.append(SpoolClass::Event, "ev", false, body);
                s.append(SpoolClass::Record, "r", false, body);
            }
        }
        QVERIFY(child > 0);
        struct Reaper {
            pid_t pid;
            ~Reaper()
            {
                if (pid > 0) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, nullptr, 0);
                }
            }
        } reaper{child};
        // Wait until it is well into writing (a second segment has begun).
        QTRY_VERIFY_WITH_TIMEOUT(QDir(dir.path()).entryList({"r-*.seg"}).size() >= 2, 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        reaper.pid = 0;  // reaped

        auto s = opened(dir.path(), 4u << 20);
        std::map<std::string, long long> expected;
        while (auto m = s->take_next()) {
            // A slow reader lets the child fill the spool: then the oldest
            // records have gone (never an event), and the rest follow on.
            if (m->topic == "r" && !expected.count("r"))
                expected["r"] = m->seq;
            QCOMPARE(m->seq, expected[m->topic]++);
            QCOMPARE(m->payload, body(m->seq));
            s->acknowledge(m->id);
        }
        QVERIFY(expected["ev"] > 10);
        QCOMPARE(s->next_seq("ev"), expected["ev"]);
        QCOMPARE(s->next_seq("r"), expected["r"]);
    }

    void full_spool_drops_records_before_events()
    {
        QTemporaryDir dir;
        const std::uint64_t limit = 64 * 1024;
        auto s = opened(dir.path(), limit);
        for (int i = 0; i < 100; ++i)
            QVERIFY(add(*s, SpoolClass::Event, "ev"));
        for (int i = 0; i < 1000; ++i)
            add(*s, SpoolClass::Record, "r");
        QVERIFY(s->bytes() <= limit);
        QVERIFY(s->dropped_records() > 0);
        QCOMPARE(s->dropped_events(), 0u);

        // Records are gone, events fill the spool: the oldest events make
        // room for new events, never for a record.
        for (int i = 0; i < 1000; ++i)
            add(*s, SpoolClass::Event, "ev");
        QVERIFY(s->bytes() <= limit);
        const auto events_dropped = s->dropped_events();
        QVERIFY(events_dropped > 0);
        const auto records_before = s->dropped_records();
        for (int i = 0; i < 100; ++i)
            add(*s, SpoolClass::Record, "r");
        QVERIFY(s->bytes() <= limit);
        QCOMPARE(s->dropped_events(), events_dropped);
        const auto records_dropped = s->dropped_records();
        QVERIFY(records_dropped > records_before);  // records push out records only
        while (auto m = s->take_next())             // the records that found room leave first
            if (m->topic == "r")
                s->acknowledge(m->id);
            else
                break;
        s->rewind();

        // What is left is the newest events, in order, and the counts are
        // kept across a reopen for the next status message.
        std::vector<long long> seqs;
        while (auto m = s->take_next())
            if (m->topic == "ev")
                seqs.push_back(m->seq);
        QVERIFY(!seqs.empty());
        QCOMPARE(seqs.back(), 1099LL);
        for (std::size_t i = 1; i < seqs.size(); ++i)
            QCOMPARE(seqs[i], seqs[i - 1] + 1);
        QCOMPARE(static_cast<std::uint64_t>(seqs.front()), events_dropped);
        s.reset();
        s = opened(dir.path(), limit);
        QCOMPARE(s->dropped_events(), events_dropped);
        QCOMPARE(s->dropped_records(), records_dropped);
    }

    void unusable_directory_is_reported()
    {
        QTemporaryDir dir;
        QFile f(dir.path() + "/file");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Spool s((dir.path() + "/file/spool").toStdString(), 1 << 20);
        std::string error;
        QVERIFY(!s.open(error));
        QVERIFY2(error.find("spool directory") != std::string::npos, error.c_str());
        QVERIFY(!s.append(SpoolClass::Event, "ev", false, body));
    }
};

QTEST_APPLESS_MAIN(TestTelemetrySpool)
#include "test_telemetry_spool.moc"
