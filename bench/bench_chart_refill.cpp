// The charts refilled at start: six systems, each with six hours of
// measurement logs at full line speed (about 2.3 million frame lines and
// 140 MB per system), read back into chart rows by two worker threads, as
// the station does. Goal: under 3 s with the files in the page cache; the
// cold figure (files dropped from the page cache before each run) is
// reported as well. Laying one system's rows behind a chart's live rows (on
// the window's thread) and the memory the rows take are reported too.
//
// The logs are generated once into $TQV_BENCH_DIR (default: the temporary
// directory) and kept there for the next run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

using tqv::bench::drop_from_page_cache;
#include "display/chart_refill.h"
#include "display/display_values.h"
#include "display/qt/chart_refill_run.h"
#include "logging/log_file_periods.h"
#include "widgets/qt/strip_chart.h"

namespace {

using namespace tqv;

constexpr int kSystems = 6;
constexpr int kHours = 6;
constexpr int kFramesPerSecond = 106;  // 2.3 million frame lines in six hours
constexpr DateTime kFrom{2024, 3, 12, 8, 0, 0};

std::string bench_dir()
{
    const char* d = std::getenv("TQV_BENCH_DIR");
    return (d && *d ? std::string(d) : std::filesystem::temp_directory_path().string()) + "/tqv-refill-logs";
}

std::string log_path(int s)
{
    const std::string loc = "Unit" + std::to_string(s + 1);
    return log_file_path(bench_dir() + "/" + loc, loc, kFrom, LogPeriod::day);
}

std::string hex4(unsigned v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
    return b;
}

// Sensor frames of seven and nine fields for sixteen sensors in turn and a
// parameter frame every minute: about 58 bytes a line, as a full line sends.
void write_log(int s, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path + ".part", std::ios::binary);
    std::string buf;
    buf.reserve(std::size_t{8} << 20);
    const std::int64_t first = local_seconds(kFrom);
    unsigned seed = static_cast<unsigned>(s) * 7919u;
    const auto stamp = [](std::int64_t sec) {
        const DateTime t = date_time_of(sec);
        char b[32];
        std::snprintf(b, sizeof b, "#%02d-%02d-%04d %02d:%02d:%02d ", t.month, t.day, t.year, t.hour, t.minute,
                      t.second);
        return std::string(b);
    };
    buf += stamp(first) + ":89 TQV Logger Version 3.16_6DOZ  Unit" + std::to_string(s + 1) + "\r\n";
    buf += stamp(first) + "Log Started\r\n";
    int sensor = 0;
    for (std::int64_t sec = first; sec < first + kHours * 3600; ++sec) {
        const std::string st = stamp(sec);
        for (int n = 0; n < kFramesPerSecond; ++n) {
            buf += st;
            if (n == 0 && sec % 60 == 0) {
                // clang-format off
                buf += ":81" "05K01" "V3.16 2024-03" "................" "12345678" "10"
                       "0046" "0028" "005A" "0050" "0014" "0005" "0064" "0064" "0000" "0000" "0008"
                       "FFFF" "0032" "0028" "0001" "0000" "005F" "0055" "3C";
                // clang-format on
            } else {
                seed = seed * 1103515245u + 12345u;
                buf += ':';
                buf += hex4(static_cast<unsigned>(sensor)).substr(2);
                const int fields = sensor % 4 == 3 ? 9 : 7;
                for (int k = 0; k < fields; ++k)
                    buf += hex4(((seed >> (k * 3)) + static_cast<unsigned>(sec / 7)) & 0x03FF);
                buf += "3C";
                sensor = (sensor + 1) % 16;
            }
            buf += "\r\n";
        }
        if (buf.size() > (std::size_t{7} << 20)) {
            out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
            buf.clear();
        }
    }
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    out.close();
    std::filesystem::rename(path + ".part", path);
}

void ensure_logs()
{
    for (int s = 0; s < kSystems; ++s)
        if (!std::filesystem::exists(log_path(s)))
            write_log(s, log_path(s));
}

