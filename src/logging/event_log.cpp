/*
 * Appends stamped lines to the station's event file, opening and closing the file around each line
 * so no line waits in the process. event_init must run first to build the path from "evtpath";
 * event_write passes every text to on_line, writes only while eventfile_ena is 1, and calls
 * on_failure at most once per object.
 */
#include "logging/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/debug_trace.h"
#include "base/ini_keys.h"
#include "logging/log_line.h"

namespace tqv {

EventLog::EventLog(const StationState& st, const IniFile& ini, const Clock& clock) : st_(st), ini_(ini), clock_(clock)
{
}

void EventLog::event_init()
{
    if (st_.eventfile_ena == 1)
        event_path_ = ini_.read(key::kEvtpath) + kEventFileName;
}

void EventLog::event_write(std::string_view text, bool sync)
{
    if (on_line)
        on_line(text);
    if (st_.eventfile_ena != 1)
        return;
    const std::string line = log_line(clock_.now(), text);
    bool ok = false;
    // A path with an embedded NUL would be cut short by c_str(), so it is not opened and counts as
    // a failed write.
    const int fd = event_path_.find('\0') == std::string::npos
                       ? ::open(event_path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)
                       : -1;
    if (fd >= 0) {
        ok = write_line_to_fd(fd, line, sync);
        if (::close(fd) != 0)
            ok = false;
    }
    if (ok)
        return;
    debug_trace("event_write: line lost, cannot write " + event_path_ + ": " + std::strerror(errno));
    if (failure_shown_)
        return;
    // Set before the message is shown: events that arrive while the box is
    // open must not show it again.
    failure_shown_ = true;
    if (on_failure)
        on_failure(kEventFailureMessage);
}

}  // namespace tqv
