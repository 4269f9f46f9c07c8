// The station's fixed text forms: date and time in every log line, number texts
// with their leading blank, format masks of the value boxes, and the reading of
// numbers out of settings.
#include <QtTest>

#include <cmath>
#include <limits>

#include "base/text_format.h"

using namespace tqv;

// Each `*_data` slot fills rows that QtTest feeds, one row at a time, into the slot of the same
// name without the suffix.
class TestTextFormat : public QObject {
    Q_OBJECT

private slots:
    void date_and_time_are_fixed_width()
    {
        // Fields go year, month, day, hour, minute, second; the text puts month before day and
        // pads each one-digit field to two digits, so month 3 gives "03" and hour 4 gives "04".
        const DateTime t{2024, 3, 2, 4, 5, 6};
        QCOMPARE(date_text(t), std::string("03-02-2024"));
        QCOMPARE(time_text(t), std::string("04:05:06"));
        QCOMPARE(date_time_text(DateTime{1999, 12, 31, 23, 59, 59}), std::string("12-31-1999 23:59:59"));
    }

    void number_text_has_sign_place()
    {
        // A non-negative number gets a blank where a minus sign would stand, so 0 becomes " 0"
        // while -5 stays "-5".
        QCOMPARE(number_text(1000), std::string(" 1000"));
        QCOMPARE(number_text(0), std::string(" 0"));
        QCOMPARE(number_text(-5), std::string("-5"));
        QCOMPARE(number_text(-32768), std::string("-32768"));
    }

    void general_number_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // general_number drops the zero before the point (" .5", "-.5") and a whole value's ".0",
        // and keeps number_text's sign place.
        QTest::newRow("half") << 0.5 << " .5";
        QTest::newRow("negative whole") << -5.0 << "-5";
        QTest::newRow("negative fraction") << -0.5 << "-.5";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("tenths") << 409.5 << " 409.5";
        QTest::newRow("negative tenths") << -3276.8 << "-3276.8";
        // The double sum of 0.1 and 0.2 is slightly above 0.3; the expected " .3" shows that the
        // output is rounded to fewer digits than full precision.
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << " .3";
        QTest::newRow("whole") << 1000.0 << " 1000";
    }
    void general_number()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(tqv::general_number(value)), text);
    }

    void format_mask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal") << "###0.0" << 45.5 << "45.5";
        QTest::newRow("rounds up") << "###0" << 2.6 << "3";
        // Masks round half away from zero, so 2.5 gives "3" and -2.5 gives "-3", unlike
        // round_half_even further down.
        QTest::newRow("half away from zero") << "###0" << 2.5 << "3";
        QTest::newRow("negative half") << "###0" << -2.5 << "-3";
        // As a double, 45.55 is stored just under 45.55, yet the expected "45.6" requires rounding
        // that is not pulled down by that.
        QTest::newRow("stored just below half") << "###0.0" << 45.55 << "45.6";
        QTest::newRow("zero keeps its digit") << "###0.0" << 0.0 << "0.0";
        // -0.04 rounds to zero at one decimal, and the result shows no sign instead of "-0.0".
        QTest::newRow("tiny negative has no sign") << "##0.0" << -0.04 << "0.0";
        // The mask gives a minimum shape, not a width limit, so integer digits beyond the mask are
        // still printed.
        QTest::newRow("more digits than the mask") << "##0.0" << 12345.6 << "12345.6";
        // A '0' forces a digit and a '#' does not, while other characters are copied: 5 with "00:
        // " gives "05: ", and "#.0" prints 0.5 as ".5".
        QTest::newRow("leading zeros and literal tail") << "00: " << 5.0 << "05: ";
        QTest::newRow("two digits fill") << "00: " << 12.0 << "12: ";
        QTest::newRow("no forced digit") << "#.0" << 0.5 << ".5";
    }
    void format_mask()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(tqv::format_mask(value, mask.toStdString())), text);
    }

    void leading_number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // leading_number reads the longest number at the start after a blank, ignores what
        // follows, and gives 0 when no digits are found.
        QTest::newRow("blank before point") << " .5" << 0.5;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("written with blank") << " 1000" << 1000.0;
        QTest::newRow("trailing text") << "2.5 ms" << 2.5;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // An 'e' with no exponent digits ends the number, so "1e" reads 1; a comma is not a
        // decimal point, so "1,5" reads 1.
        QTest::newRow("exponent without digits") << "1e" << 1.0;
        QTest::newRow("comma ends the number") << "1,5" << 1.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void leading_number()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(tqv::leading_number(text.toStdString()), value);
    }

    void round_half_even_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qlonglong>("rounded");
        // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2, while NaN
        // gives 0.
        QTest::newRow("2.5") << 2.5 << 2LL;
        QTest::newRow("3.5") << 3.5 << 4LL;
        QTest::newRow("0.5") << 0.5 << 0LL;
        QTest::newRow("-2.5") << -2.5 << -2LL;
        QTest::newRow("-1.5") << -1.5 << -2LL;
        QTest::newRow("2.6") << 2.6 << 3LL;
        QTest::newRow("NaN") << std::nan("") << 0LL;
    }
    void round_half_even()
    {
        QFETCH(double, value);
        QFETCH(qlonglong, rounded);
        QCOMPARE(tqv::round_half_even(value), rounded);
    }

    void setting_number_clamps()
    {
        // The text is parsed and then clamped to the given bounds, so 70000 becomes 32767 and
        // "-1e300" becomes -32768.
        QCOMPARE(setting_number("70000", -32768, 32767), 32767LL);
        QCOMPARE(setting_number("-1e300", -32768, 32767), -32768LL);
        QCOMPARE(setting_number("1e400", 0, 255), 255LL);  // beyond double: still clamped
        // A fraction is rounded before the bound check, so "3.5" gives 4, which lies inside 0 to
        // 6.
        QCOMPARE(setting_number("3.5", 0, 6), 4LL);
        QCOMPARE(setting_number("9", 0, 6), 6LL);
    }

    void first_chars_cuts_bytes()
    {
        // At most n bytes are kept, cutting at byte 15 even when that keeps a trailing blank;
        // shorter text comes back whole.
        QCOMPARE(first_chars("Shutdown relay of engine one", 15), std::string("Shutdown relay "));
        QCOMPARE(first_chars("abc", 15), std::string("abc"));
    }
};

// This main builds no QApplication, since these checks need neither widgets nor an event loop.
QTEST_APPLESS_MAIN(TestTextFormat)
#include "test_text_format.moc"
