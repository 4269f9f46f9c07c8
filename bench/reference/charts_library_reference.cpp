// The reference the strip chart is measured against: a general charting
// library drawing the same work as BM_TickRepaintTwoMinutes. One 640 x 300
// chart of 96 line series holding two minutes of samples at 250 ms (480
// points each); one tick appends a sample to every series, drops the oldest,
// moves the time axis, and renders the chart.
//   BM_ChartsLibraryTickRepaintTwoMinutes
// Built only when the library's development package is installed; it is
// never part of the station.
#include <benchmark/benchmark.h>

#include "../bench_support.h"

#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <cmath>
#include <vector>

namespace {

constexpr int kChannels = 96;
constexpr int kPoints = 480;
constexpr qint64 kPeriodMs = 250;

// The same values as the strip chart benchmark.
using tqv::bench::sample_value;

void BM_ChartsLibraryTickRepaintTwoMinutes(benchmark::State& state)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* x_axis = new QValueAxis;
    auto* y_axis = new QValueAxis;
    y_axis->setRange(0, 150);
    y_axis->setTickCount(11);
    chart->addAxis(x_axis, Qt::AlignBottom);
    chart->addAxis(y_axis, Qt::AlignLeft);
    std::vector<QLineSeries*> series;
    constexpr Qt::PenStyle kStyles[6] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                         Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
    for (int c = 0; c < kChannels; ++c) {
        auto* s = new QLineSeries;
        QList<QPointF> points;
        for (int r = 0; r < kPoints; ++r)
            points.append(QPointF(static_cast<double>(r * kPeriodMs), sample_value(c, r)));
        s->replace(points);
        chart->addSeries(s);
        s->attachAxis(x_axis);
        s->attachAxis(y_axis);
        s->setPen(QPen(QColor::fromHsv(c / 6 * 22, 255, 200), c % 6 == 0 ? 2 : 1, kStyles[c % 6]));
        series.push_back(s);
    }
    QChartView view(chart);
    view.resize(640, 300);
    view.show();
    QImage image(640, 300, QImage::Format_ARGB32_Premultiplied);
    int row = kPoints;
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c) {
            series[static_cast<std::size_t>(c)]->remove(0);
            series[static_cast<std::size_t>(c)]->append(static_cast<double>(row * kPeriodMs), sample_value(c, row));
        }
        x_axis->setRange(static_cast<double>((row - kPoints + 1) * kPeriodMs), static_cast<double>(row * kPeriodMs));
        ++row;
        QCoreApplication::processEvents();
        QPainter painter(&image);
        view.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartsLibraryTickRepaintTwoMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return tqv::bench::run_with_qt(argc, argv);
}
