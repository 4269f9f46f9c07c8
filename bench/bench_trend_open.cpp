// Opening a day's measurement log of a line at full speed in the trend
// viewer: about 9 million frame lines (104 a second) in one file of some
// 570 MB, read back into the viewer's chart. The warm figure has the file
// in the page cache (the goal: under 3 s); the cold one drops the file's
// pages before each run (posix_fadvise), so it reads the disk.
//
// The file is generated once per run under TMPDIR (or /tmp) and removed at
// the end; TQV_TREND_BENCH_FILE names an existing file to use instead.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <string>

#include "bench_support.h"

using tqv::bench::drop_from_page_cache;
#include "display/qt/trend_viewer.h"
#include "widgets/qt/strip_chart.h"

namespace {

constexpr int kLinesPerSecond = 104;

std::string make_day_file()
{
    const QByteArray given = qgetenv("TQV_TREND_BENCH_FILE");
    if (!given.isEmpty())
        return given.toStdString();
    const std::string path = QDir::tempPath().toStdString() + "/20240305Va_Bench line.slg";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::string block;
    char line[160];
    for (int s = 0; s < 86400; ++s) {
        const int h = s / 3600, m = s / 60 % 60, sec = s % 60;
        for (int k = 0; k < kLinesPerSecond; ++k) {
            const int sensor = k % 16;
            const int wave = (s / 30 + sensor * 7) % 200;
            // A sensor frame of nine fields: values, status, error words.
            const int n = std::snprintf(line, sizeof line,
                                        "#03-05-2024 %02d:%02d:%02d :%02X%04X%04X%04X%04X%04X%04X%04X%04X%04X3C\r\n", h,
                                        m, sec, sensor, 100 + wave, wave, 500, 20 + wave / 4, 30 + wave, 900, 0, 0, 0);
            block.append(line, static_cast<std::size_t>(n));
        }
        if (s % 3600 == 0 && s > 0) {
            const int n = std::snprintf(line, sizeof line, "#03-05-2024 %02d:00:00 Sensor 3 Oilmist Prealarm ON !\r\n",
                                        h);
            block.append(line, static_cast<std::size_t>(n));
        }
        if (block.size() > (1u << 20)) {
            std::fwrite(block.data(), 1, block.size(), f);
            block.clear();
        }
    }
    std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
    return path;
}

const std::string& day_file()
{
    static const std::string path = make_day_file();
    return path;
}

void open_day(benchmark::State& state, bool cold)
{
    const std::string& path = day_file();
    if (path.empty()) {
        state.SkipWithError("cannot write the day file");
        return;
    }
    const QString file = QString::fromStdString(path);
    {
        tqv::TrendViewer warm_up;  // the cache warm, and the picture of a first open
        warm_up.load_now({file});
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            drop_from_page_cache(path);
            state.ResumeTiming();
        }
        tqv::TrendViewer viewer;
        if (!viewer.load_now({file}))
            state.SkipWithError("the day file could not be read");
        rows = viewer.chart()->row_count();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["file_MB"] = static_cast<double>(QFile(file).size()) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(QFile(file).size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_RSS_MB"] = static_cast<double>(tqv::bench::status_kb("VmHWM:")) / 1024.0;
}

void BM_OpenDayLog_Warm(benchmark::State& state)
{
    open_day(state, false);
}
void BM_OpenDayLog_Cold(benchmark::State& state)
{
    open_day(state, true);
}
BENCHMARK(BM_OpenDayLog_Warm)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenDayLog_Cold)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const int code = tqv::bench::run_with_qt(argc, argv);
    if (qEnvironmentVariableIsEmpty("TQV_TREND_BENCH_FILE") && !day_file().empty())
        std::remove(day_file().c_str());
    return code;
}
