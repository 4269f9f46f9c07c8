// The baud rate read from a system's settings text: standard rates only, read
// the way the configuration reads numbers.
#include <QtTest>

#include "link/line_settings.h"

using namespace tqv;

class TestLineSettings : public QObject {
    Q_OBJECT

private slots:
    // Rate 0 stands for no rate at all; an empty note means the field was read cleanly.
    void baud_rate_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("rate");  // 0: no rate, the port stays closed
        QTest::addColumn<QString>("note");
        // The note for a number outside the list appends this sentence, which names every accepted
        // rate.
        const QString standard = QStringLiteral(
            " is not one of the standard rates 50, 75, 110, 134, 150, 200, 300, 600, 1200, 1800, 2400, 4800, "
            "9600, 19200, 38400, 57600, 115200, 230400, 460800, 500000, 576000, 921600, 1000000, 1152000, "
            "1500000, 2000000, 2500000, 3000000, 3500000, 4000000");

        QTest::newRow("default") << "57600,n,8,1" << 57600 << QString();
        QTest::newRow("lowest") << "50,n,8,1" << 50 << QString();
        QTest::newRow("highest") << "4000000,n,8,1" << 4000000 << QString();
        // Blanks around the first field are dropped without a note.
        QTest::newRow("blanks around") << " 9600 ,n,8,1" << 9600 << QString();
        QTest::newRow("no comma") << "115200" << 115200 << QString();
        // Leading digits are taken and the rest of the field is ignored, with a note that gives
        // the field text and the rate read.
        QTest::newRow("trailing letters")
            << "57600abc,n,8,1" << 57600 << QStringLiteral("baud rate \"57600abc\" read as 57600");
        QTest::newRow("fraction") << "9600.4,n,8,1" << 9600 << QStringLiteral("baud rate \"9600.4\" read as 9600");
        QTest::newRow("leading zero") << "019200,n,8,1" << 19200
                                      << QStringLiteral("baud rate \"019200\" read as 19200");

        // A field without leading digits, whether empty or a bare sign, is not a number and gives
        // no rate.
        QTest::newRow("letters") << "fast,n,8,1" << 0 << QStringLiteral("baud rate \"fast\" is not a number");
        QTest::newRow("empty") << ",n,8,1" << 0 << QStringLiteral("baud rate \"\" is not a number");
        QTest::newRow("sign only") << "-,n,8,1" << 0 << QStringLiteral("baud rate \"-\" is not a number");
        QTest::newRow("not standard") << "12345,n,8,1" << 0 << QStringLiteral("baud rate \"12345\"") + standard;
        // Zero, negative values and values past the highest rate are read as numbers but refused
        // because they are not in the list.
        QTest::newRow("zero") << "0,n,8,1" << 0 << QStringLiteral("baud rate \"0\"") + standard;
        QTest::newRow("negative") << "-9600,n,8,1" << 0 << QStringLiteral("baud rate \"-9600\"") + standard;
        QTest::newRow("above the highest")
            << "4000001,n,8,1" << 0 << QStringLiteral("baud rate \"4000001\"") + standard;
        // "1e99" gets the not-standard note, not the not-a-number one, so it is read as a number
        // and then refused.
        QTest::newRow("huge") << "1e99,n,8,1" << 0 << QStringLiteral("baud rate \"1e99\"") + standard;
    }

    void baud_rate()
    {
        QFETCH(QString, settings);
        QFETCH(int, rate);
        QFETCH(QString, note);
        const BaudReading r = read_baud_rate(settings.toStdString());
        // Whether a rate exists and the note are checked separately, so a rate read with a note
        // must match both.
        QCOMPARE(r.rate.has_value(), rate != 0);
        if (r.rate)
            QCOMPARE(int(*r.rate), rate);
        QCOMPARE(QString::fromStdString(r.note), note);
    }
};

QTEST_APPLESS_MAIN(TestLineSettings)
#include "test_line_settings.moc"
