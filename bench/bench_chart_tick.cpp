// The live display at full load, on the real main window with six
// configured systems whose channels all run:
//   BM_ChartTickSixSystems       one tick of Timer_chart_upd: 576 samples, 96
//                                gauges and value boxes, 576 LEDs, 12 plots and
//                                six status evaluations; every value changes
//                                every tick (goal: under 2 ms of CPU)
//   BM_ChartTickSteadyValues     the same tick when the evaluators repeat
//                                their values
//   BM_ChartTickAndRepaint       the tick plus the repaint of what it changed
//                                on the visible pages (charts included)
//   BM_DisplayMemorySixHours     resident memory of the whole process once the
//                                six charts hold six hours at 250 ms
//                                (goal: under 250 MB)
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/qt/operator_questions.h"
#include "display/qt/chart_cycle.h"
#include "display/qt/chart_page.h"
#include "display/qt/system_tab.h"
#include "station/station.h"
#include "widgets/qt/strip_chart.h"

namespace {

using namespace tqv;

constexpr qint64 kPeriodMs = 250;
constexpr int kSixHoursOfRows = 6 * 3600 * 1000 / kPeriodMs;

// The main window started up on six configured systems, every sensor
// present, a temperature-difference group of eight, all channels running.
struct FullStation {
    QTemporaryDir dir;
    ManualClock clock{DateTime{2024, 3, 7, 14, 5, 9}};
    ScriptedQuestions questions;
    std::unique_ptr<Station> station;
    std::unique_ptr<mainfrm> window;

    FullStation()
    {
        set_operator_questions(&questions);
        station = std::make_unique<Station>((dir.path() + "/station.ini").toStdString(), clock);
        station->ini.write("max_tqvsys", "6");
        station->ini.write("eventfile_ena", "0");
        station->ini.write("portdir", dir.path().toStdString() + "/ports");
        for (int n = 1; n <= 6; ++n)
            station->ini.write("location " + std::to_string(n), "Engine " + std::to_string(n));
        window = std::make_unique<mainfrm>(*station);
        window->resize(1920, 1050);
        window->show();
        window->startup();
        StationState& st = station->state;
        for (int s = 0; s < kSystems; ++s) {
            SystemRecord& r = st.system(s);
            r.eva_nrsens = 16;
            r.td_ssens = 1;
            r.td_nsens = 8;
            r.td_alarmlevel = 40;
            r.para_loaded = kTrue;
            st.channel_on.at(static_cast<std::size_t>(s)) = kTrue;
        }
        set_values(0);
        // Greying runs once; the ticks measured are the steady ones.
        window->chart_cycle().Timer_chart_upd_Timer();
        QCoreApplication::processEvents();
    }

    ~FullStation()
    {
        window.reset();
        set_operator_questions(nullptr);
    }

    // New values in every field a tick shows; the status words stay quiet.
    void set_values(int tick)
    {
        for (int s = 0; s < kSystems; ++s) {
            SystemRecord& r = station->state.system(s);
            for (int i = 0; i < kSensors; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const int wave = static_cast<int>(40 * std::sin((tick + 7 * i + 13 * s) / 9.0));
                r.opa[k] = static_cast<Word>(300 + wave);
                r.omc_rel[k] = static_cast<Word>(50 + wave / 2);
                r.ref[k] = static_cast<Word>(900 + wave);
                r.temp[k] = static_cast<Word>(45 + wave / 10);
                r.oilmist[k] = static_cast<Word>(20 + wave / 4);
                r.trans[k] = static_cast<Word>(990 - wave);
                r.cot_temp[k] = 450 + wave;
                r.tdiff[k] = static_cast<Word>(wave / 4);
                r.sens_status[k] = 0x0001;
            }
        }
    }

    void tick() { window->chart_cycle().Timer_chart_upd_Timer(); }
};

// Ticks with new values every time (set outside the timing); with
// `repaint`, the window also paints what the tick changed.
void tick_with_new_values(benchmark::State& state, bool repaint)
{
    FullStation station;
    int tick = 1;
    for (auto _ : state) {
        state.PauseTiming();
        station.set_values(tick++);
        state.ResumeTiming();
        station.tick();
        if (repaint)
            QCoreApplication::processEvents();
    }
}

void BM_ChartTickSixSystems(benchmark::State& state)
{
    tick_with_new_values(state, false);
    state.counters["samples_per_tick"] = 576;
}
BENCHMARK(BM_ChartTickSixSystems)->Unit(benchmark::kMicrosecond);

void BM_ChartTickSteadyValues(benchmark::State& state)
{
    FullStation station;
    for (auto _ : state)
        station.tick();
}
BENCHMARK(BM_ChartTickSteadyValues)->Unit(benchmark::kMicrosecond);

void BM_ChartTickAndRepaint(benchmark::State& state)
{
    tick_with_new_values(state, true);
}
BENCHMARK(BM_ChartTickAndRepaint)->Unit(benchmark::kMillisecond);

void BM_DisplayMemorySixHours(benchmark::State& state)
{
    for (auto _ : state) {
        FullStation station;
        // Six hours of ticks at 250 ms, stamped with a simulated clock so the
        // charts hold the full window (the tick itself is measured above).
        // The simulated clock starts after the samples of the set-up tick.
        auto now = std::make_shared<qint64>(QDateTime::currentMSecsSinceEpoch() + 1000);
        for (int s = 0; s < kSystems; ++s)
            station.window->tab(s)->chart_page()->chart()->set_time_source([now] { return *now; });
        for (int row = 0; row < kSixHoursOfRows; ++row) {
            if (row % 97 == 0)
                station.set_values(row);
            for (int s = 0; s < kSystems; ++s)
                station.window->tab(s)->chart_page()->add_samples(station.station->state.system(s), false);
            *now += kPeriodMs;
        }
        station.window->option_scale_x(3)->click();
        QCoreApplication::processEvents();
        state.counters["rows_per_chart"] = static_cast<double>(
            station.window->tab(0)->chart_page()->chart()->row_count());
        state.counters["process_rss_MB"] = static_cast<double>(tqv::bench::status_kb("VmRSS:")) / 1024.0;
        state.counters["process_peak_MB"] = static_cast<double>(tqv::bench::status_kb("VmHWM:")) / 1024.0;
    }
}
BENCHMARK(BM_DisplayMemorySixHours)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return tqv::bench::run_with_qt(argc, argv);
}
