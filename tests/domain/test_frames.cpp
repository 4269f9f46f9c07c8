// Evaluator frames: the field readers, and the decoding of sensor, parameter,
// text and other frames into the system record.
#include <QtTest>

#include <functional>
#include <stdexcept>

#include "link/frame_codec.h"
#include "link/frame_interpretation.h"

using namespace tqv;

namespace {

// old_state fills this into every field; no frame here carries it, so a field still holding it was
// not written.
constexpr Word kOld = 0x0777;  // a value no frame in this suite carries

// name is the text the decoder's error message must contain for that field; get widens each field
// to double so the Word arrays and the double cot_temp compare alike.
struct SensorField {
    const char* name;
    std::function<double(const SystemRecord&, int)> get;
};

// The twelve fields of a sensor frame in frame order.
const std::vector<SensorField>& sensor_fields()
{
    // Index f of this list is the f-th four-digit field of a sensor frame, which the tests rely on
    // when they pick fields by number.
    static const std::vector<SensorField> fields = {
        {"opa", [](const SystemRecord& r, int a) { return double(r.opa[a]); }},
        {"omc_rel", [](const SystemRecord& r, int a) { return double(r.omc_rel[a]); }},
        {"ref", [](const SystemRecord& r, int a) { return double(r.ref[a]); }},
        {"temp", [](const SystemRecord& r, int a) { return double(r.temp[a]); }},
        {"oilmist", [](const SystemRecord& r, int a) { return double(r.oilmist[a]); }},
        {"trans", [](const SystemRecord& r, int a) { return double(r.trans[a]); }},
        {"sens_status", [](const SystemRecord& r, int a) { return double(r.sens_status[a]); }},
        {"sens_error", [](const SystemRecord& r, int a) { return double(r.sens_error[a]); }},
        {"eva_error", [](const SystemRecord& r, int a) { return double(r.eva_error[a]); }},
        {"cot_temp", [](const SystemRecord& r, int a) { return r.cot_temp[a]; }},
        {"tdiff", [](const SystemRecord& r, int a) { return double(r.tdiff[a]); }},
        {"peak_accel", [](const SystemRecord& r, int a) { return double(r.peak_accel[a]); }},
    };
    return fields;
}

// Member pointers to every per-sensor Word array, so old_state and snapshot can loop over them;
// cot_temp holds doubles and is handled on its own.
PerSensor<Word> SystemRecord::*const kWordArrays[] = {
    &SystemRecord::opa,       &SystemRecord::omc_rel, &SystemRecord::ref,         &SystemRecord::temp,
    &SystemRecord::oilmist,   &SystemRecord::trans,   &SystemRecord::sens_status, &SystemRecord::sens_error,
    &SystemRecord::eva_error, &SystemRecord::tdiff,   &SystemRecord::peak_accel,
};

// The 18 parameter words in frame order, so index k holds the k-th word that parameter_words
// builds, index 15 being td_talminh.
Word SystemRecord::*const kParameterWords[] = {
    &SystemRecord::almlevel,      &SystemRecord::prealarmlevel,  &SystemRecord::talmlevel, &SystemRecord::talmplevel,
    &SystemRecord::trsdirty,      &SystemRecord::trshyst,        &SystemRecord::opalimit,  &SystemRecord::malarmlevel2,
    &SystemRecord::alm2sensor,    &SystemRecord::td_ssens,       &SystemRecord::td_nsens,  &SystemRecord::td_ena,
    &SystemRecord::td_alarmlevel, &SystemRecord::td_palarmlevel, &SystemRecord::td_almena, &SystemRecord::td_talminh,
    &SystemRecord::talmlevel2,    &SystemRecord::talmplevel2,
};

// Every decoded field of every system set to values a frame would change.
StationState old_state()
{
    // ext_frame is set true as well, so a frame that clears it shows; para_loaded and
    // para_page_ena keep their defaults.
    StationState st;
    for (int s = 0; s < kSystems; ++s) {
        SystemRecord& r = st.system(s);
        for (auto a : kWordArrays)
            (r.*a).fill(kOld);
        r.cot_temp.fill(kOld);
        for (auto w : kParameterWords)
            r.*w = kOld;
        r.eva_nrsens = kOld;
        r.idcode = "old";
        r.eva_ver = "old";
        r.eva_snr = "old";
        st.ext_frame[s] = kTrue;
    }
    return st;
}

QByteArray snapshot(const StationState& st)
{
    // Writes out every field old_state sets, plus para_loaded and para_page_ena, for all systems,
    // so two equal snapshots mean a frame stored nothing.
    QByteArray out;
    for (int s = 0; s < kSystems; ++s) {
        const SystemRecord& r = st.system(s);
        for (auto a : kWordArrays)
            for (Word v : r.*a)
                out += QByteArray::number(v) + ',';
        for (double v : r.cot_temp)
            out += QByteArray::number(v) + ',';
        for (auto w : kParameterWords)
            out += QByteArray::number(r.*w) + ',';
        out += QByteArray::number(r.eva_nrsens) + ',' + r.idcode.c_str() + ',' + r.eva_ver.c_str() + ',' +
               r.eva_snr.c_str() + ',' + QByteArray::number(r.para_loaded) + QByteArray::number(r.para_page_ena) +
               QByteArray::number(st.ext_frame[s]) + ';';
    }
    return out;
}

// ":" + address + fields + check characters + CR LF.
QByteArray frame(const QByteArray& address, const QList<QByteArray>& fields, const QByteArray& check = "3C")
{
    // join() without a separator concatenates the fields, so n four-digit fields give 4n + 7
    // characters: 7 fields 35, 12 fields 55.
    return ":" + address + fields.join() + check + "\r\n";
}

QList<QByteArray> fields(int n, const QByteArray& each = "1111")
{
    return QList<QByteArray>(n, each);
}

QByteArray parameter_frame(const QList<QByteArray>& words, const QByteArray& nrsens = "0C")
{
    // 123 characters in all: colon, 2 address, 5 idcode, 13 version, 16 filler, 8 serial, 2 sensor
    // count, 18 words of 4 digits, 2 check and CR LF.
    return ":81" + QByteArray("05K01") + "V3.16 2024-03" + QByteArray(16, 'Z') + "12345678" + nrsens + words.join() +
           "3C\r\n";
}

QList<QByteArray> parameter_words()
{
    // Words 0001 to 0012 in upper-case hex, 10 written as "000A", so decoded parameter word k,
    // counted from 0, holds k + 1.
    QList<QByteArray> w;
    for (int k = 1; k <= 18; ++k)
        w << QByteArray::number(k, 16).rightJustified(4, '0').toUpper();
    return w;
}

}  // namespace

