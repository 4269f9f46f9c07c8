// The pieces of the log reader on their own: cutting a byte stream into lines
// however it arrives, the cap on line length, CSV quoting, and where a file's
// location comes from. (The stamp of a line is read by the station's own
// reader, tested in tests/domain/test_stamped_line.cpp.)
#include <QtTest>

#include <string>
#include <vector>

#include "csv_writer.h"
#include "log_line_reader.h"
#include "log_row.h"

using namespace tqv::slg;

namespace {

QString q(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Every line the splitter emits as "number:flags:bytes", flags t (too long)
// and u (unterminated).
QStringList split_in_pieces(const QByteArray& bytes, qsizetype piece, std::size_t cap)
{
    QStringList out;
    LineSplitter splitter(cap);
    const auto collect = [&out](const RawLine& l) {
        out << QStringLiteral("%1:%2%3:%4")
                   .arg(l.number)
                   .arg(l.too_long ? "t" : "")
                   .arg(l.terminated ? "" : "u")
                   .arg(q(l.bytes));
    };
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        splitter.feed(
            std::string_view(bytes.constData() + at, static_cast<std::size_t>(std::min(piece, bytes.size() - at))),
            collect);
    splitter.finish(collect);
    return out;
}

}  // namespace

class TestSlgLines : public QObject {
    Q_OBJECT

private slots:
    // The same lines whatever pieces the bytes arrive in, including a CR and
    // its LF in different pieces and a line exactly at the cap.
    void lines_independent_of_pieces()
    {
        const std::size_t cap = 8;
        const QByteArray bytes = "12345678\r\n"   // exactly the cap
                                 "\r\n"           // empty line
                                 "lf only\n"      // LF alone ends a line too
                                 "123456789\r\n"  // one over the cap
                                 "a\rb\r\n"       // a lone CR stays in the line
                                 + QByteArray(100000, 'x') +
                                 "\r\n"
                                 "after\r\n"
                                 "cut at the end\r";
        const QStringList expected{"1::12345678", "2::",          "3::lf only", "4:t:12345678",
                                   "5::a\rb",     "6:t:xxxxxxxx", "7::after",   "8:tu:cut at t"};
        for (const qsizetype piece :
             {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(9), qsizetype(10), qsizetype(4096), bytes.size()})
            QCOMPARE(split_in_pieces(bytes, piece, cap), expected);
    }

    void unterminated_rest_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("nothing") << QByteArray() << QStringList{};
        QTest::newRow("ends with CR LF") << QByteArray("a\r\n") << QStringList{"1::a"};
        QTest::newRow("ends inside a line") << QByteArray("a\r\nb") << QStringList{"1::a", "2:u:b"};
        QTest::newRow("ends between CR and LF") << QByteArray("a\r\nb\r") << QStringList{"1::a", "2:u:b\r"};
    }
    void unterminated_rest()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(split_in_pieces(bytes, 1, kMaxLineLength), lines);
    }

    void csv_quoting_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("plain") << QByteArray("Log Started") << QByteArray("Log Started");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("comma") << QByteArray(":80a,b") << QByteArray("\":80a,b\"");
        QTest::newRow("quote") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("CR") << QByteArray("a\rb") << QByteArray("\"a\rb\"");
        QTest::newRow("LF") << QByteArray("a\nb") << QByteArray("\"a\nb\"");
        QTest::newRow("8-bit kept") << QByteArray("Maschinenraum \xe4") << QByteArray("Maschinenraum \xe4");
    }
    void csv_quoting()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, field);
        const std::string got = csv_field(std::string_view(value.constData(), static_cast<std::size_t>(value.size())));
        QCOMPARE(QByteArray::fromStdString(got), field);
    }

    void location_data()
    {
        QTest::addColumn<QString>("source");  // "file:" a file name or "header:" a header text
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("found");
        // clang-format off
        QTest::newRow("hourly file") << "file:/logs/Engine1/2024031214Va_Engine1.slg" << "Engine1" << true;
        QTest::newRow("daily file") << "file:20240312Va_Engine room 2.slg" << "Engine room 2" << true;
        QTest::newRow("Va_ in the location") << "file:20240312Va_Va_x.slg" << "Va_x" << true;
        QTest::newRow("other name") << "file:engine.slg" << "" << false;
        QTest::newRow("seven digits") << "file:2024031Va_E.slg" << "" << false;
        QTest::newRow("other extension") << "file:20240312Va_E.txt" << "" << false;
        QTest::newRow("header") << "header::89 TQV Logger Version 3.16_6DOZ  Engine1" << "Engine1" << true;
        QTest::newRow("header, blanks in location")
            << "header::89 TQV Logger Version 3.16_6DOZ  Engine  room" << "Engine  room" << true;
        QTest::newRow("header, empty location") << "header::89 TQV Logger Version 3.16_6DOZ  " << "" << true;
        QTest::newRow("header without the gap") << "header::89 TQV Logger Version" << "" << false;
        QTest::newRow("not a header") << "header::8905K01" << "" << false;
        // clang-format on
    }
    void location()
    {
        QFETCH(QString, source);
        QFETCH(QString, location);
        QFETCH(bool, found);
        const std::string text = source.section(':', 1).toStdString();
        if (source.startsWith("file:")) {
            QCOMPARE(q(location_from_file_name(text)), location);
        } else {
            const auto got = header_location(text);
            QCOMPARE(got.has_value(), found);
            if (got)
                QCOMPARE(q(*got), location);
        }
    }
};

QTEST_GUILESS_MAIN(TestSlgLines)
#include "test_slg_lines.moc"
