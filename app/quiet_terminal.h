// A quiet terminal: the debug trace goes to a rotating file next to the
// configuration file, and to standard error only when asked for (--debug or
// TQV_DEBUG=1). Qt's own messages (window system, audio) join the trace; only
// critical ones also reach standard error without being asked for.
#pragma once

#include <QString>

namespace tqv {

class Clock;

inline constexpr const char* kTraceFileName = "tqv-trace.log";

// True when the environment asks for the trace on standard error.
bool debug_from_environment();

// Routes the debug trace and Qt's messages for the rest of the run: into
// dir/tqv-trace.log, and to standard error too when to_stderr is set. The
// clock must outlive the run.
void route_trace(const QString& dir, bool to_stderr, const Clock& clock);

}  // namespace tqv
