// The station's start-up, measured on the real program: from the launch of
// the tqv-station process to the main window shown and to the first chart
// tick, with six systems configured, six live lines (the simulator on
// pseudo-terminals) and the charts refilled from hours of measurement logs.
// Goal: the first chart tick under 1 s plus the refill's own time.
//
// Each repetition starts a fresh station in a prepared working directory and
// reads the start-up lines of its debug trace (tqv-trace.log), which count
// from the process's start as the kernel knows it:
//   "main window shown, N ms after the process started"
//   "first chart tick done, N ms after the process started"
//   "chart histories of 6 system(s) read in R ms, N ms after the process started"
// The benchmark's time is the first tick; the counters give every figure.
// The logs are the simulator's frames at its line pace (57600 baud, 16
// sensors of 12 fields: about 104 frames a second per system), stamped into
// the hourly files the station names, ending just before the start.
//
//   build/bench/bench_station_startup
//   TQV_STARTUP_HOURS=6 build/bench/bench_station_startup      (hours of logs, 0..6, default 3)
//   xvfb-run -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/bench/bench_station_startup
//
// Without QT_QPA_PLATFORM the station runs offscreen on a 1920 x 1080 screen.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/product.h"
#include "bench_support.h"
#include "logging/log_file_periods.h"
#include "logging/log_line.h"

namespace {

using namespace tqv;
namespace fs = std::filesystem;

constexpr int kSystems = 6;
constexpr double kSecondsPerByte = 10.0 / 57600;  // a byte takes ten bit times

std::string location(int s)
{
    return "Start" + std::to_string(s + 1);
}

int history_hours()
{
    const char* h = std::getenv("TQV_STARTUP_HOURS");
    const int hours = h && *h ? std::atoi(h) : 3;
    return std::clamp(hours, 0, 6);
}

// A child process with its standard output and error appended to the file
// `out`, or its standard output into the pipe `out_fd` (when >= 0) and its
// standard error dropped.
pid_t spawn(const std::vector<std::string>& args, const std::string& dir, const std::string& out, int out_fd = -1,
            const std::vector<std::pair<std::string, std::string>>& env = {})
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (!dir.empty() && ::chdir(dir.c_str()) != 0)
        ::_exit(127);
    const int fd = out_fd >= 0 ? out_fd : ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0)
        ::dup2(fd, 1);
    const int err = out_fd >= 0 ? ::open("/dev/null", O_WRONLY) : fd;
    if (err >= 0)
        ::dup2(err, 2);
    for (const auto& [name, value] : env)
        ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Asks the child to end and waits; one that does not end in 20 s is killed.
