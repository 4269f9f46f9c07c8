// The store-and-forward spool: every message is on disk before it is handed
// to the network, and stays there until the broker has acknowledged it, across
// broker outages and restarts of the station (a SIGKILL included: each
// message is written with one write call, and a torn or damaged tail is cut
// off when the spool is opened again).
//
// Two queues of append-only segment files: records (and status messages),
// which may be dropped when the spool is full, and events (and parameter
// sets), which go only after every record is gone. The spool also keeps each
// topic's "seq" counter, so numbering continues after a restart without a gap:
// the messages on disk carry their numbers, and the counter file is written
// before any segment is deleted.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tqv {

enum class SpoolClass : std::uint8_t { Record = 0, Event = 1 };

struct SpoolMessage {
    std::uint64_t id = 0;  // ascending over the whole spool: the order of sending
    SpoolClass cls = SpoolClass::Record;
    long long seq = 0;
    bool retain = false;
    std::string topic;
    std::string payload;
};

class Spool {
public:
    Spool(std::string directory, std::uint64_t limit_bytes);
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    // Creates the directory and takes over what an earlier run left. False
    // with the reason when the directory cannot be used.
    bool open(std::string& error);
    bool is_open() const { return open_; }

    // Appends a message carrying its topic's next seq (payload_of builds the
    // payload for that number). When the spool is full the oldest records
    // make room, events only once no record is left; a record finds no room
    // among events and is dropped itself. False when nothing was stored
    // (dropped or not writable); the seq is then not used.
    bool append(SpoolClass cls, const std::string& topic, bool retain,
                const std::function<std::string(long long seq)>& payload_of);

    // The oldest message not handed out yet; nullopt when all are out.
    std::optional<SpoolMessage> take_next();
    // The broker has the message: it leaves the spool.
    void acknowledge(std::uint64_t id);
    // The connection is gone: what was handed out and not acknowledged is
    // handed out again, in the same order.
    void rewind();

    const std::string& directory() const { return dir_; }
    std::uint64_t limit() const { return limit_; }
    std::uint64_t segment_limit() const { return segment_limit_; }
    // Bytes and messages not yet acknowledged.
    std::uint64_t bytes() const;
    std::uint64_t pending() const;
    std::uint64_t in_flight() const;
    std::uint64_t dropped_records() const { return dropped_[0]; }
    std::uint64_t dropped_events() const { return dropped_[1]; }
    long long next_seq(const std::string& topic) const;

    struct Position {
        std::uint64_t segment = 0;
        std::uint64_t offset = 0;
    };
    struct Segment {
        std::uint64_t number = 0;
        std::uint64_t size = 0;
        std::uint64_t messages = 0;
        std::uint64_t delivered = 0;
    };
    struct InFlight {
        std::uint64_t id = 0;
        Position end;
        bool acked = false;
    };
    struct Queue {
        char letter = 'r';
        std::deque<Segment> segments;
        Position acked;  // first byte the broker has not acknowledged
        Position sent;   // first byte not handed out
        std::deque<InFlight> in_flight;
        std::uint64_t next_number = 1;
        int append_fd = -1;
        int read_fd = -1;
        std::uint64_t read_segment = 0;
        int unsaved_acks = 0;
    };

private:
    bool recover(Queue& q, std::string& error);
    void drop_oldest(Queue& q);
    bool make_room(SpoolClass cls, std::uint64_t need);
    std::optional<std::pair<SpoolMessage, Position>> peek(Queue& q);
    void advance_acked(Queue& q);
    void save_acked(const Queue& q) const;
    void save_seq() const;
    std::string segment_path(const Queue& q, std::uint64_t number) const;
    Segment* segment(Queue& q, std::uint64_t number);
    void close_fds(Queue& q);

    std::string dir_;
    std::uint64_t limit_;
    std::uint64_t segment_limit_;
    bool open_ = false;
    std::array<Queue, 2> queues_;
    std::array<std::uint64_t, 2> dropped_{};
    std::map<std::string, long long> seq_;
    std::uint64_t next_id_ = 1;
};

}  // namespace tqv
