// The simulator's frames, decoded by the station's own interpretation, give
// back exactly the values they were built from, for every frame length.
#include <QTest>

#include "frame_builder.h"
#include "link/frame_interpretation.h"
#include "sim_test_support.h"

using namespace tqv::sim;
using tqv::sim::test::carried;
using tqv::sim::test::describe;
using tqv::sim::test::q;
using tqv::sim::test::stored_values;

// Lets SensorValues serve as a QTest data column and as a QFETCH type.
Q_DECLARE_METATYPE(tqv::sim::SensorValues)

namespace {

// Every optional field is non-zero, so a shorter frame that fails to clear one shows up in the
// comparison.
SensorValues typical() {
    SensorValues v;
    v.opa = 7;
    v.omc_rel = 5;
    v.ref = 996;
    v.temp = 76;
    v.oilmist = 2;
    v.trans = 970;
    v.sens_status = 0x0021;
    v.sens_error = 0x0010;
    v.eva_error = 0x0102;
    v.cot_temp = 768;
    v.tdiff = -5;
    v.peak_accel = 14;
    return v;
}

// Every field at the edge of its width, signed fields negative.
SensorValues extremes() {
    SensorValues v;
    v.opa = v.omc_rel = v.ref = v.oilmist = v.trans = 0x0FFF;
    v.temp = -10;
    v.sens_status = 0x3FFF;
    v.sens_error = 0x1FFF;
    v.eva_error = 0x0FFF;
    v.cot_temp = -32768;
    v.tdiff = 32767;
    v.peak_accel = -1;
    return v;
}

}  // namespace

class TestSimFrames : public QObject {
    Q_OBJECT

private slots:
    // Two rows per field count, at addresses 0 and 15, the two ends of the range that sensor_frame
    // accepts.
    void sensor_frame_decodes_to_values_sent_data() {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("address");
        QTest::addColumn<SensorValues>("values");
        QTest::addColumn<int>("length");
        for (int fields : {7, 9, 11, 12}) {
            const int length = sensor_frame_length(fields);
            QTest::addRow("%d fields, typical", fields) << fields << 0 << typical() << length;
            QTest::addRow("%d fields, extremes", fields) << fields << 15 << extremes() << length;
        }
    }

    void sensor_frame_decodes_to_values_sent() {
        QFETCH(int, fields);
        QFETCH(int, address);
        QFETCH(SensorValues, values);
        QFETCH(int, length);

        tqv::StationState st;
        // A full frame of other values first: a shorter frame must clear
        // what it does not carry.
        SensorValues before;
        // Only the fields beyond the first seven are set, to 1, so each must read back as 0 after
        // a shorter frame, as carried() expects.
        before.sens_error = 0x0001;
        before.eva_error = 0x0001;
        before.cot_temp = 1;
        before.tdiff = 1;
        before.peak_accel = 1;
        // A 12-field frame for station index 2, which the later decode then overwrites.
        QVERIFY(tqv::interpret_frame(st, sensor_frame(address, before, 12), 2).ok);

        const std::string frame = sensor_frame(address, values, fields);
        QCOMPARE(static_cast<int>(frame.size()), length);
        QVERIFY(frame.ends_with("\r\n"));
        const tqv::InterpretResult r = tqv::interpret_frame(st, frame, 2);
        QVERIFY2(r.ok, r.error.c_str());

        const SensorValues got = stored_values(st.systems[2], address);
        // The records are compared as describe() strings, so a mismatch prints every field at
        // once, with the status words in hex.
        QCOMPARE(describe(got), describe(carried(values, fields)));
        // ext_frame is set for 12-field frames alone.
        QCOMPARE(tqv::is_true(st.ext_frame[2]), fields == 12);
    }

    void parameter_frame_decodes_to_values_sent() {
        ParameterSet p = default_parameters(16);
        p.idcode = "05K02";
        p.eva_ver = "V4.02 2024-03-12";  // longer than 13: cut
        p.eva_snr = "A:7";               // shorter than 8: padded; the colon becomes a blank
        p.eva_nrsens = 16;
        // -1, 32767 and -32768 test the signed 16-bit range of the parameter words at both ends.
        p.words[0] = -1;
        p.words[7] = 100;
        p.words[16] = 32767;
        p.words[17] = -32768;

        const std::string frame = parameter_frame(p);
        QCOMPARE(static_cast<int>(frame.size()), kParameterFrameLength);

        tqv::StationState st;
        const tqv::InterpretResult r = tqv::interpret_frame(st, frame, 0);
        QVERIFY2(r.ok, r.error.c_str());
        const tqv::SystemRecord& rec = st.systems[0];
        QCOMPARE(q(rec.idcode), QStringLiteral("05K02"));
        // The version text is cut to 13 characters: "V4.02 2024-03".
        QCOMPARE(q(rec.eva_ver), QStringLiteral("V4.02 2024-03"));
        // The serial number is padded with blanks to 8 characters.
        QCOMPARE(q(rec.eva_snr), QStringLiteral("A 7     "));
        QCOMPARE(int(rec.eva_nrsens), 16);
        // Record fields listed in the order of p.words, so index i pairs each word with the field
        // it is decoded into.
        const int got[kParameterWords] = {
            rec.almlevel,      rec.prealarmlevel,  rec.talmlevel,  rec.talmplevel, rec.trsdirty,   rec.trshyst,
            rec.opalimit,      rec.malarmlevel2,   rec.alm2sensor, rec.td_ssens,   rec.td_nsens,   rec.td_ena,
            rec.td_alarmlevel, rec.td_palarmlevel, rec.td_almena,  rec.td_talminh, rec.talmlevel2, rec.talmplevel2};
        for (int i = 0; i < kParameterWords; ++i) QCOMPARE(got[i], p.words[static_cast<std::size_t>(i)]);
        QVERIFY(tqv::is_true(rec.para_loaded));
    }

    void text_frame_is_taken_by_the_station() {
        tqv::StationState st;
        const std::string frame = text_frame("EVA,START,1");
        QVERIFY(frame.starts_with(":80EVA,START,1"));
        QVERIFY(tqv::interpret_frame(st, frame, 0).ok);
    }

    // Check characters: the two's complement of the byte sum after the
    // colon, worked out by hand.
    void check_characters_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("frame");
        // clang-format off
        QTest::newRow("0x30 + 0x31 = 0x61") << ":01" << ":019F\r\n";
        QTest::newRow("0x30 + 0x41 = 0x71") << ":0A" << ":0A8F\r\n";
        // 0x100 keeps only its low byte, 00, whose complement is again 00.
        QTest::newRow("4 x 0x40 = 0x100 wraps to 00") << ":@@@@" << ":@@@@00\r\n";
        // clang-format on
    }

    void check_characters() {
        QFETCH(QString, body);
        QFETCH(QString, frame);
        QCOMPARE(q(close_frame(body.toLatin1().toStdString())), frame);
    }

    void refuses_what_the_station_cannot_receive() {
        // Addresses 16 and -1 lie outside the sensor range, and 10 is not a valid field count.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sensor_frame(16, SensorValues{}, 11));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sensor_frame(-1, SensorValues{}, 11));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sensor_frame(0, SensorValues{}, 10));
    }
};

// No QApplication is created; the tests need no event loop.
QTEST_APPLESS_MAIN(TestSimFrames)
#include "test_sim_frames.moc"
