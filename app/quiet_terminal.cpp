/*
 * Routes the debug trace into a file and, when asked, to standard error, and makes Qt's own
 * messages lines of that trace. route_trace sets the flag that the Qt handler reads, then installs
 * the trace sink and the handler. Critical and fatal Qt messages skip the extra standard-error
 * write when the trace already goes there, so they are not printed twice.
 */
#include "app/quiet_terminal.h"

#include <QtGlobal>
#include <cstdio>
#include <memory>
#include <string>

#include "base/debug_trace.h"
#include "base/trace_file.h"

namespace tqv {

namespace {

bool trace_to_stderr = false;

void write_stderr(std::string_view prefix, std::string_view line)
{
    std::string out(prefix);
    out.append(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
}

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::string line = "Qt";
    if (context.category && std::string_view(context.category) != "default")
        line += std::string(" ") + context.category;
    line += ": " + message.toStdString();
    debug_trace(line);
    // Critical and fatal messages still reach the terminal: they come before
    // an abort or a missing window and explain it.
    if (!trace_to_stderr && (type == QtCriticalMsg || type == QtFatalMsg))
        write_stderr("tqv-station: ", line);
}

}  // namespace

// Any non-empty value other than exactly "0" turns it on.
bool debug_from_environment()
{
    const QByteArray value = qgetenv("TQV_DEBUG");
    return !value.isEmpty() && value != "0";
}

void route_trace(const QString& dir, bool to_stderr, const Clock& clock)
{
    trace_to_stderr = to_stderr;
    auto file = std::make_shared<TraceFile>((dir + QLatin1Char('/') + QLatin1String(kTraceFileName)).toStdString(),
                                            clock);
    // Shared by the sink's copies, so a failing file is reported once, not on every line.
    auto reported = std::make_shared<bool>(false);
    set_debug_trace_sink([file, reported, to_stderr](std::string_view line) {
        if (!file->write(line) && !*reported) {
            *reported = true;
            write_stderr("tqv-station: the debug trace is not written: ", file->error());
        }
        if (to_stderr)
            write_stderr("tqv: ", line);
    });
    qInstallMessageHandler(on_qt_message);
}

}  // namespace tqv