RefillGrid six_hour_grid()
{
    return RefillGrid{ChartRefillRun::epoch_of_local(local_seconds(kFrom) + kHours * 3600) * 1000, 250,
                      SampleHistory::kDefaultCapacity};
}

// Two workers take the systems in turn, as ChartRefillRun does, with its
// conversion of the local stamps.
std::int64_t refill_six(std::int64_t& rows, std::size_t& row_bytes)
{
    std::atomic<int> next{0};
    std::atomic<std::int64_t> lines{0}, laid{0};
    std::atomic<std::size_t> bytes{0};
    const RefillGrid grid = six_hour_grid();
    const auto work = [&] {
        for (int s; (s = next++) < kSystems;) {
            const RefillResult r = refill_chart_history({log_path(s)}, grid, &ChartRefillRun::epoch_of_local);
            lines += r.lines;
            laid += static_cast<std::int64_t>(r.rows.rows());
            bytes += r.rows.cells.capacity() * sizeof(std::int16_t) + r.rows.times.capacity() * sizeof(std::int64_t);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    rows = laid;
    row_bytes = bytes / kSystems;
    return lines;
}

void run_refill(benchmark::State& state, bool cold)
{
    ensure_logs();
    std::int64_t lines = 0, rows = 0;
    std::size_t row_bytes = 0;
    std::int64_t file_bytes = 0;
    for (int s = 0; s < kSystems; ++s)
        file_bytes += static_cast<std::int64_t>(std::filesystem::file_size(log_path(s)));
    if (!cold)
        refill_six(rows, row_bytes);  // into the page cache
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (int s = 0; s < kSystems; ++s)
                drop_from_page_cache(log_path(s));
            state.ResumeTiming();
        }
        lines = refill_six(rows, row_bytes);
    }
    state.counters["lines_per_system"] = static_cast<double>(lines) / kSystems;
    state.counters["MB_per_system"] = static_cast<double>(file_bytes) / kSystems / 1e6;
    state.counters["rows_per_system"] = static_cast<double>(rows) / kSystems;
    state.counters["row_MB_per_system"] = static_cast<double>(row_bytes) / 1e6;
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_RSS_MB"] = static_cast<double>(tqv::bench::status_kb("VmHWM:")) / 1024.0;
}

void BM_refill_six_systems_six_hours_warm(benchmark::State& state)
{
    run_refill(state, false);
}
BENCHMARK(BM_refill_six_systems_six_hours_warm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_refill_six_systems_six_hours_cold(benchmark::State& state)
{
    run_refill(state, true);
}
BENCHMARK(BM_refill_six_systems_six_hours_cold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The local time conversion the station uses for every new stamp second.
void BM_epoch_of_local(benchmark::State& state)
{
    std::int64_t s = local_seconds(kFrom);
    for (auto _ : state)
        benchmark::DoNotOptimize(ChartRefillRun::epoch_of_local(s++));
}
BENCHMARK(BM_epoch_of_local);

// The rows of one system laid behind a chart holding a few live rows: what
// the window's thread does per system.
void BM_merge_six_hours_behind_live_rows(benchmark::State& state)
{
    ensure_logs();
    const RefillResult r = refill_chart_history({log_path(0)}, six_hour_grid(), &ChartRefillRun::epoch_of_local);
    StripChart chart;
    for (int c = 0; c < kChartChannels; ++c)
        chart.add_channel(QStringLiteral("c"), Qt::black, 0, 1);
    for (auto _ : state) {
        state.PauseTiming();
        chart.clear_history();
        for (int k = 0; k < 20; ++k)
            for (int c = 0; c < kChartChannels; ++c)
                chart.add_sample(c, -1, c);
        state.ResumeTiming();
        chart.merge_older_rows(r.rows);
    }
    state.counters["rows"] = static_cast<double>(chart.row_count());
}
BENCHMARK(BM_merge_six_hours_behind_live_rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return tqv::bench::run_with_qt(argc, argv);
}
