// Modbus requests byte for byte, the cutting of the reply stream, and what a
// reply means for the request that waits for it.
#include <QtTest>

#include <vector>

#include "modbus/modbus_reply.h"
#include "modbus/modbus_reply_stream.h"
#include "modbus/modbus_request.h"

using namespace tqv;
using Bytes = std::vector<std::uint8_t>;

// Registers Bytes with Qt's metatype system so that QFETCH can read it as a data column in
// stream_rejects_impossible_headers.
Q_DECLARE_METATYPE(Bytes)

namespace {

// A write acknowledgement for start/count.
Bytes write_ack(int start, int count)
{
    // Modbus TCP layout: transaction id 0 and protocol id 0 (two bytes each), then length 6, which
    // counts the unit, the function and four data bytes. Then unit 1, function 16, and start and
    // count, each high byte first. For start 300 and count 3 the tail is 1, 44, 0, 3.
    return {0,
            0,
            0,
            0,
            0,
            6,
            1,
            16,
            std::uint8_t(start >> 8),
            std::uint8_t(start),
            std::uint8_t(count >> 8),
            std::uint8_t(count)};
}

// Builds a function 3 reply. The byte-count field holds two bytes per value, and each value is cut
// to 16 bits, high byte first. Three values give length 9 and 15 bytes in all, which is the size
// stream_cuts_replies counts on.
Bytes read_reply(const std::vector<int>& values)
{
    // The length field counts the unit, the function, the byte count and the data. With 123 values
    // it is 3 + 246 = 249, which still fits the one byte it gets, and the whole reply is 6 + 249 =
    // 255 bytes.
    const auto len = static_cast<std::uint8_t>(3 + 2 * values.size());
    Bytes r{0, 0, 0, 0, 0, len, 1, 3, static_cast<std::uint8_t>(2 * values.size())};
    for (int v : values) {
        r.push_back(std::uint8_t(v >> 8));
        r.push_back(std::uint8_t(v));
    }
    return r;
}

// Takes a by value, so only the copy grows and the caller's reply is left as it was.
Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

class TestModbusFraming : public QObject {
    Q_OBJECT
private slots:
    // Length 13 covers the unit, the function, start, count, the byte count and 6 data bytes. 300
    // is 1 * 256 + 44, and both -1 and 65535 become the word 255, 255.
    void write_request_of_three_values()
    {
        const std::int32_t values[] = {1, -1, 65535};
        const Bytes expected{0, 0, 0, 0, 0, 13, 1, 16, 1, 44, 0, 3, 6, 0, 1, 255, 255, 255, 255};
        QCOMPARE(fc16_request(300, values), expected);
    }

    // 123 is the largest count register_ranges accepts. The values run from -30000 to 122 * 500 -
    // 30000 = 31000, so none of them reaches the clamping that register_words tests.
    void write_request_of_123_registers()
    {
        std::vector<std::int32_t> values(123);
        for (int i = 0; i < 123; ++i)
            values[std::size_t(i)] = i * 500 - 30000;  // negative and positive
        const Bytes r = fc16_request(65410, values);
        // 259 = 6 bytes up to the length field + 253. The length is 7 (unit, function, start,
        // count, byte count) + 246 data bytes.
        QCOMPARE(r.size(), std::size_t{259});
        QCOMPARE(r[4], std::uint8_t{0});
        QCOMPARE(r[5], std::uint8_t{253});
        QCOMPARE(r[7], std::uint8_t{16});
        QCOMPARE(r[8], std::uint8_t{65410 >> 8});
        QCOMPARE(r[9], std::uint8_t{65410 & 0xFF});
        QCOMPARE(r[11], std::uint8_t{123});
        QCOMPARE(r[12], std::uint8_t{246});
        for (int i = 0; i < 123; ++i) {
            // Every value lies inside the range register_word passes unchanged, so a plain cast to
            // 16 bits (two's complement for the negatives) gives the expected word.
            const auto w = std::uint16_t(values[std::size_t(i)]);
            QCOMPARE(r[std::size_t(13 + 2 * i)], std::uint8_t(w >> 8));
            QCOMPARE(r[std::size_t(14 + 2 * i)], std::uint8_t(w));
        }
    }

    // A read request is always 12 bytes with length 6. 65410 is 255 * 256 + 130.
    void read_request()
    {
        const Bytes expected{0, 0, 0, 0, 0, 6, 1, 3, 0, 0, 0, 10};
        QCOMPARE(fc3_request(0, 10), expected);
        const Bytes high{0, 0, 0, 0, 0, 6, 1, 3, 255, 130, 0, 123};
        QCOMPARE(fc3_request(65410, 123), high);
    }

