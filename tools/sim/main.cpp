// tqv-sim: plays TQV evaluators on serial lines for the station to listen
// to. One thread: every evaluator has its next emission and the moment it is
// due; the earliest goes out, then the loop sleeps until the next one.
#include <csignal>
#include <cstdio>
#include <ctime>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "evaluator_setup.h"
#include "line_output.h"
#include "sim_options.h"

namespace {

using tqv::sim::Emission;
using tqv::sim::EmissionKind;

// The first stop signal ends the sending; the lines stay open until the
// station has read what is in flight. A second one ends the program at once.
volatile std::sig_atomic_t g_signals = 0;

bool stop_requested() {
    return g_signals >= 1;
}
bool abort_requested() {
    return g_signals >= 2;
}

// Lateness up to this is made up by sending the next frames back to back.
constexpr double kMaxLate = 0.2;

void on_signal(int) {
    g_signals = g_signals + 1;
}

void install_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a sleep ends at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a closed reader shows as a write error
}

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sleeps until the moment, in short slices so that a signal is noticed
// soon: any signal while sending, a second one while lingering.
void sleep_until(double when, bool (*interrupted)() = stop_requested) {
    while (!interrupted()) {
        const double left = when - now_seconds();
        if (left <= 0) return;
        const double slice = std::min(left, 0.05);
        timespec ts{};
        ts.tv_sec = static_cast<time_t>(slice);
        ts.tv_nsec = static_cast<long>((slice - static_cast<double>(ts.tv_sec)) * 1e9);
        nanosleep(&ts, nullptr);
    }
}

struct Counters {
    long long frames = 0;
    long long parameter = 0;
    long long sensor = 0;
    long long text = 0;
    long long broken = 0;
    long long stray_bytes = 0;
    long long dropped = 0;
};

struct Evaluator {
    tqv::sim::EvaluatorOptions options;
    std::unique_ptr<tqv::sim::LineOutput> line;
    std::unique_ptr<tqv::sim::EmissionSource> source;
    std::optional<Emission> pending;
    // Added to the evaluator's own clock to give real time: grows when the
    // program falls behind (a loaded machine), so it resumes at line pace
    // instead of rushing to catch up.
    double slip = 0;
    Counters count;
    bool done = false;
    std::string failure;
};

void tally(Counters& c, const Emission& e) {
    switch (e.kind) {
        case EmissionKind::parameter: ++c.parameter; break;
        case EmissionKind::sensor: ++c.sensor; break;
        case EmissionKind::text: ++c.text; break;
        case EmissionKind::broken: ++c.broken; break;
        case EmissionKind::stray: c.stray_bytes += static_cast<long long>(e.bytes.size()); break;
    }
    if (tqv::sim::is_frame(e.kind)) ++c.frames;
}

void print_summary(const std::vector<Evaluator>& evaluators) {
    for (const Evaluator& ev : evaluators) {
        if (!ev.line) continue;
        const Counters& c = ev.count;
        std::fprintf(stderr,
                     "tqv-sim: %s: %lld frames sent (%lld parameter, %lld sensor, %lld text, %lld broken), "
                     "%lld stray bytes, %lld emissions dropped%s%s\n",
                     ev.line->name().c_str(), c.frames, c.parameter, c.sensor, c.text, c.broken, c.stray_bytes,
                     c.dropped, ev.failure.empty() ? "" : "; stopped: ", ev.failure.c_str());
    }
}

std::string describe(const tqv::sim::EvaluatorOptions& e) {
    if (!e.replay.empty()) {
        char speed[32];
        std::snprintf(speed, sizeof speed, "%g", e.speed);
        return "replay " + e.replay + " at speed " + speed;
    }
    return "scenario " + e.scenario + ", seed " + std::to_string(e.seed) + ", " + std::to_string(e.sensors) +
           " sensors, " + std::to_string(e.fields) + " fields, " + std::to_string(e.baud) + " baud";
}

