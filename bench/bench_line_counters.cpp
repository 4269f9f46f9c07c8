// What the line counters cost on the receive path: the logged-frame path
// (assembly, decoding, log line) without and with the counting the receive
// path does, in the same run, the same without the log's write, and the
// station's own receive event as shipped. Goal: no measurable difference
// between the runs without and with the counting.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/clock.h"
#include "base/debug_trace.h"
#include "base/station_state.h"
#include "link/frame_codec.h"
#include "link/frame_interpretation.h"
#include "link/line_counters.h"
#include "link/receive_assembly.h"
#include "station/receive_path.h"
#include "station/station.h"

namespace {

using namespace tqv;

// Sensor 6, twelve fields, check characters, CR LF: 55 characters.
// clang-format off
const std::string kSensorFrame = ":05" "0123" "0045" "03E8" "0019" "0007" "03E2" "0021" "0000" "0000" "00FA" "0005"
                                 "0012" "3C\r\n";
// clang-format on

// A station with one logging system whose log lies in a temporary directory.
struct LoggingStation {
    std::string dir;
    SystemClock clock;
    std::unique_ptr<Station> station;

    LoggingStation()
    {
        std::string t = (std::filesystem::temp_directory_path() / "tqv-bench-XXXXXX").string();
        dir = mkdtemp(t.data()) ? t : std::string();
        set_debug_trace_sink([](std::string_view) {});
        station = std::make_unique<Station>(dir + "/TQV-Zidavi6RUZ.ini", clock);
        station->ini.write("logpath 1", dir + "/");
        station->ini.write("location 1", "Engine1");
        StationState& st = station->state;
        st.max_tqvsys = 1;
        st.log_mode = 1;
        st.system(0).location = "Engine1";
        st.system(0).log_state = 2;
        st.system(0).connected = kTrue;
        station->logs.log_open(0);
    }
    ~LoggingStation()
    {
        station.reset();
        set_debug_trace_sink({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// One read of a sensor frame with the counting of station/receive_path: one
// clock reading per read, bytes, stray bytes and the frame's fate, which
// `accept` decides (true: accepted).
template <typename Accept>
void counted_read(ReceiveAssembly& assembly, LineCounters& counters, Accept&& accept)
{
    const LineTime now = LineClock::now();
    counters.bytes_received(kSensorFrame.size(), now);
    const std::uint64_t stray_before = assembly.counters().stray;
    assembly.feed(kSensorFrame, [&](const std::string& frame) {
        counters.frame_assembled(now);
        if (accept(frame))
            counters.frame_accepted(now);
        else
            counters.frame_refused(FrameRefusal::not_interpretable, now);
    });
    counters.stray_bytes(assembly.counters().stray - stray_before);
}

void BM_logged_frame_without_counters(benchmark::State& state)
{
    LoggingStation s;
    ReceiveAssembly assembly;
    std::int64_t logged = 0;
    for (auto _ : state)
        assembly.feed(kSensorFrame, [&](const std::string& frame) {
            if (interpret_frame(s.station->state, frame, 0).ok) {
                s.station->logs.log_write(0, line_without_crlf(frame));
                ++logged;
            }
        });
    if (logged != state.iterations())
        state.SkipWithError("frames were lost");
    state.SetItemsProcessed(state.iterations());
}

// The same path with the counting of station/receive_path.
void BM_logged_frame_with_counters(benchmark::State& state)
{
    LoggingStation s;
    ReceiveAssembly assembly;
    LineCounters counters;
    std::int64_t logged = 0;
    for (auto _ : state)
        counted_read(assembly, counters, [&](const std::string& frame) {
            if (!interpret_frame(s.station->state, frame, 0).ok)
                return false;
            s.station->logs.log_write(0, line_without_crlf(frame));
            ++logged;
            return true;
        });
    if (logged != state.iterations() || counters.accepted() != std::uint64_t(logged))
        state.SkipWithError("frames were lost or not counted");
    state.SetItemsProcessed(state.iterations());
}

// The station's receive event as it runs: counters, delivery, log line.
void BM_station_receive_event(benchmark::State& state)
{
    LoggingStation s;
    for (auto _ : state)
        on_serial_data(*s.station, 0, kSensorFrame);
    if (s.station->line_counters.at(0).accepted() != std::uint64_t(state.iterations()))
        state.SkipWithError("frames were lost");
    state.SetItemsProcessed(state.iterations());
}

// Assembly and decoding only, without the log's write: the part of the path
// that the disk's speed does not hide, without and with the counting.
void BM_decoded_frame_without_counters(benchmark::State& state)
{
    StationState st;
    ReceiveAssembly assembly;
    std::int64_t decoded = 0;
    for (auto _ : state)
        assembly.feed(kSensorFrame, [&](const std::string& frame) { decoded += interpret_frame(st, frame, 0).ok; });
    if (decoded != state.iterations())
        state.SkipWithError("frames were lost");
    state.SetItemsProcessed(state.iterations());
}

void BM_decoded_frame_with_counters(benchmark::State& state)
{
    StationState st;
    ReceiveAssembly assembly;
    LineCounters counters;
    for (auto _ : state)
        counted_read(assembly, counters, [&](const std::string& frame) { return interpret_frame(st, frame, 0).ok; });
    if (counters.accepted() != std::uint64_t(state.iterations()))
        state.SkipWithError("frames were lost");
    state.SetItemsProcessed(state.iterations());
}

// The counting alone, as one read of one accepted frame does it.
void BM_counting_of_one_frame(benchmark::State& state)
{
    LineCounters counters;
    for (auto _ : state) {
        const LineTime now = LineClock::now();
        counters.bytes_received(kSensorFrame.size(), now);
        counters.stray_bytes(0);
        counters.frame_assembled(now);
        counters.frame_accepted(now);
        benchmark::DoNotOptimize(counters);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_counting_of_one_frame);

// Repeated, so that a drift of the shared machine shows in the spread.
BENCHMARK(BM_decoded_frame_without_counters)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_decoded_frame_with_counters)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_logged_frame_without_counters)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_logged_frame_with_counters)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_station_receive_event)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
