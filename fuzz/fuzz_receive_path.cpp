// The whole receive path of six systems fed from one byte stream: a station
// on a configuration file in a scratch directory, every channel logging, the
// event log on. The input is a series of pieces, each a control byte, a
// length byte and that many bytes for one system's line:
//   control bits 0-2  system (taken modulo 6)
//   control bit  3    the system lost its evaluator before these bytes
//   control bit  4    the clock moves on one hour first (log files roll over)
//   control bit  5    the status evaluation runs after these bytes
// Every frame the view is shown must be one frame: ":" first, CR LF last, no
// other ":", CR or LF, and no longer than the assembly's cap.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/config.h"
#include "fuzz_support.h"
#include "station/receive_path.h"
#include "station/station.h"
#include "station/station_status_sink.h"
#include "station_ini.h"

using namespace tqv;
using tqv::fuzz::check;

namespace {

constexpr DateTime kStart{2024, 3, 12, 22, 59, 58};

class CheckingView final : public StationView {
public:
    void show_frame(int system_index, std::string_view text) override
    {
        check(system_index >= 0 && system_index < kSystems, "frame of a system 1..6");
        check(text.size() >= 3 && text.front() == ':' && text.substr(text.size() - 2) == "\r\n",
              "a frame starts with \":\" and ends with CR LF");
        const std::string_view body = text.substr(1, text.size() - 3);
        check(body.find_first_of(":\r\n") == std::string_view::npos, "a frame holds one \":\" and one CR LF");
        check(text.size() <= ReceiveAssembly::kMaxFrameChars + 2, "a frame is no longer than the cap");
    }
};

struct Setup {
    std::string root;
    std::string ini_path;
    StationState loaded;  // the state after start-up, copied into each run's station

    Setup() : root(tqv::fuzz::scratch_dir() + "/"), ini_path(station_ini::ini_path(tqv::fuzz::scratch_dir()))
    {
        tqv::fuzz::silence_debug_trace();
        station_ini::Settings settings;
        settings.dir = tqv::fuzz::scratch_dir();
        for (int n = 1; n <= kSystems; ++n)
            settings.systems.push_back({"Engine" + std::to_string(n), "", ""});
        check(station_ini::write_station_ini(settings), "the configuration file is written");
        ManualClock clock(kStart);
        Station station(ini_path, clock);
        config_load(station.ini, station.state);
        loaded = station.state;
    }
};

DateTime one_hour_later(DateTime t)
{
    if (++t.hour == 24) {
        t.hour = 0;
        t.day = t.day % 28 + 1;
    }
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Setup setup;
    tqv::fuzz::renew_dir(setup.root + "logs");
    tqv::fuzz::renew_dir(setup.root + "events");

    ManualClock clock(kStart);
    CheckingView view;
    {
        Station station(setup.ini_path, clock);
        station.state = setup.loaded;
        station.events.event_init();
        station.set_view(&view);
        station.state.logging_on = kTrue;
        for (int i = 0; i < kSystems; ++i) {
            station.state.system(i).connected = kTrue;
            station.state.channel_on.at(static_cast<std::size_t>(i)) = kTrue;
            station.state.system(i).log_state = 1;
        }

        std::uint64_t fed[kSystems] = {};
        tqv::fuzz::ByteStream in(data, size);
        while (!in.empty()) {
            const std::uint8_t control = in.byte();
            const int system_index = (control & 7) % kSystems;
            const std::string_view piece = in.take(in.byte());
            if (control & 0x08)
                station.state.system(system_index).connected = kFalse;
            if (control & 0x10)
                clock.set(one_hour_later(clock.now()));
            on_serial_data(station, system_index, piece);
            fed[system_index] += piece.size();
            if (control & 0x20)
                evaluate_status(station, system_index);
        }

        for (int i = 0; i < kSystems; ++i) {
            const ReceiveAssembly& a = station.assembly.at(static_cast<std::size_t>(i));
            check(a.counters().bytes == fed[i], "the assembly counts every byte fed");
            check(a.partial().size() <= ReceiveAssembly::kMaxFrameChars, "a partial frame stays under the cap");
            check(station.state.system(i).connected == kTrue, "any data marks the system connected");
        }
        station.logs.close_all();
    }
    return 0;
}
