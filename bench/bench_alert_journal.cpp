// The alert list's speed goals:
//   BM_ReadJournalMonth       reading a month of alert journal, 200,000 lines
//                             (goal: under one second; the window reads it on
//                             a worker thread)
//   BM_FilterJournalMonth     filtering those records by system and time
//                             range with the count per kind (a filter change)
//   BM_ObserveSixSystemsQuiet the alert model's share of a chart tick: six
//                             systems, no condition active
//   BM_ObserveSixSystemsBusy  the same with 20 alerts active per system
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "logging/log_file_periods.h"
#include "logging/log_line.h"
#include "monitor/alert_history.h"
#include "monitor/alert_journal.h"

namespace {

using namespace tqv;

// 200,000 lines at 12 s apart span 2,400,000 s, about 27.8 days, so the last line falls on day 28
// of the month.
constexpr int kMonthLines = 200000;

// A journal of `lines` transitions spread over 30 days, written once.
const std::string& month_journal()
{
    // Written on the first call only, through static initialisation, to a fixed name in the
    // temporary directory. Any file from an earlier run is truncated.
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "tqv_bench_alert_journal.txt").string();
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        const AlertTransitionKind kinds[] = {AlertTransitionKind::Raised, AlertTransitionKind::Acknowledged,
                                             AlertTransitionKind::Rectified, AlertTransitionKind::Cleared};
        const AlertState states[] = {AlertState::ActiveUnacknowledged, AlertState::ActiveAcknowledged,
                                     AlertState::RectifiedUnacknowledged, AlertState::Normal};
        for (int i = 0; i < kMonthLines; ++i) {
            const int second_of_month = i * 12;
            Alert a;
            a.id = static_cast<AlertId>(i / 4 + 1);
            a.system_index = (i / 4) % kSystems;
            // The sensor changes every 24 lines and is 1-based.
            a.sensor = (i / 24) % kSensors + 1;
            a.code = 13;
            a.state = states[i % 4];
            a.text = ";TQV " + std::to_string(a.system_index + 1) + " Sensor " + std::to_string(a.sensor) +
                     " Oilmist Mainalarm ON !";
            const DateTime t{2026,
                             11,
                             1 + second_of_month / 86400,
                             second_of_month / 3600 % 24,
                             second_of_month / 60 % 60,
                             second_of_month % 60};
            // The lines go through the journal's own text and line framing, so the read benchmark
            // parses the real format.
            out << log_line(t, alert_journal_text({kinds[i % 4], t, a}));
        }
        return p;
    }();
    return path;
}

void BM_ReadJournalMonth(benchmark::State& state)
{
    const std::string& path = month_journal();
    std::size_t records = 0;
    for (auto _ : state) {
        // The callback always returns true, so every iteration parses and keeps the whole file.
        const AlertJournalContents c = read_alert_journal(path, [](std::uint64_t, std::uint64_t) { return true; });
        records = c.records.size();
        benchmark::DoNotOptimize(c.records.data());
    }
    // Taken from the last iteration; every iteration reads the same file.
    state.counters["records"] = static_cast<double>(records);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_ReadJournalMonth)->Unit(benchmark::kMillisecond);

void BM_FilterJournalMonth(benchmark::State& state)
{
    // The file is read once outside the timed loop, so only filter_alert_history is measured.
    const AlertJournalContents c = read_alert_journal(month_journal());
    AlertHistoryFilter f;
    f.system_index = 2;
    f.from = local_seconds(DateTime{2026, 11, 5, 0, 0, 0});
    f.to = local_seconds(DateTime{2026, 11, 25, 0, 0, 0});
    for (auto _ : state) {
        const AlertHistoryView v = filter_alert_history(c.records, f);
        benchmark::DoNotOptimize(v.rows.data());
    }
}
BENCHMARK(BM_FilterJournalMonth)->Unit(benchmark::kMillisecond);

void observe_six(benchmark::State& state, bool busy)
{
    StationState st;
    // Ten main-alarm events and ten fault events per system make up the 20 active alerts that the
    // busy case needs.
    if (busy)
        for (SystemRecord& r : st.systems)
            for (int i = 0; i < 10; ++i) {
                r.ev_oil_main[static_cast<std::size_t>(i)] = kTrue;
                r.ev_fault[1][static_cast<std::size_t>(i)] = kTrue;
            }
    AlertModel m;
    const DateTime now{2026, 12, 13, 12, 0, 0};
    // Every pass observes all systems with the same fixed time and unchanged state, so after the
    // first pass the model sees no new transitions.
    for (auto _ : state)
        for (int s = 0; s < kSystems; ++s)
            m.observe(st.system(s), s, now);
    // The count left active after the last pass, reported next to the timing.
    state.counters["alerts"] = static_cast<double>(m.active().size());
}

void BM_ObserveSixSystemsQuiet(benchmark::State& state)
{
    observe_six(state, false);
}
BENCHMARK(BM_ObserveSixSystemsQuiet)->Unit(benchmark::kMicrosecond);

void BM_ObserveSixSystemsBusy(benchmark::State& state)
{
    observe_six(state, true);
}
BENCHMARK(BM_ObserveSixSystemsBusy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
