#include "logging/log_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/text_format.h"

namespace tqv {

std::string log_line(const DateTime& t, std::string_view text)
{
    std::string line;
    line.reserve(text.size() + 24);
    line += '#';
    line += date_text(t);
    line += ' ';
    line += time_text(t);
    line += ' ';
    line += text;
    line += "\r\n";
    return line;
}

bool write_line_to_fd(int fd, std::string_view line, bool sync)
{
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done > 0) {
                // Take back the part of the line that did get out (a disk
                // that filled up mid-line), so no torn line stays in the file.
                const int saved = errno;
                struct stat st {};
                if (::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(done)) [[maybe_unused]]
                    const int r = ::ftruncate(fd, st.st_size - static_cast<off_t>(done));
                errno = saved;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (sync && ::fdatasync(fd) != 0)
        return false;
    return true;
}

}  // namespace tqv
