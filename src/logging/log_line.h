// The line form shared by the measurement logs and the event log:
// "#", the date text, a blank, the time text, a blank, the text, CR LF.
#pragma once

#include <string>
#include <string_view>

#include "base/clock.h"

namespace tqv {

std::string log_line(const DateTime& t, std::string_view text);

// Writes all of `line` to the file descriptor with one write call where the
// system allows it (repeating only on a partial write), optionally syncing it
// to the disk. Returns false on failure; errno tells why.
bool write_line_to_fd(int fd, std::string_view line, bool sync);

}  // namespace tqv
