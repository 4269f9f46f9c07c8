// Reading a whole measurement log fast: the file is read in large blocks
// (never held whole, so memory stays the same for a file of any size), cut
// into lines at LF, and each line's stamp is read with parse_stamped_line.
// Every well-formed stamped line goes to a callback with its stamp as
// seconds; a damaged line (no stamp, a date that does not exist, longer than
// kMaxLogLineLength, cut short at the end of the file) is counted and, when
// asked, described, and the scan goes on with the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "logging/stamped_line.h"

namespace tqv {

// Far above the longest line the station writes (a parameter frame with its
// stamp is about 140 characters); a longer line is damaged.
inline constexpr std::size_t kMaxLogLineLength = 4096;

// One well-formed line. The views point into the scanner's buffer and are
// valid only during the callback.
struct ScannedLine {
    std::int64_t seconds = 0;            // stamp_seconds of the stamp
    std::string_view text;               // what follows the stamp, without the line end
    std::int64_t offset = 0;             // where the line's "#" lies in the file
    std::int64_t number = 0;             // counted from 1 at the first line the scan reads
    const StampedLine* stamp = nullptr;  // date and time as written, and their fields
};

struct DamagedLine {
    std::int64_t offset = 0;
    std::int64_t number = 0;
    std::string reason;
};

struct LogScanOptions {
    // The scan reads the lines that begin in [begin, end) of the file. A
    // `begin` inside a line skips to the next line; the last line read may
    // reach past `end`. end < 0: up to the end of the file.
    std::int64_t begin = 0;
    std::int64_t end = -1;
    // Bytes read at once.
    std::size_t block_size = std::size_t{4} << 20;
    // Called after each block with the bytes of [begin, end) scanned so far
    // and their total; returning false ends the scan (`cancelled`).
    std::function<bool(std::int64_t done, std::int64_t total)> progress;
    // Called for every damaged line; counting needs no callback.
    std::function<void(const DamagedLine&)> on_damaged;
};

struct LogScanResult {
    bool opened = false;
    std::string error;         // why the file could not be opened or read
    std::int64_t lines = 0;    // every line read, damaged or not
    std::int64_t stamped = 0;  // handed to the callback
    std::int64_t damaged = 0;
    std::int64_t bytes = 0;  // bytes read from the file
    bool cancelled = false;
};

using ScannedLineSink = std::function<void(const ScannedLine&)>;

// Scans one file. Lines end at LF; a CR before it belongs to the line end,
// and a line with LF alone is read as well. A last line without its line end
// is damaged: the station writes every line with its CR LF in one call, so a
// line without it was cut short (a full disk, a copy taken mid-write).
LogScanResult scan_log_file(const std::string& path, const ScannedLineSink& on_line,
                            const LogScanOptions& options = {});

}  // namespace tqv
