/*
 * One process-wide sink lives in a function-local static; debug_trace hands each line to it when
 * set, otherwise writes it to standard error prefixed with "tqv: ".
 */
#include "base/debug_trace.h"

#include <cstdio>
#include <string>
#include <utility>

namespace tqv {
namespace {
DebugTraceSink& current_sink()
{
    static DebugTraceSink sink;
    return sink;
}
}  // namespace

void debug_trace(std::string_view line)
{
    if (auto& sink = current_sink()) {
        sink(line);
        return;
    }
    // The whole line is built first so it goes out in a single fwrite.
    std::string out = "tqv: ";
    out.append(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
}

DebugTraceSink set_debug_trace_sink(DebugTraceSink sink)
{
    return std::exchange(current_sink(), std::move(sink));
}

}  // namespace tqv
