// The developer trace: one line per call. By default lines go to standard
// error; the application or a test may route them elsewhere.
#pragma once

#include <functional>
#include <string_view>

namespace tqv {

void debug_trace(std::string_view line);

using DebugTraceSink = std::function<void(std::string_view)>;
// Replaces the destination of the trace; an empty sink restores the default.
// Returns the previous sink.
DebugTraceSink set_debug_trace_sink(DebugTraceSink sink);

}  // namespace tqv