    // The rows show negatives becoming their two's complement word (-5 gives 65531). Values below
    // -32768 clamp to 0x8000, and values above 65535 clamp to 0xFFFF.
    void register_words_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("word");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("minus five") << -5 << 65531;
        QTest::newRow("minus one") << -1 << 0xFFFF;
        QTest::newRow("lowest word") << -32768 << 0x8000;
        QTest::newRow("highest register") << 65535 << 0xFFFF;
        QTest::newRow("below range clamps") << -40000 << 0x8000;
        QTest::newRow("above range clamps") << 70000 << 0xFFFF;
    }
    void register_words()
    {
        QFETCH(int, value);
        QFETCH(int, word);
        QCOMPARE(int(register_word(value)), word);
    }

    // 65413 + 123 = 65536, so the last register written is 65535. One start higher runs past the
    // end. The count must lie in 1..123.
    void register_ranges_data()
    {
        QTest::addColumn<long>("start");
        QTest::addColumn<long>("count");
        QTest::addColumn<bool>("ok");
        QTest::newRow("first") << 0L << 1L << true;
        QTest::newRow("last 123") << 65413L << 123L << true;
        QTest::newRow("past the end") << 65414L << 123L << false;
        QTest::newRow("negative start") << -1L << 10L << false;
        QTest::newRow("count 0") << 0L << 0L << false;
        QTest::newRow("count 124") << 0L << 124L << false;
    }
    void register_ranges()
    {
        QFETCH(long, start);
        QFETCH(long, count);
        QFETCH(bool, ok);
        QCOMPARE(register_range_ok(start, count), ok);
    }

    // Arrivals as TCP may cut them; every case must yield the same replies.
    void stream_cuts_replies_data()
    {
        QTest::addColumn<QList<int>>("cuts");  // sizes of the arrivals
        // 27 bytes in all: a 12-byte acknowledgement followed by a 15-byte read reply.
        const int total = 12 + 15;             // a write ack, then a 3-value read reply
        QTest::newRow("both in one arrival") << QList<int>{total};
        // The cut at 4 falls inside the transaction and protocol ids, before the stream can know
        // any length.
        QTest::newRow("split inside the first header") << QList<int>{4, total - 4};
        // The first 7 bytes are the full header including the unit. The next 5 complete the first
        // reply, and the last 15 are the whole second reply.
        QTest::newRow("split after the first header") << QList<int>{7, 5, 15};
        // 14 = 12 + 2, so the first arrival also carries the second reply's transaction id.
        QTest::newRow("second starts in the first arrival") << QList<int>{14, 13};
        QList<int> bytewise;
        for (int i = 0; i < total; ++i)
            bytewise << 1;
        QTest::newRow("byte by byte") << bytewise;
    }
    void stream_cuts_replies()
    {
        // The stream is drained after every arrival, so each reply must come out as soon as its
        // last byte is in. At the end the buffer must hold nothing.
        QFETCH(QList<int>, cuts);
        const Bytes first = write_ack(300, 3);
        const Bytes second = read_reply({7, 8, 9});
        const Bytes all = concat(first, second);
        ModbusReplyStream stream;
        std::vector<Bytes> got;
        std::size_t pos = 0;
        for (int n : cuts) {
            // pos is the offset of the next arrival. Every row's cuts add up to the total, so no
            // span reaches past the end of all.
            stream.append(std::span<const std::uint8_t>(all.data() + pos, std::size_t(n)));
            pos += std::size_t(n);
            Bytes r;
            while (stream.next(r) == ModbusReplyStream::Next::Reply)
                got.push_back(r);
        }
        QCOMPARE(got.size(), std::size_t{2});
        QCOMPARE(got[0], first);
        QCOMPARE(got[1], second);
        QCOMPARE(stream.buffered(), std::size_t{0});
    }

