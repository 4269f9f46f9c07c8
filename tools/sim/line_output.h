// Where one evaluator's bytes go: a pseudo-terminal pair whose station end
// is linked as <portdir>/COM<N>, an existing device or file, or standard
// output. POSIX only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tqv::sim {

class LineOutput {
public:
    // Each returns nullptr and sets `error` when the line cannot be opened.
    static std::unique_ptr<LineOutput> open_pty(const std::string& portdir, int port, std::string& error);
    static std::unique_ptr<LineOutput> open_device(const std::string& path, int baud, std::string& error);
    static std::unique_ptr<LineOutput> open_stdout();

    ~LineOutput();
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    enum class WriteResult { written, dropped, failed };
    // Writes all bytes, waiting up to `wait_ms` for room. Bytes that find no
    // room by then are dropped, as a real line loses what nobody takes.
    // `written` receives how many bytes went out.
    WriteResult write(std::string_view bytes, int wait_ms, std::size_t& written);

    // Reads and discards whatever the other end sent; the evaluator listens
    // to nothing.
    void discard_input();

    // Bytes written that the station has not read yet (pseudo-terminals
    // only; 0 elsewhere).
    int unread_bytes() const;

    const std::string& name() const { return name_; }      // COM<N>, the path, or stdout
    const std::string& detail() const { return detail_; }  // e.g. the pseudo-terminal's path
    const std::string& last_error() const { return last_error_; }

private:
    LineOutput() = default;

    int fd_ = -1;
    int slave_fd_ = -1;  // our own hold on the station end of a pseudo-terminal
    bool owns_fd_ = true;
    std::string name_;
    std::string detail_;
    std::string link_path_;  // symlink to remove at exit
    std::string link_target_;
    std::string last_error_;
};

}  // namespace tqv::sim