void end_child(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

bool run_tool(const std::vector<std::string>& args, const std::string& out)
{
    const pid_t pid = spawn(args, {}, out);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DateTime local_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

// One system's history: the simulator's frames at its line pace, stamped as
// the station logs them, from `first` up to `end` (local seconds), in the
// hourly files with the header a new file gets.
void write_history(const std::string& logs, int s, std::int64_t first, std::int64_t end)
{
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return;
    // More frames than the span takes at the line pace (at least 40 bytes a frame).
    const std::int64_t frames = (end - first) * 57600 / 10 / 40;
    const pid_t sim = spawn({TQV_SIM_EXE, "--stdout", "--no-pace", "--quiet", "--sensors", "16", "--fields", "12",
                             "--seed", std::to_string(s + 1), "--count", std::to_string(frames)},
                            {}, {}, pipe_fds[1]);
    ::close(pipe_fds[1]);
    FILE* in = ::fdopen(pipe_fds[0], "r");
    const std::string loc = location(s);
    fs::create_directories(logs + loc);
    std::string path, buf;
    const auto flush = [&] {
        if (path.empty())
            return;
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(buf.data(), static_cast<std::streamsize>(buf.size()));
        buf.clear();
    };
    double elapsed = 0;
    char line[1024];
    while (in && std::fgets(line, sizeof line, in)) {
        const std::int64_t sec = first + static_cast<std::int64_t>(elapsed);
        if (sec >= end)
            break;
        std::string frame(line);
        while (!frame.empty() && (frame.back() == '\n' || frame.back() == '\r'))
            frame.pop_back();
        elapsed += static_cast<double>(frame.size() + 2) * kSecondsPerByte;
        const DateTime t = date_time_of(sec);
        const std::string file = log_file_path(logs + loc, loc, t, LogPeriod::hour);
        if (file != path) {
            flush();
            path = file;
            buf += log_line(t, std::string(":89 TQV Logger ") + kVersionText + " " + loc);
            buf += log_line(t, "Log Started");
        }
        buf += log_line(t, frame);
        if (buf.size() > (std::size_t{8} << 20))
            flush();
    }
    flush();
    if (in)
        std::fclose(in);
    end_child(sim);
}

// A working directory of six systems at 250 ms, logging started at start,
// with `hours` of logs behind the present.
struct Workdir {
    std::string dir;
    explicit Workdir(int hours)
    {
        const char* base = std::getenv("TQV_BENCH_DIR");
        std::string templ = (base && *base ? std::string(base) : fs::temp_directory_path().string()) +
                            "/tqv-startup-XXXXXX";
        if (!::mkdtemp(templ.data()))
            return;
        dir = templ;
        for (const char* sub : {"ports", "logs", "events"})
            fs::create_directories(dir + "/" + sub);
        std::vector<std::string> ini{TQV_STATION_INI_EXE, dir, "--systems", "6", "--period", "250", "--autostart"};
        for (int s = 0; s < kSystems; ++s) {
            ini.emplace_back("--location");
            ini.push_back(std::to_string(s + 1) + "=" + location(s));
        }
        if (!run_tool(ini, dir + "/tools.log")) {
            dir.clear();
            return;
        }
        const std::int64_t end = local_seconds(local_now()) - 5;
        for (int s = 0; s < kSystems && hours > 0; ++s)
            write_history(dir + "/logs/", s, end - hours * 3600, end);
        // On the disk before the first start, so that no write-back runs beside it.
        for (const std::string& f : log_files())
            if (const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
                ::fdatasync(fd);
                ::close(fd);
            }
    }
    ~Workdir()
    {
        if (!dir.empty()) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    }
    std::vector<std::string> log_files() const
    {
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir + "/logs", ec))
            if (e.is_regular_file())
                files.push_back(e.path().string());
        return files;
    }
    std::uintmax_t log_bytes() const
    {
        std::uintmax_t n = 0;
        for (const std::string& f : log_files())
            n += fs::file_size(f);
        return n;
    }
};

// The figures of one start, from the trace.
struct StartLines {
    std::optional<double> shown_ms, first_tick_ms, refill_end_ms, refill_ms;
    int systems_refilled = 0;
};

std::optional<double> after_start(const std::string& line)
{
    const std::string tail = " ms after the process started";
    const std::size_t at = line.rfind(tail);
    const std::size_t comma = line.rfind(", ", at);
    if (at == std::string::npos || comma == std::string::npos)
        return std::nullopt;
    return std::atof(line.c_str() + comma + 2);
}

StartLines read_trace(const std::string& path)
{
    StartLines r;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.find("main window shown, ") != std::string::npos)
            r.shown_ms = after_start(line);
        else if (line.find("first chart tick done, ") != std::string::npos)
            r.first_tick_ms = after_start(line);
        else if (const std::size_t at = line.find("chart histories of "); at != std::string::npos) {
            r.refill_end_ms = after_start(line);
            const std::size_t in_at = line.find(" read in ", at);
            if (in_at != std::string::npos)
                r.refill_ms = std::atof(line.c_str() + in_at + 9);
        } else if (line.find("chart history of system ") != std::string::npos &&
                   line.find(" read from ") != std::string::npos)
            ++r.systems_refilled;
    }
    return r;
}

double load_average()
{
    double one = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1)
            one = -1;
        std::fclose(f);
    }
    return one;
}