    // Accepted lengths run from 3 (the exception reply below) to 249 (the longest read reply). 2
    // and 250 lie just outside that range, 65535 lies far outside it, and a protocol id other than
    // 0 is rejected whatever the length.
    void stream_rejects_impossible_headers_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::newRow("length 2") << Bytes{0, 0, 0, 0, 0, 2, 1, 16};
        QTest::newRow("length 250") << Bytes{0, 0, 0, 0, 0, 250, 1, 3};
        QTest::newRow("length 65535") << Bytes{0, 0, 0, 0, 255, 255, 1, 3};
        QTest::newRow("protocol not 0") << Bytes{0, 0, 0xAB, 0xCD, 0, 6, 1, 16, 0, 0, 0, 1};
    }
    void stream_rejects_impossible_headers()
    {
        QFETCH(Bytes, bytes);
        ModbusReplyStream stream;
        // A good reply first: it is still delivered, the broken one after it is not.
        stream.append(write_ack(0, 1));
        // The bad header lands directly behind a complete reply, so the stream must cut the good
        // reply out before it meets the bad one.
        stream.append(bytes);
        Bytes r;
        QCOMPARE(stream.next(r), ModbusReplyStream::Next::Reply);
        QCOMPARE(stream.next(r), ModbusReplyStream::Next::Malformed);
        // After Malformed the stream has dropped everything it buffered, including the rest of the
        // bad bytes.
        QCOMPARE(stream.buffered(), std::size_t{0});
    }

    void stream_accepts_the_length_limits()
    {
        ModbusReplyStream stream;
        // 0x90 is function 16 with its high bit set, followed by exception code 2. Length 3 is the
        // shortest length the stream accepts.
        const Bytes exception{0, 0, 0, 0, 0, 3, 1, 0x90, 2};
        stream.append(exception);
        std::vector<int> values(123, 1);
        const Bytes longest = read_reply(values);
        QCOMPARE(longest.size(), std::size_t{255});
        stream.append(longest);
        Bytes r;
        QCOMPARE(stream.next(r), ModbusReplyStream::Next::Reply);
        QCOMPARE(r, exception);
        QCOMPARE(stream.next(r), ModbusReplyStream::Next::Reply);
        QCOMPARE(r, longest);
        // Once both replies are out, the empty buffer reports NeedMore, not Malformed.
        QCOMPARE(stream.next(r), ModbusReplyStream::Next::NeedMore);
    }

    void write_outcomes()
    {
        const ReplyOutcome ok = reply_outcome(ModbusRequestKind::Write, write_ack(300, 3));
        QVERIFY(ok.ends_request);
        QCOMPARE(ok.status->text, std::string("Registers written"));
        QCOMPARE(ok.status->colour, StatusColour::Green);

        // An exception ends nothing: the write runs into its response timeout.
        const ReplyOutcome ex = reply_outcome(ModbusRequestKind::Write, Bytes{0, 0, 0, 0, 0, 3, 1, 144, 2});
        QVERIFY(!ex.ends_request);
        QCOMPARE(ex.status->text, std::string("Error writting registers feedback"));
        QCOMPARE(ex.status->colour, StatusColour::Red);
        QCOMPARE(ex.exception_code, std::optional<int>(2));

        // A read reply given to a pending write also fails the write, with the same text, and
        // leaves the request open.
        const ReplyOutcome wrong = reply_outcome(ModbusRequestKind::Write, read_reply({1}));
        QVERIFY(!wrong.ends_request);
        QCOMPARE(wrong.status->text, std::string("Error writting registers feedback"));
    }

    void read_outcomes()
    {
        const ReplyOutcome two = reply_outcome(ModbusRequestKind::Read, read_reply({0, 65535}));
        QVERIFY(two.ends_request);
        QCOMPARE(*two.values, (std::vector<std::uint16_t>{0, 65535}));
        QCOMPARE(two.status->text, std::string("Registers read"));
        QCOMPARE(two.status->colour, StatusColour::Green);

        // 0x83 is function 3 with its high bit set. Unlike a write, a read exception ends the
        // request, and the code appears in the status text.
        const ReplyOutcome ex = reply_outcome(ModbusRequestKind::Read, Bytes{0, 0, 0, 0, 0, 3, 1, 0x83, 2});
        QVERIFY(ex.ends_request);
        QVERIFY(!ex.values);
        QCOMPARE(ex.status->text, std::string("Error reading registers, exception code 2"));
        QCOMPARE(ex.status->colour, StatusColour::Red);

        // A byte count larger than the reply: only what the reply holds.
        Bytes short_reply = read_reply({5, 6});
        // The byte count now claims 200 data bytes while only 4 follow. The decoded values must
        // stop at the bytes that are actually present.
        short_reply[8] = 200;
        QCOMPARE(*reply_outcome(ModbusRequestKind::Read, short_reply).values, (std::vector<std::uint16_t>{5, 6}));

        // A leftover write acknowledgement is no answer to a read.
        const ReplyOutcome stray = reply_outcome(ModbusRequestKind::Read, write_ack(0, 1));
        QVERIFY(stray.stray);
        QVERIFY(!stray.ends_request);
        QVERIFY(!stray.status);

        // With no request waiting, a reply produces no status at all.
        QVERIFY(!reply_outcome(ModbusRequestKind::None, write_ack(0, 1)).status);
    }
};

// Builds main without a QApplication and runs each private slot. The .moc include supplies the
// meta-object code that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestModbusFraming)
#include "test_modbus_framing.moc"