// --help, --list-scenarios and a command line that cannot be run answer
// without starting anything: the exit status, or nothing to go on.
std::optional<int> answer_without_running(const tqv::sim::ParsedOptions& parsed) {
    const tqv::sim::SimOptions& opt = parsed.options;
    if (opt.help) {
        std::fputs(tqv::sim::help_text().c_str(), stdout);
        return 0;
    }
    if (opt.list_scenarios) {
        std::fputs(tqv::sim::scenario_list_text().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tqv-sim: %s\n", parsed.error.c_str());
        return 2;
    }
    return std::nullopt;
}

// The log of every emission sent, when asked for; false when it cannot be written.
bool open_sent_log(const tqv::sim::SimOptions& opt, std::ofstream& sent_log) {
    if (opt.sent_log.empty()) return true;
    sent_log.open(opt.sent_log, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!sent_log) {
        std::fprintf(stderr, "tqv-sim: cannot write the sent log %s\n", opt.sent_log.c_str());
        return false;
    }
    return true;
}

// Every evaluator with its emission source, its line and its first emission.
// False (and no evaluator left, so no link stays behind) when one cannot start.
bool open_evaluators(const tqv::sim::SimOptions& opt, std::vector<Evaluator>& evaluators) {
    evaluators = std::vector<Evaluator>(opt.evaluators.size());
    for (std::size_t i = 0; i < evaluators.size(); ++i) {
        Evaluator& ev = evaluators[i];
        ev.options = opt.evaluators[i];
        std::string error;
        ev.source = tqv::sim::make_source(ev.options, opt.once, error);
        if (ev.source) {
            switch (ev.options.output) {
                case tqv::sim::OutputKind::pty:
                    ev.line = tqv::sim::LineOutput::open_pty(opt.portdir, ev.options.port, error);
                    break;
                case tqv::sim::OutputKind::device:
                    ev.line = tqv::sim::LineOutput::open_device(ev.options.device, ev.options.baud, error);
                    break;
                case tqv::sim::OutputKind::standard_output: ev.line = tqv::sim::LineOutput::open_stdout(); break;
            }
        }
        if (!ev.source || !ev.line) {
            std::fprintf(stderr, "tqv-sim: %s\n", error.c_str());
            evaluators.clear();  // removes the links made so far
            return false;
        }
        if (!opt.quiet)
            std::fprintf(stderr, "tqv-sim: %s: %s\n", ev.line->detail().c_str(), describe(ev.options).c_str());
        ev.pending = ev.source->next();
        ev.done = !ev.pending;
    }
    return true;
}

// The evaluator whose emission is due first, and when (0 without pacing);
// nullptr when every evaluator has finished.
Evaluator* next_due(std::vector<Evaluator>& evaluators, const tqv::sim::SimOptions& opt, double start, double& due) {
    Evaluator* next = nullptr;
    due = 0;
    for (Evaluator& ev : evaluators) {
        if (ev.done) continue;
        const double when = opt.pace ? start + ev.slip + ev.pending->at : 0;
        if (!next || when < due) {
            next = &ev;
            due = when;
        }
    }
    return next;
}

// Writes the evaluator's pending emission and takes its next one. False when
// its line failed (the evaluator is done).
bool send_pending(Evaluator& ev, const tqv::sim::SimOptions& opt, double due, std::ofstream& sent_log) {
    Emission& e = *ev.pending;
    std::size_t written = 0;
    // A pseudo-terminal that nobody reads fills up; its bytes are lost at
    // once, as on a real line, so one idle line never holds up the others.
    const int wait_ms = ev.options.output == tqv::sim::OutputKind::pty ? 0 : 200;
    const auto result = ev.line->write(e.bytes, wait_ms, written);
    if (result == tqv::sim::LineOutput::WriteResult::failed) {
        ev.failure = ev.line->last_error();
        ev.done = true;
        return false;
    }
    if (result == tqv::sim::LineOutput::WriteResult::dropped) {
        ++ev.count.dropped;
    } else {
        tally(ev.count, e);
        if (sent_log.is_open()) {
            sent_log << tqv::sim::sent_log_line(ev.line->name(), e) << '\n';
            sent_log.flush();
        }
    }
    if (const double late = now_seconds() - due; opt.pace && late > kMaxLate) ev.slip += late;
    if (opt.count > 0 && ev.count.frames >= opt.count) {
        ev.done = true;
        return true;
    }
    ev.pending = ev.source->next();
    if (!ev.pending) ev.done = true;
    return true;
}

// Sends the emissions of all evaluators in the order they are due, until
// every one has finished, the run's time is up or a stop is requested.
// False when a line failed.
bool run_emissions(std::vector<Evaluator>& evaluators, const tqv::sim::SimOptions& opt, double start, double end,
                   std::ofstream& sent_log) {
    bool failed = false;
    while (!stop_requested()) {
        double due = 0;
        Evaluator* next = next_due(evaluators, opt, start, due);
        if (!next) break;  // every evaluator has finished
        if (end > 0 && due >= end) {
            sleep_until(end);
            break;
        }
        sleep_until(due);
        if (stop_requested()) break;
        for (Evaluator& ev : evaluators) ev.line->discard_input();
        if (!send_pending(*next, opt, due, sent_log)) failed = true;
    }
    return failed;
}

// A run that ends by its frames or by a stop signal ends when the station
// has taken every byte (or after the linger time): closing a pseudo-terminal
// discards what its reader has not read yet, and a station busy for a moment
// must not lose the frames the sent log already counts. The kernel hands
// written bytes on to the reading side a moment later, so the lines count as
// read only once nothing has been waiting for a while.
void linger_until_read(std::vector<Evaluator>& evaluators, const tqv::sim::SimOptions& opt, double end) {
    if (abort_requested() || (end != 0 && now_seconds() >= end)) return;
    constexpr double kSettle = 0.25;
    const double linger_end = now_seconds() + opt.linger;
    double quiet_since = now_seconds();
    while (!abort_requested() && now_seconds() < linger_end) {
        bool unread = false;
        for (Evaluator& ev : evaluators) unread = unread || ev.line->unread_bytes() > 0;
        if (unread)
            quiet_since = now_seconds();
        else if (now_seconds() - quiet_since >= kSettle)
            break;
        sleep_until(std::min(linger_end, now_seconds() + 0.02), abort_requested);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const tqv::sim::ParsedOptions parsed = tqv::sim::parse_options(args);
    if (const std::optional<int> status = answer_without_running(parsed)) return *status;
    const tqv::sim::SimOptions& opt = parsed.options;
    install_signals();

    std::ofstream sent_log;
    if (!open_sent_log(opt, sent_log)) return 1;
    std::vector<Evaluator> evaluators;
    if (!open_evaluators(opt, evaluators)) return 1;

    const double start = now_seconds();
    const double end = opt.duration > 0 ? start + opt.duration : 0;
    const bool failed = run_emissions(evaluators, opt, start, end, sent_log);
    linger_until_read(evaluators, opt, end);

    print_summary(evaluators);
    std::fflush(stdout);
    evaluators.clear();  // closes the lines and removes the links
    return failed ? 1 : 0;
}