class TestFrames : public QObject {
    Q_OBJECT

private slots:
    void readers_data()
    {
        // Positions are 1-based: position 4 is the first digit after ":00". A field cut short by
        // the end of the text yields the digits present, "AB" giving 0xAB and none giving 0,
        // without failing. FFF6 reads as -10 signed and keeps its low 12, 13 or 14 bits under each
        // mask.
        QTest::addColumn<QByteArray>("digits");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("signed_word");
        QTest::addColumn<int>("masked_0fff");
        QTest::addColumn<int>("masked_1fff");
        QTest::addColumn<int>("masked_3fff");
        QTest::newRow("FFF6") << QByteArray("FFF6") << 0xFFF6 << -10 << 0x0FF6 << 0x1FF6 << 0x3FF6;
        QTest::newRow("lower case") << QByteArray("fff6") << 0xFFF6 << -10 << 0x0FF6 << 0x1FF6 << 0x3FF6;
        QTest::newRow("7FFF") << QByteArray("7FFF") << 0x7FFF << 32767 << 0x0FFF << 0x1FFF << 0x3FFF;
        QTest::newRow("8000") << QByteArray("8000") << 0x8000 << -32768 << 0 << 0 << 0;
        QTest::newRow("two at the end") << QByteArray("AB") << 0xAB << 0xAB << 0xAB << 0xAB << 0xAB;
        QTest::newRow("none at the end") << QByteArray() << 0 << 0 << 0 << 0 << 0;
    }
    void readers()
    {
        QFETCH(QByteArray, digits);
        QFETCH(int, value);
        QFETCH(int, signed_word);
        QFETCH(int, masked_0fff);
        QFETCH(int, masked_1fff);
        QFETCH(int, masked_3fff);
        const std::string text = ":00" + digits.toStdString();
        QCOMPARE(hex_value(text, 4, 4), std::optional<std::int32_t>(value));
        QCOMPARE(hex_word_signed(text, 4), std::optional<Word>(Word(signed_word)));
        QCOMPARE(hex_word_masked(text, 4, 0x0FFF), std::optional<Word>(Word(masked_0fff)));
        QCOMPARE(hex_word_masked(text, 4, 0x1FFF), std::optional<Word>(Word(masked_1fff)));
        QCOMPARE(hex_word_masked(text, 4, 0x3FFF), std::optional<Word>(Word(masked_3fff)));
    }

