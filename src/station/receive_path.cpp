/*
 * Carries bytes from a serial read through frame assembly, interpretation and logging for one
 * system. The system's ReceiveAssembly calls back once for each complete frame or overlong
 * discard. Each complete frame restarts the link timeout and goes to deliver_frame, and every
 * outcome is counted in the line counters. Only the first failure of a read is traced.
 */
#include "station/receive_path.h"

#include <exception>
#include <string>

#include "base/debug_trace.h"
#include "link/frame_codec.h"
#include "station/link_supervision.h"
#include "station/station.h"

namespace tqv {
namespace {

bool is_text_frame(std::string_view frame)
{
    const auto address = hex_value(frame, 2, 2);
    // Compares the low 12 bits of the address field; a field that isn't hex gives no value and is
    // not a text frame.
    return address && (*address & 0x0FFF) == kTextFrameAddress;
}

}  // namespace

InterpretResult deliver_frame(Station& station, std::string_view raw, int system_index)
{
    const std::string_view text = line_with_crlf(raw);
    station.view().show_frame(system_index, text);
    // Every line is shown, but only one starting with ':' is interpreted; others return an empty
    // result.
    if (text.empty() || text.front() != ':')
        return {};
    station.view().set_status_panel("");
    InterpretResult res = interpret_frame(station.state, text, system_index);
    if (!res.ok)
        return res;
    SystemRecord& r = station.state.system(system_index);
    if (r.log_state == 1) {
        // State 2 first: log_open writes "Log Started" through log_write,
        // which writes only for a logging system, and the first file must
        // read header, "Log Started", then this frame.
        r.log_state = 2;
        station.logs.log_open(system_index);
    }
    station.logs.log_write(system_index, line_without_crlf(text));
    return res;
}

void on_serial_data(Station& station, int system_index, std::string_view bytes)
{
    SystemRecord& r = station.state.system(system_index);
    const std::string sys = std::to_string(system_index + 1);
    std::string failure;
    auto remember = [&](const std::string& what) {
        if (failure.empty())
            failure = what;
    };

    // One reading of the clock per read: the counters stamp every frame of
    // it with the same time.
    const LineTime now = LineClock::now();
    LineCounters& counters = station.line_counters.at(static_cast<std::size_t>(system_index));
    counters.bytes_received(bytes.size(), now);
    ReceiveAssembly& assembly = station.assembly.at(static_cast<std::size_t>(system_index));
    // Stray bytes are counted as the change in the assembly's running total across this feed.
    const std::uint64_t stray_before = assembly.counters().stray;

    assembly.feed(
        bytes,
        [&](const std::string& frame) {
            counters.frame_assembled(now);
            try {
                // Restarted for every complete frame, whether accepted or not, since any complete
                // frame shows the line is alive.
                station.view().restart_link_timeout(system_index);
                const InterpretResult res = deliver_frame(station, frame, system_index);
                if (res.ok) {
                    counters.frame_accepted(now);
                } else {
                    counters.frame_refused(
                        is_text_frame(frame) ? FrameRefusal::text_frame : FrameRefusal::not_interpretable, now);
                    remember("system " + sys + ": " + res.error);
                }
            } catch (const std::exception& e) {
                // An exception from one frame is remembered, and the other frames of the read are
                // still handled.
                remember(e.what());
            }
        },
        [&](std::size_t len) {
            counters.frame_refused(FrameRefusal::too_long, now);
            debug_trace("mscomm: system " + sys + ": frame discarded after " + std::to_string(len) +
                        " characters without CR LF");
        });
    counters.stray_bytes(assembly.counters().stray - stray_before);

    try {
        // The first read after the not-connected state reports the reconnection once;
        // report_link_state then only trims the status box and moves the caret, because connected
        // is no longer kFalse.
        if (r.connected == kFalse) {
            r.connected = kTrue;
            station.status.append(station.status_line(" Evaluator " + sys + " connected"));
            station.logs.log_write(system_index, "Evaluator connected");
            station.events.event_write(";Evaluator " + sys + " connected");
            report_link_state(station, system_index);
        }
    } catch (const std::exception& e) {
        remember(e.what());
    }
    if (!failure.empty())
        debug_trace("mscomm: " + failure);
}

}  // namespace tqv
