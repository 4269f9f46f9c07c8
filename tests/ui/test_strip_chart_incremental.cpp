// A strip chart following live keeps its plotted lines and draws only what
// changed. The picture must be the one a full redraw makes at the same
// moment, pixel for pixel: two charts fed the same samples, one repainting
// in place and one always afresh, are compared after every tick.
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <vector>

#include "widgets/qt/strip_chart.h"

using tqv::StripChart;

namespace {

struct Pair {
    explicit Pair(std::size_t capacity) : in_place(nullptr, capacity), afresh(nullptr, capacity)
    {
        afresh.set_incremental_repaint(false);
        for (StripChart* c : {&in_place, &afresh}) {
            c->set_time_source([this] { return now; });
            c->resize(640, 300);
        }
    }
    void add_channel(const QString& title, const QColor& colour, int style, int width)
    {
        for (StripChart* c : {&in_place, &afresh})
            c->add_channel(title, colour, style, width);
    }
    template <class F>
    void both(F f)
    {
        f(in_place);
        f(afresh);
    }
    void tick(const std::vector<std::pair<int, double>>& samples)
    {
        for (StripChart* c : {&in_place, &afresh}) {
            const tqv::UpdateScope scope(*c);
            for (const auto& [channel, value] : samples)
                c->add_sample(channel, -1, value);
        }
    }

    qint64 now = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 137)).toMSecsSinceEpoch();
    StripChart in_place;
    StripChart afresh;
};

QImage render(const StripChart& chart)
{
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    chart.paint_chart(painter, QRectF(image.rect()));
    return image;
}

// Through the widget's own repaint, which keeps the backdrop between paints.
QImage render_on_screen(StripChart& chart)
{
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    chart.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The first differing pixel, for the failure message.
QString first_difference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
        }
    }
    return {};
}

}  // namespace

class TestStripChartIncremental : public QObject {
    Q_OBJECT
private slots:
    void same_as_full_redraw_data();
    void same_as_full_redraw();
    void falls_back_on_changes();
    void late_sample_joins_the_newest_row();
};

void TestStripChartIncremental::same_as_full_redraw_data()
{
    QTest::addColumn<double>("span_days");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("period_ms");  // between ticks; 0: irregular
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("prefill");  // ticks fed before the pictures are compared
    QTest::addColumn<int>("widest");   // line widths run from 1 to this
    QTest::newRow("two minutes, one channel") << 1.0 / 720 << 1 << 250 << 86400 << 700 << 0 << 3;
    QTest::newRow("two minutes, all styles") << 1.0 / 720 << 12 << 250 << 86400 << 700 << 0 << 3;
    QTest::newRow("two minutes, irregular, small ring") << 1.0 / 720 << 6 << 0 << 300 << 700 << 0 << 3;
    QTest::newRow("fifteen minutes, all styles") << 1.0 / 96 << 12 << 1000 << 86400 << 600 << 0 << 3;
    QTest::newRow("one hour, ring shorter than the span") << 1.0 / 24 << 6 << 5000 << 500 << 800 << 0 << 3;
    // The widest lines the chart takes: the redrawn columns reach further.
    QTest::newRow("two minutes, wide lines") << 1.0 / 720 << 12 << 250 << 86400 << 700 << 0 << 10;
    QTest::newRow("ten seconds, fast ticks") << 10.0 / 86400 << 6 << 37 << 86400 << 600 << 0 << 3;
    // Columns of many rows, read from block summaries, with the full ring
    // giving its oldest rows away inside the window.
    QTest::newRow("six hours, full ring with block summaries") << 0.25 << 6 << 250 << 83200 << 400 << 90000 << 3;
}