    void readers_fail_on_non_hex_data()
    {
        // Any non-hex character among the four digits makes every reader return nullopt, a sign or
        // CR included, so a field running into the line end fails, unlike one cut off by the end
        // of the text.
        QTest::addColumn<QByteArray>("digits");
        QTest::newRow("letter") << QByteArray("12G4");
        QTest::newRow("blank") << QByteArray("12 4");
        QTest::newRow("CR") << QByteArray("12\r\n");
        QTest::newRow("sign") << QByteArray("-123");
    }
    void readers_fail_on_non_hex()
    {
        QFETCH(QByteArray, digits);
        const std::string text = ":00" + digits.toStdString();
        QCOMPARE(hex_value(text, 4, 4), std::nullopt);
        QCOMPARE(hex_word_signed(text, 4), std::nullopt);
        QCOMPARE(hex_word_masked(text, 4, 0x0FFF), std::nullopt);
    }

    void text_and_line_helpers()
    {
        // text_field takes a 1-based start and a length and returns what exists of it, empty past
        // the end. The line helpers stop at the first CR LF; a bare LF ends nothing, and a text
        // without CR LF comes back whole.
        QCOMPARE(text_field(":8105K01", 4, 5), std::string("05K01"));
        QCOMPARE(text_field(":8105K", 4, 5), std::string("05K"));
        QCOMPARE(text_field(":81", 4, 5), std::string());
        QCOMPARE(line_with_crlf("abc\r\ndef"), std::string_view("abc\r\n"));
        QCOMPARE(line_without_crlf("abc\r\ndef"), std::string_view("abc"));
        QCOMPARE(line_with_crlf("abc\ndef"), std::string_view("abc\ndef"));
        QCOMPARE(line_without_crlf("abc"), std::string_view("abc"));
        QCOMPARE(line_with_crlf(""), std::string_view());
    }

