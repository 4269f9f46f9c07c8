// Strip chart costs at full load: 96 channels, six hours at 250 ms
// (86,400 rows per chart).
//   BM_RepaintSixHours   one repaint of a 640 x 300 chart showing all 96
//                        channels over the full history (goal: under 10 ms)
//   BM_RepaintTwoMinutes the same chart showing the last two minutes
//   BM_TickRepaintTwoMinutes, BM_TickRepaintOneHour, BM_TickRepaintSixHours
//                        one chart tick of 96 samples and the repaint that
//                        follows it, following live on the full history: the
//                        repaint keeps the plotted lines and draws only the
//                        columns that changed (goal: under 0.5 ms); painted
//                        as on screen, through the widget's paint event
//   BM_TickPaintChartTwoMinutes  the same through paint_chart, as an export
//                        or printout paints, which lays out the value labels
//                        every time
//   BM_ChartTick         one chart tick: 96 samples in one update bracket
//   BM_CanvasToImage     the plotted lines of a 640 x 300 chart turned into
//                        the image that is drawn, once per repaint
//   BM_SixChartsMemory   resident memory of the whole process holding six
//                        full charts (goal: under 250 MB), and the bytes of
//                        one chart's history
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

#include "widgets/qt/column_canvas.h"
#include "widgets/qt/strip_chart.h"

namespace {

constexpr int kChannels = 96;
constexpr int kRows = 86400;
constexpr qint64 kPeriodMs = 250;
constexpr qint64 kStartMs = 1700000000000;

using tqv::bench::sample_value;

// A chart of 96 channels whose history was filled row by row, as the chart
// tick does it, with a fixed clock.
std::unique_ptr<tqv::StripChart> full_chart()
{
    auto chart = std::make_unique<tqv::StripChart>();
    auto now = std::make_shared<qint64>(kStartMs);
    chart->set_time_source([now] { return *now; });
    // The station's layout: six values per sensor, styles solid, dash, dot,
    // dash-dot, dash-dot-dot, solid; the first value two pixels wide.
    constexpr int kStyles[6] = {0, 1, 2, 3, 4, 0};
    for (int c = 0; c < kChannels; ++c) {
        chart->add_channel(QStringLiteral("Value %1").arg(c), QColor::fromHsv(c / 6 * 22, 255, 200), kStyles[c % 6],
                           c % 6 == 0 ? 2 : 1);
    }
    for (int r = 0; r < kRows; ++r) {
        const tqv::UpdateScope scope(*chart);
        for (int c = 0; c < kChannels; ++c)
            chart->add_sample(c, -1, sample_value(c, r));
        *now += kPeriodMs;
    }
    chart->set_x_label_format(QStringLiteral("d/m hh:nn:ss"));
    chart->resize(640, 300);
    return chart;
}

void repaint(benchmark::State& state, double span_days)
{
    auto chart = full_chart();
    chart->set_x_span_days(span_days);
    chart->set_incremental_repaint(false);  // every repaint plots all lines
    QImage image(640, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart->paint_chart(painter, QRectF(0, 0, 640, 300));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RepaintSixHours(benchmark::State& state)
{
    repaint(state, 0.25);
}
BENCHMARK(BM_RepaintSixHours)->Unit(benchmark::kMillisecond);

void BM_RepaintTwoMinutes(benchmark::State& state)
{
    repaint(state, 1.0 / 720.0);
}
BENCHMARK(BM_RepaintTwoMinutes)->Unit(benchmark::kMillisecond);

// Ticks at 250 ms as the station makes them, each followed by its repaint:
// the widget's own (`on_screen`), or paint_chart into an image.
void tick_repaint(benchmark::State& state, double span_days, bool on_screen = true)
{
    auto chart = full_chart();
    chart->set_x_span_days(span_days);
    auto now = std::make_shared<qint64>(kStartMs + kRows * kPeriodMs);
    chart->set_time_source([now] { return *now; });
    QImage image(640, 300, QImage::Format_ARGB32_Premultiplied);
    int row = kRows;
    const int before = chart->incremental_paints();
    for (auto _ : state) {
        {
            const tqv::UpdateScope scope(*chart);
            for (int c = 0; c < kChannels; ++c)
                chart->add_sample(c, -1, sample_value(c, row));
        }
        ++row;
        *now += kPeriodMs;
        if (on_screen) {
            chart->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        } else {
            QPainter painter(&image);
            chart->paint_chart(painter, QRectF(0, 0, 640, 300));
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["in_place_share"] = static_cast<double>(chart->incremental_paints() - before) /
                                       static_cast<double>(state.iterations());
}

void BM_TickRepaintTwoMinutes(benchmark::State& state)
{
    tick_repaint(state, 1.0 / 720.0);
}
BENCHMARK(BM_TickRepaintTwoMinutes)->Unit(benchmark::kMillisecond);

void BM_TickPaintChartTwoMinutes(benchmark::State& state)
{
    tick_repaint(state, 1.0 / 720.0, false);
}
BENCHMARK(BM_TickPaintChartTwoMinutes)->Unit(benchmark::kMillisecond);

void BM_TickRepaintOneHour(benchmark::State& state)
{
    tick_repaint(state, 1.0 / 24.0);
}
BENCHMARK(BM_TickRepaintOneHour)->Unit(benchmark::kMillisecond);

void BM_TickRepaintSixHours(benchmark::State& state)
{
    tick_repaint(state, 0.25);
}
BENCHMARK(BM_TickRepaintSixHours)->Unit(benchmark::kMillisecond);

void BM_ChartTick(benchmark::State& state)
{
    auto chart = full_chart();
    int row = 0;
    for (auto _ : state) {
        {
            const tqv::UpdateScope scope(*chart);
            for (int c = 0; c < kChannels; ++c)
                chart->add_sample(c, -1, sample_value(c, row));
        }
        ++row;
    }
}
BENCHMARK(BM_ChartTick)->Unit(benchmark::kMicrosecond);

void BM_CanvasToImage(benchmark::State& state)
{
    tqv::ColumnCanvas canvas;
    canvas.reset(QSize(640, 300));
    const QPoint line[] = {{0, 10}, {639, 290}};
    canvas.polyline(line, 2, tqv::RasterPen{});
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas.image().constBits());
}
BENCHMARK(BM_CanvasToImage)->Unit(benchmark::kMicrosecond);

void BM_SixChartsMemory(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::unique_ptr<tqv::StripChart>> charts;
        for (int i = 0; i < 6; ++i)
            charts.push_back(full_chart());
        state.counters["process_rss_MB"] = static_cast<double>(tqv::bench::status_kb("VmRSS:")) / 1024.0;
        state.counters["history_MB_per_chart"] = static_cast<double>(charts.front()->history_bytes()) / 1048576.0;
    }
}
BENCHMARK(BM_SixChartsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return tqv::bench::run_with_qt(argc, argv);
}
