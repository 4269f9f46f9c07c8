// The hot path of every evaluator frame: decoding it into the record and
// writing it to the system's measurement log. Goals: at least 2 million
// 12-field sensor frames decoded per second on one core, at least 100,000
// frames logged per second. The stop-gate password check runs at every typed
// character, so its time is reported too.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/clock.h"
#include "base/debug_trace.h"
#include "base/ini_file.h"
#include "base/password.h"
#include "base/station_state.h"
#include "link/frame_codec.h"
#include "link/frame_interpretation.h"
#include "link/receive_assembly.h"
#include "logging/measurement_log.h"

namespace {

using namespace tqv;

// Sensor 6, twelve fields, check characters, CR LF: 55 characters.
// clang-format off
const std::string kSensorFrame = ":05" "0123" "0045" "03E8" "0019" "0007" "03E2" "0021" "0000" "0000" "00FA" "0005"
                                 "0012" "3C\r\n";
// clang-format on

// A full parameter frame: 123 characters.
// clang-format off
const std::string kParameterFrame = ":81" "05K01" "V3.16 2024-03" "................" "12345678" "10"
                                    "0046" "0028" "005A" "0050" "0014" "0005" "0064" "0064" "0000" "0000" "0008"
                                    "FFFF" "0032" "0028" "0001" "0000" "005F" "0055" "3C\r\n";
// clang-format on

struct TempDir {
    std::string path;
    TempDir()
    {
        std::string t = (std::filesystem::temp_directory_path() / "tqv-bench-XXXXXX").string();
        path = mkdtemp(t.data()) ? t : std::string();
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One configured, logging system whose file lies in a temporary directory.
struct LoggingStation {
    TempDir dir;
    IniFile ini{dir.path + "/TQV-Zidavi6RUZ.ini"};
    StationState st;
    SystemClock clock;
    MeasurementLogs logs{st, ini, clock};

    LoggingStation()
    {
        // "createlog : Path exists" at every opening is expected here.
        set_debug_trace_sink([](std::string_view) {});
        ini.write("logpath 1", dir.path + "/");
        ini.write("location 1", "Engine1");
        st.max_tqvsys = 1;
        st.log_mode = 1;
        st.system(0).location = "Engine1";
        st.system(0).log_state = 2;
        logs.log_open(0);
    }
    ~LoggingStation() { set_debug_trace_sink({}); }
};

void BM_interpret_sensor_frame(benchmark::State& state)
{
    StationState st;
    for (auto _ : state) {
        InterpretResult r = interpret_frame(st, kSensorFrame, 0);
        benchmark::DoNotOptimize(r);
    }
    if (!interpret_frame(st, kSensorFrame, 0).ok || st.system(0).peak_accel[5] != 0x12)
        state.SkipWithError("sensor frame not decoded");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_interpret_sensor_frame);

void BM_interpret_parameter_frame(benchmark::State& state)
{
    StationState st;
    for (auto _ : state) {
        InterpretResult r = interpret_frame(st, kParameterFrame, 0);
        benchmark::DoNotOptimize(r);
    }
    if (!interpret_frame(st, kParameterFrame, 0).ok || st.system(0).talmplevel2 != 0x55)
        state.SkipWithError("parameter frame not decoded");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_interpret_parameter_frame);

// Format and write of one frame line into an open log (no roll-over).
void BM_log_write_frame(benchmark::State& state)
{
    LoggingStation s;
    if (!s.logs.is_open(0))
        state.SkipWithError("log file could not be opened");
    const std::string_view line = line_without_crlf(kSensorFrame);
    for (auto _ : state)
        s.logs.log_write(0, line);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(line.size() + 23));
}
BENCHMARK(BM_log_write_frame);

// The whole receive path of one frame: assembly, decoding, log line.
void BM_received_frame_to_log(benchmark::State& state)
{
    LoggingStation s;
    ReceiveAssembly assembly;
    std::int64_t logged = 0;
    for (auto _ : state)
        assembly.feed(kSensorFrame, [&](const std::string& frame) {
            if (interpret_frame(s.st, frame, 0).ok) {
                s.logs.log_write(0, line_without_crlf(frame));
                ++logged;
            }
        });
    if (logged != state.iterations())
        state.SkipWithError("frames were lost");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_received_frame_to_log);

// Opening (here: continuing) a system's log, as the first frame after a start
// and every roll-over do; it reads two settings from the configuration file.
void BM_log_open(benchmark::State& state)
{
    LoggingStation s;
    for (auto _ : state)
        s.logs.log_open(0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_log_open);

void BM_password_check(benchmark::State& state)
{
    const std::string stored = password_store_form("Engine room 7");
    for (auto _ : state) {
        bool ok = password_matches(stored, "Engine room 7");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_password_check)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