void TestStripChartIncremental::same_as_full_redraw()
{
    QFETCH(double, span_days);
    QFETCH(int, channels);
    QFETCH(int, period_ms);
    QFETCH(int, capacity);
    QFETCH(int, ticks);
    QFETCH(int, prefill);
    QFETCH(int, widest);
    Pair p(static_cast<std::size_t>(capacity));
    for (int c = 0; c < channels; ++c)
        p.add_channel(QStringLiteral("c%1").arg(c), QColor::fromHsv(c * 29 % 360, 255, 200), c % 5, 1 + c % widest);
    p.both([&](StripChart& c) {
        c.set_x_span_days(span_days);
        c.set_y_range(0, 150);
        if (channels > 6)
            c.set_channel_visible(3, false);
    });

    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7fff);
    };
    for (int t = -prefill; t < ticks; ++t) {
        std::vector<std::pair<int, double>> samples;
        const bool gap = (t / 40) % 5 == 3;  // a pause with no samples
        for (int c = 0; c < channels && !gap; ++c) {
            if (next() % 7 == 0)
                continue;  // a channel that missed this tick
            if (channels > 6 && c == channels - 1)
                continue;  // a channel shown that never has a sample
            double value = 75 + 60 * std::sin(t / (15.0 + c)) + next() % 9 - 4;
            if (next() % 97 == 0)
                value = (next() % 2) ? 400 : -300;  // far outside the range
            samples.emplace_back(c, value);
        }
        p.tick(samples);
        p.now += period_ms > 0 ? period_ms : 50 + next() % 900;
        if (t < 0)
            continue;
        const QImage a = render(p.in_place);
        const QImage b = render(p.afresh);
        if (a != b)
            QFAIL(qPrintable(QStringLiteral("tick %1: %2").arg(t).arg(first_difference(a, b))));
    }
    // Most repaints kept the lines.
    QVERIFY2(p.in_place.incremental_paints() > ticks / 2, qPrintable(QString::number(p.in_place.incremental_paints())));
    QCOMPARE(p.afresh.incremental_paints(), 0);
}

void TestStripChartIncremental::falls_back_on_changes()
{
    // Each change between ticks, then ticks again: still the same picture,
    // the kept one painted as on screen, the other afresh.
    Pair p(86400);
    for (int c = 0; c < 6; ++c)
        p.add_channel(QStringLiteral("c%1").arg(c), QColor::fromHsv(c * 50, 255, 200), c % 5, 1 + c % 2);
    const std::vector<std::function<void(StripChart&)>> changes = {
        [](StripChart& c) { c.resize(500, 260); },
        [](StripChart& c) { c.set_y_range(20, 120); },
        [](StripChart& c) { c.set_channel_visible(2, false); },
        [](StripChart& c) { c.set_x_span_days(1.0 / 1440); },
        [](StripChart& c) { c.pan_by_ms(-20000); },
        [](StripChart& c) { c.go_live(); },
        [](StripChart& c) { c.set_toolbar_visible(true); },
        [](StripChart& c) { c.set_y_ticks(6, 1); },
        [](StripChart& c) {
            QFont font = c.font();
            font.setPointSize(font.pointSize() + 3);
            c.setFont(font);
        },
    };
    int t = 0;
    auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i, ++t) {
            std::vector<std::pair<int, double>> samples;
            for (int c = 0; c < 6; ++c)
                samples.emplace_back(c, 75 + 50 * std::sin(t / (9.0 + c)));
            p.tick(samples);
            p.now += 250;
            const QImage a = render_on_screen(p.in_place);
            const QImage b = render(p.afresh);
            if (a != b)
                QFAIL(qPrintable(QStringLiteral("tick %1: %2").arg(t).arg(first_difference(a, b))));
        }
    };
    run(600);
    for (const auto& change : changes) {
        p.both(change);
        run(30);
    }
    // The clock steps back by more than a minute: the history restarts.
    p.now -= 3600000;
    run(60);
    QVERIFY(p.in_place.incremental_paints() > 600);
    // A backdrop for the first paint and for each change of size, scale or
    // font, kept in between.
    QVERIFY2(p.in_place.backdrop_images() >= 5 && p.in_place.backdrop_images() <= 8,
             qPrintable(QString::number(p.in_place.backdrop_images())));
}

void TestStripChartIncremental::late_sample_joins_the_newest_row()
{
    // A sample added outside an update in the millisecond of the newest row
    // goes into that row, after the row was drawn: the column that holds it
    // must be drawn again although its rows are the same.
    Pair p(86400);
    p.add_channel(QStringLiteral("a"), Qt::red, 0, 1);
    p.add_channel(QStringLiteral("b"), Qt::blue, 1, 2);
    for (int t = 0; t < 300; ++t) {
        p.tick({{0, 75 + 50 * std::sin(t / 7.0)}});
        for (int round = 0; round < 2; ++round) {
            const QImage a = render(p.in_place);
            const QImage b = render(p.afresh);
            if (a != b)
                QFAIL(
                    qPrintable(QStringLiteral("tick %1, round %2: %3").arg(t).arg(round).arg(first_difference(a, b))));
            if (round == 0)
                p.both([&](StripChart& c) { c.add_sample(1, -1, 75 + 60 * std::cos(t / 5.0)); });
        }
        p.now += 250;
    }
    QVERIFY(p.in_place.incremental_paints() > 300);
}

QTEST_MAIN(TestStripChartIncremental)
#include "test_strip_chart_incremental.moc"
