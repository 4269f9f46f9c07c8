// tqv-modbus-server: a Modbus TCP server on 127.0.0.1 with 65536 holding
// registers, for the station's tests and demonstrations. See --help.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <modbus.h>

#include "register_dump.h"
#include "reply_delivery.h"
#include "server_options.h"

namespace {

using namespace mbserver;
using Clock = std::chrono::steady_clock;

// Self-pipe for signals: on_signal writes one byte to end 1, and the select loop reads end 0, so
// the work for each signal is done in the loop and not in the handler.
int signal_pipe[2] = {-1, -1};

void on_signal(int sig)
{
    // SIGUSR1 becomes 'u', which asks for a dump. Every other signal routed here becomes 't',
    // which ends the loop. errno is saved because write may change it under the interrupted code.
    const char c = sig == SIGUSR1 ? 'u' : 't';
    const int saved = errno;
    [[maybe_unused]] const ssize_t w = ::write(signal_pipe[1], &c, 1);
    errno = saved;
}

// Flushing after each text lets a reader on a pipe see the listening line and each dump at once.
void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// State shared by the select loop. clients holds accepted sockets until receiving or delivery says
// to close them. requests counts requests received, for fault_after. running is cleared by quit, a
// signal or a closed stdin pipe.
struct Server {
    Options opts;
    modbus_t* ctx = nullptr;
    modbus_mapping_t* mapping = nullptr;
    int listen_fd = -1;
    std::vector<int> clients;
    long requests = 0;
    bool running = true;
    bool watch_stdin = true;
    bool stdin_is_pipe = false;
    std::string stdin_buffer;
    ReplyDelivery delivery;

    bool handle_client(int fd, RegisterDump& dump);
    void handle_command(const std::string& line, RegisterDump& dump);
    void read_stdin(RegisterDump& dump);
};

// Returns false when the connection is to be closed. The one libmodbus context serves every
// client, so its socket is switched to fd before each receive.
bool Server::handle_client(int fd, RegisterDump& dump)
{
    modbus_set_socket(ctx, fd);
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    const int rc = modbus_receive(ctx, query);
    if (rc < 0)
        return false;  // closed by the client, or not a Modbus request
    if (rc == 0)
        return true;
    ++requests;
    const int hl = modbus_get_header_length(ctx);
    const int fc = query[hl];
    // Start and count are big-endian 16-bit fields after the function code, read only when the
    // request is long enough, else 0. For example, bytes 0x00 0x92 0x00 0x31 give start 146 and
    // count 49.
    const int start = rc > hl + 2 ? (query[hl + 1] << 8) | query[hl + 2] : 0;
    const int count = rc > hl + 4 ? (query[hl + 3] << 8) | query[hl + 4] : 0;
    if (opts.log_requests) {
        char line[80];
        std::snprintf(line, sizeof line, "request fc=%d start=%d count=%d\n", fc, start, count);
        print(line);
    }
    // The fault applies only once more than fault_after requests have arrived in total, across all
    // clients. With fault_after 3, requests 1 to 3 are answered normally and the fourth
    // misbehaves.
    const Fault fault = requests > opts.fault_after ? opts.fault : Fault::None;
    // Silent sends nothing and keeps the connection open.
    if (fault == Fault::Silent)
        return true;
    const auto answer = delivery.build(ctx, query, rc, mapping, fault == Fault::Exception);
    // An exception reply carries a function code other than fc, so refused writes, and every write
    // in exception mode, are not marked as written.
    const bool accepted = answer.size() > static_cast<std::size_t>(hl) && answer[static_cast<std::size_t>(hl)] == fc;
    std::vector<std::uint8_t> reply;
    if (fault == Fault::ExceptionFirst)
        reply = delivery.build(ctx, query, rc, mapping, true);
    reply.insert(reply.end(), answer.begin(), answer.end());
    if (accepted && fc == MODBUS_FC_WRITE_MULTIPLE_REGISTERS)
        dump.mark_written(start, count);
    else if (accepted && fc == MODBUS_FC_WRITE_SINGLE_REGISTER)
        dump.mark_written(start, 1);
    return ReplyDelivery::deliver(fd, reply, fault);
}

void Server::handle_command(const std::string& line, RegisterDump& dump)
{
    if (line == "quit") {
        running = false;
    } else if (line == "dump") {
        print(dump.text(opts.dump));
    } else if (line.rfind("dump ", 0) == 0) {
        const auto ranges = parse_ranges(line.substr(5));
        if (ranges)
            print(dump.text(ranges));
        else
            std::fprintf(stderr, "tqv-modbus-server: bad register list in \"%s\"\n", line.c_str());
    } else if (!line.empty()) {
        std::fprintf(stderr, "tqv-modbus-server: unknown command \"%s\"\n", line.c_str());
    }
}

// Reads whatever is available, runs every complete line and keeps any partial line in stdin_buffer
// for the next read. A trailing CR is stripped, so CRLF input works.
void Server::read_stdin(RegisterDump& dump)
{
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    // End of input or an error stops watching stdin, so select does not report it ready forever.
    // The server ends only when stdin is a pipe; a terminal or file keeps it running.
    if (n <= 0) {
        watch_stdin = false;
        if (stdin_is_pipe)
            running = false;  // whoever started us is gone
        return;
    }
    stdin_buffer.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = stdin_buffer.find('\n')) != std::string::npos) {
        std::string line = stdin_buffer.substr(0, nl);
        stdin_buffer.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        handle_command(line, dump);
    }
    // A line longer than 65536 bytes without a newline is dropped.
    if (stdin_buffer.size() > 65536)
        stdin_buffer.clear();
}

}  // namespace