std::vector<std::pair<std::string, std::string>> station_environment(const std::string& dir)
{
    std::vector<std::pair<std::string, std::string>> env;
    if (const char* p = std::getenv("QT_QPA_PLATFORM"); !p || !*p)
        env.emplace_back("QT_QPA_PLATFORM", "offscreen:configfile=" TQV_OFFSCREEN_CONFIG);
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); !x || !*x) {
        fs::create_directories(dir + "/xdg");
        fs::permissions(dir + "/xdg", fs::perms::owner_all, fs::perm_options::replace);
        env.emplace_back("XDG_RUNTIME_DIR", dir + "/xdg");
    }
    env.emplace_back("QT_LOGGING_RULES", "qt.multimedia*=false");
    return env;
}

// One start: the simulator's six lines, then a fresh station, read until its
// trace holds the lines awaited, then both ended.
void one_start(benchmark::State& state, const Workdir& work, bool history, bool cold)
{
    const std::string trace = work.dir + "/tqv-trace.log";
    std::error_code ec;
    fs::remove(trace, ec);
    fs::remove(trace + ".1", ec);
    const pid_t sim = spawn({TQV_SIM_EXE, "--portdir", work.dir + "/ports", "--quiet", "--linger", "0", "--sensors",
                             "16", "--fields", "12", "--systems", "6"},
                            {}, work.dir + "/sim.log");
    for (int i = 0; i < 500 && !fs::exists(work.dir + "/ports/COM6"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (cold)
        for (const std::string& f : work.log_files())
            bench::drop_from_page_cache(f);
    const double load = load_average();

    const pid_t station = spawn({TQV_STATION_EXE}, work.dir, work.dir + "/station.log", -1,
                                station_environment(work.dir));
    StartLines r;
    bool ended = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        r = read_trace(trace);
        if (r.shown_ms && r.first_tick_ms && (!history || r.refill_ms))
            break;
        if (::waitpid(station, nullptr, WNOHANG) == station) {
            ended = true;
            break;
        }
    }
    if (!ended)
        end_child(station);
    end_child(sim);

    if (!r.shown_ms || !r.first_tick_ms || (history && !r.refill_ms)) {
        state.SkipWithError(ended ? "the station ended during start-up (see station.log in TQV_BENCH_DIR)"
                                  : "the station's trace lacks a start-up line within 120 s");
        return;
    }
    state.SetIterationTime(*r.first_tick_ms / 1000.0);
    state.counters["window_shown_ms"] = *r.shown_ms;
    state.counters["first_tick_ms"] = *r.first_tick_ms;
    if (history) {
        state.counters["refill_ms"] = *r.refill_ms;
        state.counters["refill_end_ms"] = *r.refill_end_ms;
        state.counters["first_tick_minus_refill_ms"] = *r.first_tick_ms - *r.refill_ms;
        state.counters["systems_refilled"] = r.systems_refilled;
    }
    state.counters["load_avg"] = load;
}

const Workdir& workdir(bool history)
{
    static const Workdir with_logs(history_hours());
    static const Workdir without_logs(0);
    return history ? with_logs : without_logs;
}

void run_start(benchmark::State& state, bool history, bool cold)
{
    if (history && history_hours() == 0) {
        state.SkipWithError("TQV_STARTUP_HOURS=0 leaves no logs to refill");
        return;
    }
    const Workdir& work = workdir(history);
    if (work.dir.empty()) {
        state.SkipWithError("the working directory could not be prepared");
        return;
    }
    for (auto _ : state)
        one_start(state, work, history, cold);
    if (history) {
        state.counters["log_hours"] = history_hours();
        state.counters["log_MB"] = static_cast<double>(work.log_bytes()) / 1e6;
    }
}

// Six live lines and six charts refilled, the logs in the page cache (a
// restart of the station).
void BM_StationStartup_History(benchmark::State& state)
{
    run_start(state, true, false);
}
BENCHMARK(BM_StationStartup_History)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the logs dropped from the page cache first (a start after
// the computer was switched on; the program and its libraries stay cached).
void BM_StationStartup_HistoryCold(benchmark::State& state)
{
    run_start(state, true, true);
}
BENCHMARK(BM_StationStartup_HistoryCold)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Six live lines and no logs: the start-up without a refill beside it.
void BM_StationStartup_NoHistory(benchmark::State& state)
{
    run_start(state, false, false);
}
BENCHMARK(BM_StationStartup_NoHistory)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
