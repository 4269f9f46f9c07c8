// The configuration file: single keys read and written by hand, the whole
// configuration loaded at start-up, and the setup subset saved back.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/config.h"
#include "base/ini_file.h"
#include "base/text_format.h"

using namespace tqv;

namespace {

// Tests put this header line in front of their keys so that the keys fall in the section the
// reader looks at; the "key of another section" row shows that keys under any other header are not
// found.
const QByteArray kSection = "[TQV-Zidavi6RUZ]\n";

}  // namespace

// Each test writes a file at path_ with put, then reads it back through a fresh IniFile or through
// config_load, and checks the result either as values or as the file's lines after writing.
class TestConfig : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Set by init before every test function and shared by all helpers, so each test works on the
    // same file name in dir_.
    QString path_;

    // Truncates, so the file holds exactly `content`; a failed open fails the test but only
    // returns from this helper.
    void put(const QByteArray& content)
    {
        QFile f(path_);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // A file that cannot be opened gives an empty array, so a missing file and an empty one
    // compare alike.
    QByteArray content() const
    {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Splits on LF only, so CR stays at the end of each piece; the empty piece after a final
    // newline is dropped, e.g. "a\nb\n" gives "a","b". CR LF files are therefore checked with
    // content() instead.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> out = content().split('\n');
        if (!out.isEmpty() && out.back().isEmpty())
            out.pop_back();
        return out;
    }
    // Builds a new IniFile on the current path_ at each call.
    IniFile ini() const { return IniFile(path_.toStdString()); }

    // A state loaded from `content`.
    StationState load(const QByteArray& text)
    {
        // config_load can also write defaults back into the file (see the baud rate checks), so
        // tests that read the file after load see those lines.
        put(text);
        IniFile f = ini();
        StationState st;
        config_load(f, st);
        return st;
    }

private slots:
    // QtTest runs this before each test function; removing the file gives every test a start with
    // no file, which the "no file" row relies on.
    void init()
    {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath("TQV-Zidavi6RUZ.ini");
        QFile::remove(path_);
    }

    // Rows cover reading one key: names of keys and sections match in any capitals, a blank after
    // '=' is dropped while one inside a key name is kept, a value is split at its first '=', and a
    // missing key, section or file all give an empty value.
    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // clang-format off
        const QByteArray long_value(80, 'L');
        QTest::newRow("other capitals in the file") << kSection + "IPPort=502\n" << "IPport" << "502";
        QTest::newRow("other capitals in the key") << kSection + "ippolar=1\n" << "IPpolar" << "1";
        QTest::newRow("section name in other capitals") << QByteArray("[tqv-zidavi6ruz]\nmax_tqvsys=2\n")
                                                        << "max_tqvsys" << "2";
        QTest::newRow("blank after the sign") << kSection + "upd_periode= 1000\n" << "upd_periode" << "1000";
        QTest::newRow("blank in the key name") << kSection + "comport 1= 3\n" << "comport 1" << "3";
        // An 80-character value reads back as its first 69 characters.
        QTest::newRow("80 characters give 69") << kSection + "location 1=" + long_value + "\n" << "location 1"
                                               << QString(69, 'L');
        QTest::newRow("CR LF lines") << QByteArray("[TQV-Zidavi6RUZ]\r\nevtpath=/var/log/tqv/\r\n") << "evtpath"
                                     << "/var/log/tqv/";
        QTest::newRow("value holding a sign") << kSection + "passwd=a=b\n" << "passwd" << "a=b";
        QTest::newRow("empty value") << kSection + "evtpath=\n" << "evtpath" << "";
        QTest::newRow("missing key") << kSection + "evtpath=x\n" << "autostart" << "";
        QTest::newRow("key of another section") << QByteArray("[Other]\nmax_tqvsys=5\n") + kSection
                                                << "max_tqvsys" << "";
        QTest::newRow("no file") << QByteArray() << "max_tqvsys" << "";
        // clang-format on
    }
    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // An empty file column writes nothing, so after init the read meets no file at all.
        if (!file.isEmpty())
            put(file);
        QCOMPARE(QString::fromStdString(ini().read(key.toStdString())), value);
    }

    // A known key is rewritten on its own line with the capitals of the new key (ipport=1 becomes
    // IPPort=502); a new key goes after the section's last line that is not blank, here after the
    // comment, ahead of the blank line before [Third]. Comments, other sections and unknown keys
    // stay as they were.
    void write_keeps_what_it_does_not_know()
    {
        put("; hand-written note\n"
            "[Other]\n"
            "a=1\n"
            "[TQV-Zidavi6RUZ]\n"
            "unknown_key=keep me\n"
            "ipport=1\n"
            "; comment inside\n"
            "\n"
            "[Third]\n"
            "b=2\n");
        IniFile f = ini();
        QVERIFY(f.write("IPPort", "502"));
        // The value is stored exactly as given, leading blank included.
        QVERIFY(f.write("log_mode", " 1"));
        // clang-format off
        const QList<QByteArray> expected = {"; hand-written note", "[Other]", "a=1", "[TQV-Zidavi6RUZ]",
                                            "unknown_key=keep me", "IPPort=502", "; comment inside",
                                            "log_mode= 1", "", "[Third]", "b=2"};
        // clang-format on
        QCOMPARE(lines(), expected);
        // Reading with yet other capitals still finds the key written as IPPort.
        QCOMPARE(f.read("IPport"), std::string("502"));
        // Rewritten through a temporary file in the same directory, none left behind.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{"TQV-Zidavi6RUZ.ini"});
    }

    // With no file, write creates it with LF lines holding the section header and the key.
    void write_creates_file_and_section()
    {
        IniFile f = ini();
        QVERIFY(f.write("autostart", "1"));
        QCOMPARE(lines(), (QList<QByteArray>{"[TQV-Zidavi6RUZ]", "autostart=1"}));
        // The file is replaced behind f; the next write works on the file as it now is on disk and
        // follows its CR LF line ends when adding the section and key.
        put("[Other]\r\nx=1\r\n");
        QVERIFY(f.write("autostart", "0"));
        QCOMPARE(content(), QByteArray("[Other]\r\nx=1\r\n[TQV-Zidavi6RUZ]\r\nautostart=0\r\n"));
    }

    // The newline inside the value becomes a blank, so "max_tqvsys=6" stays part of evtpath and is
    // not read as a key of its own.
    void write_keeps_a_value_on_its_line()
    {
        IniFile f = ini();
        QVERIFY(f.write("evtpath", "x\nmax_tqvsys=6"));
        QCOMPARE(f.read("max_tqvsys"), std::string());
        QCOMPARE(f.read("evtpath"), std::string("x max_tqvsys=6"));
    }

    // Writing where the directory does not exist returns false and creates nothing, so the read
    // gives an empty value.
    void write_into_missing_directory_fails_quietly()
    {
        IniFile f(dir_.filePath("missing/TQV-Zidavi6RUZ.ini").toStdString());
        QVERIFY(!f.write("autostart", "1"));
        QCOMPARE(f.read("autostart"), std::string());
    }

    // How upd_periode is read: leading blanks are skipped, halves round to the even neighbour (2.5
    // gives 2, 3.5 gives 4), only the leading number counts (750ms gives 750), text or an empty
    // value gives 0, and values beyond 16 bits are held at 32767 or -32768.
    void numbers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("upd_periode");
        QTest::newRow("written form") << QByteArray(" 1000") << 1000;
        QTest::newRow("2.5 to even") << QByteArray("2.5") << 2;
        QTest::newRow("3.5 to even") << QByteArray("3.5") << 4;
        QTest::newRow("leading part") << QByteArray("750ms") << 750;
        QTest::newRow("not a number") << QByteArray("fast") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("above a word") << QByteArray("99999") << 32767;
        QTest::newRow("below a word") << QByteArray("-99999") << -32768;
    }
    void numbers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, upd_periode);
        QCOMPARE(int(load(kSection + "upd_periode=" + value + "\n").upd_periode), upd_periode);
    }

    // Autostart is on only when the value rounds to exactly 1: "1.0" counts, "1.5" rounds to 2 and
    // does not.
    void autostart_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("1.0") << QByteArray("1.0") << true;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("1.5 rounds to 2") << QByteArray("1.5") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("missing") << QByteArray() << false;
    }
    void autostart()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, on);
        // The null array of the "missing" row leaves out the autostart line entirely; an empty but
        // non-null value would still write "autostart=".
        const StationState st = load(kSection + (value.isNull() ? QByteArray() : "autostart=" + value + "\n"));
        QCOMPARE(st.autostart, to_flag(on));
    }

    // Values outside their range are held at the limit: max_tqvsys 9 gives 6, so keys of a seventh
    // system are ignored; the port stops at 65535, IPAutoC at 255, a negative IPenaTRS gives 0,
    // and REGBase and Sendbase stop at the 32-bit limits.
    void out_of_range_values_are_clamped()
    {
        // clang-format off
        const StationState st = load(kSection +
                                     "max_tqvsys=9\n"
                                     "comport 7=5\n"
                                     "location 7=seventh\n"
                                     "location 6=sixth\n"
                                     "IPport=70000\n"
                                     "IPAutoC=300\n"
                                     "IPenaTRS=-4\n"
                                     "REGBase=3000000000\n"
                                     "Sendbase=-3000000000\n");
        // clang-format on
        QCOMPARE(int(st.max_tqvsys), 6);
        // configured() follows the clamped max_tqvsys, not the number of location keys in the
        // file.
        QCOMPARE(st.configured(), 6);
        QCOMPARE(st.system(5).location, std::string("sixth"));
        QCOMPARE(int(st.ip_port), 65535);
        QCOMPARE(int(st.ip_autoc), 255);
        QCOMPARE(int(st.ip_ena_trs), 0);
        QCOMPARE(st.reg_base, std::numeric_limits<std::int32_t>::max());
        QCOMPARE(st.sendbase, std::numeric_limits<std::int32_t>::min());
        // Six systems got their defaults written back; there is no seventh.
        QCOMPARE(ini().read("baudrate6"), std::string("57600"));
        QCOMPARE(ini().read("baudrate7"), std::string());

        // A negative system count gives 0, even when a location key is present.
        QCOMPARE(int(load(kSection + "max_tqvsys=-2\nlocation 1=x\n").max_tqvsys), 0);
    }

    // Loading a full file: keys are matched in any capitals (IpenaTRS, Ippolar), missing relay
    // texts of a configured system become "Shutdown" and "Pre-Alarm", an empty baud rate becomes
    // 57600, comsettings is built as baud rate plus ",n,8,1", and eventfile_ena_set takes the
    // value of eventfile_ena.
    void load_fills_the_state()
    {
        // clang-format off
        const StationState st = load(kSection +
                                     "upd_periode= 500\n"
                                     "max_tqvsys= 2\n"
                                     "passwd=Secret\n"
                                     "autostart=1\n"
                                     "comport 1= 3\n"
                                     "location 1=Engine1\n"
                                     "logpath 1=/var/log/tqv/\n"
                                     "text_almrel1 1=Slow down\n"
                                     "baudrate1=19200\n"
                                     "comport 2= 4\n"
                                     "location 2=Engine2\n"
                                     "text_almrel2 2=Warn\n"
                                     "baudrate2=\n"
                                     "location 3=not configured\n"
                                     "log_mode= 1\n"
                                     "eventfile_ena= 1\n"
                                     "evtpath=/var/log/tqv/\n"
                                     "Sensor_location1_0=Cyl 1\n"
                                     "Sensor_location2_15=Gear\n"
                                     "TAB_position2= 3\n"
                                     "IPAdr=192.168.1.20\n"
                                     "IPPort=502\n"
                                     "IPsend= 1\n"
                                     "REGBase= 1000\n"
                                     "REGNumber= 123\n"
                                     "IPAutoC=1\n"
                                     "IpenaTRS=1\n"
                                     "Ippolar=1\n"
                                     "Ipsysstat=1\n"
                                     "Ipparameter=1\n"
                                     "Sendbase= 40001\n"
                                     "REGView=1\n"
                                     "IPRefresh=2\n");
        // clang-format on
        QCOMPARE(int(st.upd_periode), 500);
        QCOMPARE(int(st.max_tqvsys), 2);
        QCOMPARE(st.password, std::string("Secret"));
        QCOMPARE(st.autostart, kTrue);
        QCOMPARE(int(st.comport[0]), 3);
        QCOMPARE(int(st.comport[1]), 4);
        QCOMPARE(st.system(0).location, std::string("Engine1"));
        QCOMPARE(st.system(0).logpath, std::string("/var/log/tqv/"));
        QCOMPARE(st.system(0).text_almrel1, std::string("Slow down"));
        QCOMPARE(st.system(0).text_almrel2, std::string("Pre-Alarm"));
        QCOMPARE(st.system(1).text_almrel1, std::string("Shutdown"));
        QCOMPARE(st.system(1).text_almrel2, std::string("Warn"));
        QCOMPARE(st.baudrate[0], std::string("19200"));
        QCOMPARE(st.comsettings[0], std::string("19200,n,8,1"));
        QCOMPARE(st.baudrate[1], std::string("57600"));
        QCOMPARE(st.comsettings[1], std::string("57600,n,8,1"));
        QCOMPARE(int(st.log_mode), 1);
        QCOMPARE(int(st.eventfile_ena), 1);
        QCOMPARE(int(st.eventfile_ena_set), 1);
        QCOMPARE(st.evtpath, std::string("/var/log/tqv/"));
        QCOMPARE(st.sensor_location[0][0], std::string("Cyl 1"));
        QCOMPARE(st.sensor_location[1][15], std::string("Gear"));
        QCOMPARE(int(st.tab_position[1]), 3);
        QCOMPARE(st.ip_adr, std::string("192.168.1.20"));
        QCOMPARE(int(st.ip_port), 502);
        QCOMPARE(int(st.ip_send), 1);
        QCOMPARE(st.reg_base, 1000);
        QCOMPARE(int(st.reg_number), 123);
        QCOMPARE(int(st.ip_autoc), 1);
        QCOMPARE(int(st.ip_ena_trs), 1);
        QCOMPARE(int(st.ip_polar), 1);
        QCOMPARE(int(st.ip_sysstat), 1);
        QCOMPARE(int(st.ip_parameter), 1);
        QCOMPARE(st.sendbase, 40001);
        QCOMPARE(int(st.reg_view), 1);
        QCOMPARE(int(st.ip_refresh), 2);
        // Systems beyond max_tqvsys keep empty texts.
        QCOMPARE(st.system(2).location, std::string());
        QCOMPARE(st.system(2).text_almrel1, std::string());
        // The empty baud rate of system 2 was written back; the relay defaults were not.
        QVERIFY(lines().contains("baudrate2=57600"));
        QCOMPARE(ini().read("text_almrel1 2"), std::string());
    }

    void first_start_without_file()
    {
        // An empty file leaves every number at 0 and, with no systems configured, no relay text
        // defaults.
        const StationState st = load({});
        QCOMPARE(int(st.max_tqvsys), 0);
        QCOMPARE(int(st.upd_periode), 0);
        QCOMPARE(int(st.eventfile_ena), 0);
        QCOMPARE(st.system(0).text_almrel1, std::string());
    }

    // var_save keeps the comment, the unknown key and the log_mode line, then writes its keys in a
    // fixed order: numbers with a blank after '=' and texts without. eventfile_ena is written from
    // eventfile_ena_set (0 in the state, 1 in the file), and only the systems up to max_tqvsys are
    // written, so system 3 is left out.
    void save_writes_the_setup_subset_and_reads_back()
    {
        put("; kept\n[TQV-Zidavi6RUZ]\nunknown=1\nlog_mode= 1\n");
        StationState st;
        st.upd_periode = 1000;
        st.max_tqvsys = 2;
        st.eventfile_ena = 0;
        st.eventfile_ena_set = 1;
        st.evtpath = "/var/log/tqv/";
        st.autostart = kTrue;
        st.comport = {3, 4};
        st.baudrate = {"57600", "9600"};
        st.comsettings = {"unchanged", "unchanged"};
        st.system(0).location = "Engine1";
        st.system(0).logpath = "/data/";
        st.system(0).text_almrel1 = "Shutdown";
        st.system(0).text_almrel2 = "Pre-Alarm";
        st.system(1).location = "Engine2";
        st.system(2).location = "never saved";
        IniFile f = ini();
        var_save(st, f);

        const QList<QByteArray> expected = {"; kept",           "[TQV-Zidavi6RUZ]",        "unknown=1",
                                            "log_mode= 1",      "upd_periode= 1000",       "max_tqvsys= 2",
                                            "eventfile_ena= 1", "evtpath=/var/log/tqv/",   "autostart=1",
                                            "comport 1= 3",     "baudrate1=57600",         "location 1=Engine1",
                                            "logpath 1=/data/", "text_almrel1 1=Shutdown", "text_almrel2 1=Pre-Alarm",
                                            "comport 2= 4",     "baudrate2=9600",          "location 2=Engine2",
                                            "logpath 2=",       "text_almrel1 2=",         "text_almrel2 2="};
        QCOMPARE(lines(), expected);

        StationState back;
        // comsettings is not saved; load rebuilds it from the baud rate, so "unchanged" comes back
        // as "9600,n,8,1".
        config_load(f, back);
        QCOMPARE(back.upd_periode, st.upd_periode);
        QCOMPARE(back.max_tqvsys, st.max_tqvsys);
        QCOMPARE(back.eventfile_ena, Word(1));
        QCOMPARE(back.evtpath, st.evtpath);
        QCOMPARE(back.autostart, kTrue);
        QCOMPARE(back.comport, st.comport);
        QCOMPARE(back.baudrate[1], std::string("9600"));
        QCOMPARE(back.comsettings[1], std::string("9600,n,8,1"));
        QCOMPARE(back.system(0).logpath, std::string("/data/"));
        QCOMPARE(back.system(1).location, std::string("Engine2"));
        // The empty text_almrel1 saved for system 2 loads as the default, so an empty value counts
        // as missing.
        QCOMPARE(back.system(1).text_almrel1, std::string("Shutdown"));

        st.autostart = kFalse;
        // A second save rewrites the existing autostart line in place with 0.
        var_save(st, f);
        QVERIFY(lines().contains("autostart=0"));
    }
};

// Runs without any application object, since these tests only use files and plain state.
QTEST_APPLESS_MAIN(TestConfig)
#include "test_config.moc"