int main(int argc, char** argv)
{
    int exit_code = 0;
    // No options comes back both for --help (exit code 0) and for a bad argument (exit code 2).
    auto parsed = parse_options(argc, argv, exit_code);
    if (!parsed)
        return exit_code;

    Server s;
    s.opts = *parsed;
    // The pipe exists before any handler is installed, so on_signal never writes to -1.
    // delivery.ok reports whether its socket pair was created.
    if (::pipe(signal_pipe) != 0 || !s.delivery.ok()) {
        std::perror("tqv-modbus-server");
        return 1;
    }
    // With SIGPIPE ignored, writing to a client that has gone fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGUSR1, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);

    s.ctx = modbus_new_tcp("127.0.0.1", s.opts.port);
    // 65536 holding registers, all starting at 0, and no coils, discrete inputs or input
    // registers.
    s.mapping = modbus_mapping_new(0, 0, 65536, 0);
    if (!s.ctx || !s.mapping) {
        std::fprintf(stderr, "tqv-modbus-server: %s\n", modbus_strerror(errno));
        return 1;
    }
    // Bounds how long modbus_receive waits on one client, which matters because the loop serves
    // all clients on one thread.
    modbus_set_indication_timeout(s.ctx, 2, 0);
    s.listen_fd = modbus_tcp_listen(s.ctx, 8);
    if (s.listen_fd < 0) {
        std::fprintf(stderr, "tqv-modbus-server: cannot listen on 127.0.0.1 port %d: %s\n", s.opts.port,
                     modbus_strerror(errno));
        return 1;
    }
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(s.listen_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    print("listening 127.0.0.1 " + std::to_string(ntohs(addr.sin_port)) + "\n");

    struct stat st {};
    s.stdin_is_pipe = ::fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode);

    // The dump reads the mapping's registers directly, so every dump shows their current values.
    RegisterDump dump(s.mapping->tab_registers);
    auto next_dump_file = Clock::now();

    while (s.running) {
        fd_set fds;
        FD_ZERO(&fds);
        int top = std::max(s.listen_fd, signal_pipe[0]);
        FD_SET(s.listen_fd, &fds);
        FD_SET(signal_pipe[0], &fds);
        if (s.watch_stdin) {
            FD_SET(STDIN_FILENO, &fds);
            top = std::max(top, STDIN_FILENO);
        }
        for (int c : s.clients) {
            FD_SET(c, &fds);
            top = std::max(top, c);
        }
        timeval tv{};
        timeval* timeout = nullptr;
        // The timeout is used only with a dump file; otherwise select waits with no limit. The
        // wait is clamped to 0 when overdue, and 1500000 microseconds splits into 1 s and 500000
        // microseconds.
        if (!s.opts.dump_file.empty()) {
            const auto wait = std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(next_dump_file - Clock::now()).count());
            tv.tv_sec = static_cast<time_t>(wait / 1000000);
            tv.tv_usec = static_cast<suseconds_t>(wait % 1000000);
            timeout = &tv;
        }
        const int ready = ::select(top + 1, &fds, nullptr, nullptr, timeout);
        // EINTR means a signal interrupted select. ready is then negative, so the loop just goes
        // round again and reads the signal's byte on the next pass.
        if (ready < 0 && errno != EINTR) {
            std::perror("tqv-modbus-server: select");
            break;
        }
        if (ready > 0) {
            if (FD_ISSET(signal_pipe[0], &fds)) {
                char c = 0;
                // One byte is read per pass. Bytes from further signals stay in the pipe, so
                // select reports it ready again.
                if (::read(signal_pipe[0], &c, 1) == 1) {
                    if (c == 'u')
                        print(dump.text(s.opts.dump));
                    else
                        s.running = false;
                }
            }
            if (s.watch_stdin && FD_ISSET(STDIN_FILENO, &fds))
                s.read_stdin(dump);
            // The client list is rebuilt, leaving out the sockets that were closed.
            std::vector<int> still_open;
            for (int c : s.clients) {
                if (FD_ISSET(c, &fds) && !s.handle_client(c, dump))
                    ::close(c);
                else
                    still_open.push_back(c);
            }
            s.clients.swap(still_open);
            // A new client is accepted after the existing ones are served, and is first watched on
            // the next pass. TCP_NODELAY sends small replies and split parts at once.
            if (FD_ISSET(s.listen_fd, &fds)) {
                const int c = ::accept(s.listen_fd, nullptr, nullptr);
                if (c >= 0) {
                    const int one = 1;
                    ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    s.clients.push_back(c);
                }
            }
        }
        // The next due time is counted from this write, so a slow write delays the following one.
        if (!s.opts.dump_file.empty() && Clock::now() >= next_dump_file) {
            if (!dump.write_file(s.opts.dump_file, s.opts.dump))
                std::fprintf(stderr, "tqv-modbus-server: cannot write %s\n", s.opts.dump_file.c_str());
            next_dump_file = Clock::now() + std::chrono::milliseconds(s.opts.dump_interval_ms);
        }
    }

    // At exit, the dump is printed if asked for, and the dump file is written one last time, with
    // the result not checked.
    if (s.opts.dump_at_exit)
        print(dump.text(s.opts.dump));
    if (!s.opts.dump_file.empty())
        dump.write_file(s.opts.dump_file, s.opts.dump);
    for (int c : s.clients)
        ::close(c);
    ::close(s.listen_fd);
    modbus_mapping_free(s.mapping);
    modbus_free(s.ctx);
    return 0;
}
