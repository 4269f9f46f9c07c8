// The receive assembly of one serial line: bytes in, frames from ":" to CR LF out.
#include <QtTest>

#include "link/receive_assembly.h"

using namespace tqv;

namespace {

// Collects what the two callbacks of `feed_all` report, in order: each complete frame, and the
// length given for each frame cut off at the cap.
struct Fed {
    QList<QByteArray> frames;
    QList<std::size_t> overlong;
};

// Feeds the chunks in order, each as its own receive event into the same assembly, so a partial
// frame carries over from one chunk to the next.
Fed feed_all(ReceiveAssembly& a, const QList<QByteArray>& chunks)
{
    Fed out;
    for (const QByteArray& c : chunks)
        a.feed(
            std::string_view(c.constData(), std::size_t(c.size())),
            [&](const std::string& f) { out.frames << QByteArray::fromStdString(f); },
            [&](std::size_t len) { out.overlong << len; });
    return out;
}

}  // namespace

class TestReceiveAssembly : public QObject {
    Q_OBJECT

private slots:
    void frames_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::newRow("split over two events") << QList<QByteArray>{":01", "01\r\n"} << QList<QByteArray>{":0101\r\n"};
        QTest::newRow("second colon restarts") << QList<QByteArray>{":01:02\r\n"} << QList<QByteArray>{":02\r\n"};
        QTest::newRow("lone LF ignored") << QList<QByteArray>{":01\n02\r\n"} << QList<QByteArray>{":0102\r\n"};
        QTest::newRow("characters between CR and LF")
            << QList<QByteArray>{":01\r02\n"} << QList<QByteArray>{":0102\r\n"};
        // Of the two CRs, only one ends up in the delivered frame.
        QTest::newRow("CR CR LF") << QList<QByteArray>{":01\r\r\n"} << QList<QByteArray>{":01\r\n"};
        QTest::newRow("CR and LF in separate events")
            << QList<QByteArray>{":01\r", "\n"} << QList<QByteArray>{":01\r\n"};
        QTest::newRow("no colon") << QList<QByteArray>{"0101\r\n", "garbage\r\n"} << QList<QByteArray>{};
        QTest::newRow("bytes before the colon dropped")
            << QList<QByteArray>{"xx\r\n\n:05\r\n"} << QList<QByteArray>{":05\r\n"};
        QTest::newRow("several in one event")
            << QList<QByteArray>{":01\r\n:02\r\n:0"} << QList<QByteArray>{":01\r\n", ":02\r\n"};
        QTest::newRow("byte by byte") << QList<QByteArray>{":", "0", "3", "\r", "\n", ":", "4", "\r", "\n"}
                                      << QList<QByteArray>{":03\r\n", ":4\r\n"};
        // The byte count 6 is given explicitly so the embedded NUL stays in the array instead of
        // ending the literal.
        QTest::newRow("8-bit and NUL bytes kept")
            << QList<QByteArray>{QByteArray(":\xB0\0x\r\n", 6)} << QList<QByteArray>{QByteArray(":\xB0\0x\r\n", 6)};
    }
    void frames()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, frames);
        ReceiveAssembly a;
        QCOMPARE(feed_all(a, chunks).frames, frames);
        // The frame counter must agree with the number of frames the callback received.
        QCOMPARE(a.counters().frames, std::uint64_t(frames.size()));
    }

    void frame_at_the_cap_is_delivered()
    {
        ReceiveAssembly a;
        // A colon, kMaxFrameChars - 1 letters, then CR LF: the longest frame the test expects to
        // come through whole.
        const QByteArray longest = ":" + QByteArray(ReceiveAssembly::kMaxFrameChars - 1, 'A') + "\r\n";
        const Fed fed = feed_all(a, {longest});
        QCOMPARE(fed.frames, QList<QByteArray>{longest});
        QVERIFY(fed.overlong.isEmpty());
    }

    void overlong_frame_is_discarded_and_reception_resumes()
    {
        ReceiveAssembly a;
        const QByteArray garbage(1 << 20, 'A');
        // A megabyte after a colon: the frame is dropped at the cap, the rest
        // up to the next colon is ignored, and the next frame comes through.
        QList<QByteArray> chunks{":"};
        // 16 chunks of 65536 bytes each, together the whole megabyte.
        for (int i = 0; i < 16; ++i)
            chunks << garbage.left(garbage.size() / 16);
        chunks << "\r\n:07\r\n";
        const Fed fed = feed_all(a, chunks);
        QCOMPARE(fed.frames, QList<QByteArray>{":07\r\n"});
        // The overlong callback fires once and reports the cap, not the megabyte that arrived.
        QCOMPARE(fed.overlong, QList<std::size_t>{ReceiveAssembly::kMaxFrameChars});
        QCOMPARE(a.counters().overlong, std::uint64_t(1));
        // The partial buffer stays bounded near the cap instead of growing with the garbage.
        QVERIFY(a.partial().capacity() <= 2 * ReceiveAssembly::kMaxFrameChars);
        // Counted bytes: 1 for the colon, the megabyte, and 7 for "\r\n:07\r\n".
        QCOMPARE(a.counters().bytes, std::uint64_t(1 + garbage.size() + 7));
        // Dropped bytes: the colon, the megabyte and the CR LF before the next colon; only the 5
        // bytes of ":07\r\n" are kept.
        QCOMPARE(a.counters().bytes_dropped, std::uint64_t(1 + garbage.size() + 2));
    }

    void handler_may_feed_again()
    {
        // The frame handed over stays intact while the handler feeds the
        // same assembly (a nested receive event).
        ReceiveAssembly a;
        QList<QByteArray> got;
        // The inner frame is appended inside the nested feed, before the outer handler appends its
        // own, hence the order ":02" then ":01". The outer `f` must still read ":01" after the
        // assembly has been reused.
        a.feed(":01\r\n", [&](const std::string& f) {
            if (got.isEmpty())
                a.feed(":02\r\n", [&](const std::string& inner) { got << QByteArray::fromStdString(inner); });
            got << QByteArray::fromStdString(f);
        });
        QCOMPARE(got, (QList<QByteArray>{":02\r\n", ":01\r\n"}));
    }
};

QTEST_APPLESS_MAIN(TestReceiveAssembly)
#include "test_receive_assembly.moc"
