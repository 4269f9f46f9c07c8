// How long this process has run: milliseconds since the kernel started it,
// before the program's libraries were loaded and main() ran, so that the
// start-up lines of the debug trace count the whole launch. Read from
// /proc/self/stat (the start is known to the kernel's clock tick, 10 ms).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tqv {

// The start time field of a /proc/<pid>/stat line, in clock ticks since the
// boot; none when the line is not one. The program name in the line may hold
// blanks and parentheses.
std::optional<std::uint64_t> process_start_ticks(std::string_view stat_line);

// Milliseconds since this process started; none when /proc cannot tell.
std::optional<std::int64_t> ms_since_process_start();

// "<what>, 734 ms after the process started" (just `what` when unknown): a
// start-up line of the debug trace.
std::string after_process_start(std::string_view what);

}  // namespace tqv