    // Each length condition of a sensor frame, on both sides. The texts without
    // CR LF hit a threshold to the character; "1111" fields show which fields
    // were read in full, in part, or cleared.
    void sensor_frame_lengths_data()
    {
        // From the rows: sens_status is decoded from length 28, sens_error and eva_error from 37,
        // cot_temp and tdiff from 45, peak_accel from 52, each taking the digits present, so 37
        // characters give eva_error just "11". A field below its threshold is set to 0, ext_frame
        // is true only from 52, and lengths count CR LF. Wrong check characters still decode.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<double>>("status_to_peak");  // sens_status .. peak_accel
        QTest::addColumn<bool>("ext");
        // clang-format off
        const double o = kOld;
        auto digits = [](int length) { return ":00" + QByteArray(length - 3, '1'); };
        QTest::newRow("27 characters") << digits(27) << true << QList<double>{0, 0, 0, 0, 0, 0} << false;
        QTest::newRow("28 characters") << digits(28) << true << QList<double>{0x1, 0, 0, 0, 0, 0} << false;
        QTest::newRow("36 characters") << digits(36) << true << QList<double>{0x1111, 0, 0, 0, 0, 0} << false;
        QTest::newRow("37 characters") << digits(37) << true << QList<double>{0x1111, 0x1111, 0x11, 0, 0, 0}
                                       << false;
        QTest::newRow("44 characters") << digits(44) << true << QList<double>{0x1111, 0x1111, 0x111, 0, 0, 0}
                                       << false;
        QTest::newRow("45 characters") << digits(45) << true
                                       << QList<double>{0x1111, 0x1111, 0x111, 0x1111, 0x11, 0} << false;
        QTest::newRow("51 characters") << digits(51) << true
                                       << QList<double>{0x1111, 0x1111, 0x111, 0x1111, 0x1111, 0} << false;
        QTest::newRow("52 characters") << digits(52) << true
                                       << QList<double>{0x1111, 0x1111, 0x111, 0x1111, 0x1111, 0x1111} << true;
        QTest::newRow("7 fields, length 35") << frame("00", fields(7)) << true
                                             << QList<double>{0x1111, 0, 0, 0, 0, 0} << false;
        QTest::newRow("9 fields, length 43") << frame("00", fields(9)) << true
                                             << QList<double>{0x1111, 0x1111, 0x111, 0, 0, 0} << false;
        QTest::newRow("11 fields, length 51") << frame("00", fields(11)) << true
                                              << QList<double>{0x1111, 0x1111, 0x111, 0x1111, 0x1111, 0} << false;
        QTest::newRow("12 fields, length 55") << frame("00", fields(12)) << true
                                              << QList<double>{0x1111, 0x1111, 0x111, 0x1111, 0x1111, 0x1111}
                                              << true;
        QTest::newRow("12 fields, wrong check characters")
            << frame("00", fields(12), "ZZ") << true
            << QList<double>{0x1111, 0x1111, 0x111, 0x1111, 0x1111, 0x1111} << true;
        // 39 characters reach the eva_error threshold, whose field then holds
        // the check characters and the CR: the frame fails there.
        QTest::newRow("8 fields, length 39") << frame("00", fields(8)) << false
                                             << QList<double>{0x1111, 0x1111, o, o, o, o} << true;
        QTest::newRow("6 fields, length 31") << frame("00", fields(6)) << false
                                             << QList<double>{o, o, o, o, o, o} << true;
        // clang-format on
    }
    void sensor_frame_lengths()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QList<double>, status_to_peak);
        QFETCH(bool, ext);
        // Every row is at least 27 characters, so opa, temp and trans are always full: "1111"
        // reads as 0x0111 under the 0x0FFF mask of opa and trans and as 0x1111 signed for temp.
        // Address "00" selects sensor index 0 of system index 1.
        StationState st = old_state();
        const InterpretResult res = interpret_frame(st, text.toStdString(), 1);
        QCOMPARE(res.ok, ok);
        const SystemRecord& r = st.system(1);
        QCOMPARE(r.opa[0], Word(0x0111));
        QCOMPARE(r.temp[0], Word(0x1111));
        QCOMPARE(r.trans[0], Word(0x0111));
        QList<double> got;
        for (std::size_t f = 6; f < sensor_fields().size(); ++f)
            got << sensor_fields()[f].get(r, 0);
        QCOMPARE(got, status_to_peak);
        QCOMPARE(st.ext_frame[1], to_flag(ext));
        QCOMPARE(st.system(0).opa[0], kOld);  // other systems untouched
        QCOMPARE(r.opa[1], kOld);             // other sensors untouched
    }

    void sensor_frame_readers_per_field()
    {
        // Address "0F" targets sensor index 15. "FFF6" in every field shows each reader:
        // sens_status masks with 0x3FFF, sens_error with 0x1FFF, temp, cot_temp, tdiff and
        // peak_accel read signed as -10, the rest mask with 0x0FFF. The second frame checks the
        // signed extremes 0x7FFF and 0x8000.
        StationState st = old_state();
        QVERIFY(interpret_frame(st, frame("0F", fields(12, "FFF6")).toStdString(), 5).ok);
        const SystemRecord& r = st.system(5);
        const QList<double> expected = {0x0FF6, 0x0FF6, 0x0FF6, -10, 0x0FF6, 0x0FF6,
                                        0x3FF6, 0x1FF6, 0x0FF6, -10, -10,    -10};
        for (std::size_t f = 0; f < sensor_fields().size(); ++f)
            QCOMPARE(sensor_fields()[f].get(r, 15), expected[int(f)]);

        QList<QByteArray> temps = fields(12, "0000");
        temps[3] = "7FFF";
        temps[9] = "8000";
        QVERIFY(interpret_frame(st, frame("0F", temps).toStdString(), 5).ok);
        QCOMPARE(r.temp[15], Word(32767));
        QCOMPARE(r.cot_temp[15], -32768.0);
    }

    void ext_frame_follows_the_last_sensor_frame()
    {
        // ext_frame is kept per system and set by each of its sensor frames: twelve fields set it,
        // eleven clear it, and a frame for system 3 leaves system 0's flag alone. The frame for
        // sensor 7 leaves sensor 2's peak_accel as it was.
        StationState st;
        QVERIFY(interpret_frame(st, frame("02", fields(12)).toStdString(), 0).ok);
        QCOMPARE(st.ext_frame[0], kTrue);
        QVERIFY(interpret_frame(st, frame("07", fields(11)).toStdString(), 3).ok);
        QCOMPARE(st.ext_frame[0], kTrue);  // another system's frame
        QVERIFY(interpret_frame(st, frame("07", fields(11)).toStdString(), 0).ok);
        QCOMPARE(st.ext_frame[0], kFalse);
        QCOMPARE(st.system(0).peak_accel[2], Word(0x1111));  // the other sensor keeps its value
    }

    // A non-hex character in field k: fields before it take their new values,
    // the field itself and all after it keep the old ones.
    void bad_hex_stops_at_the_field_data()
    {
        // Field k starts at 1-based position 4 + 4k; even fields get a letter, odd ones a blank.
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("bad");
        for (int k = 0; k < 12; ++k)
            QTest::addRow("%s", sensor_fields()[std::size_t(k)].name) << k << QByteArray(k % 2 ? "12 4" : "1G22");
    }
    void bad_hex_stops_at_the_field()
    {
        QFETCH(int, field);
        QFETCH(QByteArray, bad);
        // Valid fields hold "0002", which every reader, masked or signed, decodes as 2, so a field
        // showing 2 was written by this frame. The error text must name the failing field.
        QList<QByteArray> f = fields(12, "0002");
        f[field] = bad;
        StationState st = old_state();
        const InterpretResult res = interpret_frame(st, frame("04", f).toStdString(), 2);
        QVERIFY(!res.ok);
        const std::string name = sensor_fields()[std::size_t(field)].name;
        QVERIFY2(res.error.find(name) != std::string::npos, res.error.c_str());
        for (int k = 0; k < 12; ++k) {
            const double got = sensor_fields()[std::size_t(k)].get(st.system(2), 4);
            QCOMPARE(got, k < field ? 2.0 : double(kOld));
        }
    }

    void frames_that_store_nothing_data()
    {
        // Addresses 10, 7F, 82 and FF decode without storing, as does an address 80 text frame of
        // ten comma-separated parts; eleven parts, a non-hex address and an empty frame fail. In
        // every row the snapshot stays unchanged.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        for (const char* address : {"10", "7F", "82", "FF"})
            QTest::addRow("address %s", address) << frame(address, fields(12)) << true;
        QTest::newRow("text, ten parts") << QByteArray(":80a,b,c,d,e,f,g,h,i,j3C\r\n") << true;
        QTest::newRow("text, eleven parts") << QByteArray(":80a,b,c,d,e,f,g,h,i,j,k3C\r\n") << false;
        QTest::newRow("bad address") << frame("0G", fields(12)) << false;
        QTest::newRow("nothing after the colon") << QByteArray(":\r\n") << false;
    }
    void frames_that_store_nothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        StationState st = old_state();
        const QByteArray before = snapshot(st);
        QCOMPARE(interpret_frame(st, text.toStdString(), 0).ok, ok);
        QCOMPARE(snapshot(st), before);
    }

    void parameter_frame_is_stored()
    {
        // td_talminh reads "FFFF" as -1 and the two-digit sensor count "0C" as 12; both para flags
        // are true after the frame decodes.
        QList<QByteArray> words = parameter_words();
        words[15] = "FFFF";  // td_talminh
        const QByteArray text = parameter_frame(words);
        QCOMPARE(text.size(), 123);
        StationState st = old_state();
        QVERIFY(interpret_frame(st, text.toStdString(), 4).ok);
        const SystemRecord& r = st.system(4);
        QCOMPARE(r.idcode, std::string("05K01"));
        QCOMPARE(r.eva_ver, std::string("V3.16 2024-03"));
        QCOMPARE(r.eva_snr, std::string("12345678"));
        QCOMPARE(r.eva_nrsens, Word(12));
        for (int k = 0; k < 18; ++k)
            QCOMPARE(r.*kParameterWords[k], Word(k == 15 ? -1 : k + 1));
        QCOMPARE(r.para_page_ena, kTrue);
        QCOMPARE(r.para_loaded, kTrue);
    }

    void parameter_frame_failure_data()
    {
        // Each row fails at a different place: a bad sensor count stores neither it nor any word,
        // a bad first word stores only the count, a blank in the last word keeps the first 17
        // words, and a frame ending after the count stores the count and no word.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("nrsens_stored");
        QTest::addColumn<int>("words_stored");
        QList<QByteArray> w = parameter_words();
        QTest::newRow("eva_nrsens") << parameter_frame(w, "0X") << false << 0;
        w[0] = "12G4";
        QTest::newRow("almlevel") << parameter_frame(w) << true << 0;
        w = parameter_words();
        w[17] = "001 ";
        QTest::newRow("talmplevel2, the last word") << parameter_frame(w) << true << 17;
        QTest::newRow("frame ends after the number of sensors")
            << QByteArray(":81" + QByteArray("05K01") + "V3.16 2024-03" + QByteArray(16, 'Z') + "123456780C3C\r\n")
            << true << 0;
    }
    void parameter_frame_failure()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, nrsens_stored);
        QFETCH(int, words_stored);
        // Identity texts before the count are stored even when the frame fails later, and both
        // para flags end false in every row.
        StationState st = old_state();
        QVERIFY(!interpret_frame(st, text.toStdString(), 0).ok);
        const SystemRecord& r = st.system(0);
        QCOMPARE(r.idcode, std::string("05K01"));
        QCOMPARE(r.eva_snr, std::string("12345678"));
        QCOMPARE(r.eva_nrsens, nrsens_stored ? Word(12) : kOld);
        for (int k = 0; k < 18; ++k)
            QCOMPARE(r.*kParameterWords[k], k < words_stored ? Word(k + 1) : kOld);
        QCOMPARE(r.para_page_ena, kFalse);
        QCOMPARE(r.para_loaded, kFalse);
    }

    void system_index_outside_the_table_is_refused()
    {
        // System indexes 6 and -1 lie outside the table the tests use, 0 to 5; the call must throw
        // std::out_of_range with no field changed, as the equal snapshots show.
        StationState st = old_state();
        const QByteArray before = snapshot(st);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, interpret_frame(st, frame("00", fields(12)).toStdString(), 6));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, interpret_frame(st, frame("00", fields(12)).toStdString(), -1));
        QCOMPARE(snapshot(st), before);
    }
};

QTEST_APPLESS_MAIN(TestFrames)
#include "test_frames.moc"
