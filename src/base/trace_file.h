// The debug trace's file: one stamped line per trace line, appended to a file
// of bounded size. When the next line would make the file larger than the
// bound, the file becomes "<path>.1" (replacing an older one) and a new file
// begins, so the trace never takes more than about twice the bound on disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace tqv {

class TraceFile {
public:
    static constexpr std::size_t kDefaultMaxBytes = 1024 * 1024;

    TraceFile(std::string path, const Clock& clock, std::size_t max_bytes = kDefaultMaxBytes);
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Appends "yyyy-mm-dd hh:mm:ss <line>" and a line feed. False when the
    // file cannot be opened or written; error() then says why.
    bool write(std::string_view line);

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    bool open();
    void rotate();

    std::string path_;
    const Clock& clock_;
    std::size_t max_bytes_;
    int fd_ = -1;
    std::size_t size_ = 0;
    std::string error_;
};

}  // namespace tqv
