/*
 * Keeps outgoing messages on disk in two queues, records and events, until the broker acknowledges
 * them. Each queue is a chain of numbered segment files holding length-prefixed, CRC-checked
 * messages. append gives every message a global id and a per-topic seq, makes room by deleting
 * whole oldest segments, and writes the message with one call. take_next hands out whichever queue
 * head has the lower id and moves that queue's sent mark. acknowledge lets advance_acked move the
 * acked mark over acknowledged messages in order and delete fully delivered segments; rewind sets
 * sent back to acked. open reloads the saved counters and marks, rescans each segment and cuts
 * damaged tails.
 */
#include "telemetry/spool.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/debug_trace.h"
#include "telemetry/crc32.h"

namespace tqv {
namespace {

// A message on disk: magic, length of the rest, CRC-32 of the rest; the rest
// is id, seq, flags, topic length, topic and payload (little-endian numbers).
constexpr std::uint32_t kMagic = 0x4D565154;  // "TQVM"
// Magic, length and CRC, four bytes each.
constexpr std::size_t kHeader = 12;
// Id 8, seq 8, flags 1 and topic length 2: the topic starts at byte 19 of the rest.
constexpr std::size_t kFixedRest = 8 + 8 + 1 + 2;
// Largest rest accepted when reading, 16 MiB, so a damaged length field cannot make read_message
// allocate an arbitrary amount.
constexpr std::uint32_t kMaxRest = 16u << 20;
// Number of mark-moving acknowledgement rounds between saves of a queue's delivery mark.
constexpr int kAcksPerSave = 64;

// Appends the low `bytes` bytes of v, least significant first: put(out, 0x0102, 2) appends 0x02
// then 0x01.
void put(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFFu);
}

// Reads the same order back by folding from the last byte down: the bytes 02 01 give 0x0102.
std::uint64_t get(const char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

std::string encode(const SpoolMessage& m)
{
    std::string rest;
    rest.reserve(kFixedRest + m.topic.size() + m.payload.size());
    put(rest, m.id, 8);
    put(rest, static_cast<std::uint64_t>(m.seq), 8);
    // Flags byte: bit 0 is retain, and bit 1 marks an event.
    put(rest, (m.retain ? 1u : 0u) | (m.cls == SpoolClass::Event ? 2u : 0u), 1);
    put(rest, m.topic.size(), 2);
    rest += m.topic;
    rest += m.payload;
    std::string rec;
    rec.reserve(kHeader + rest.size());
    put(rec, kMagic, 4);
    put(rec, rest.size(), 4);
    // The CRC covers only the rest, so read_message can check it once the length is known.
    put(rec, crc32(rest), 4);
    rec += rest;
    return rec;
}

// Retries on EINTR and continues after short reads. End of file or any other error gives false, so
// a message cut short reads as absent.
bool pread_all(int fd, char* buf, std::size_t n, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, buf + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

// Reads the message at offset; its length on disk in `length`. nullopt when
// what is there is no whole, undamaged message.
std::optional<SpoolMessage> read_message(int fd, std::uint64_t offset, std::uint64_t& length)
{
    char head[kHeader];
    if (!pread_all(fd, head, kHeader, offset) || get(head, 4) != kMagic)
        return std::nullopt;
    const auto n = static_cast<std::uint32_t>(get(head + 4, 4));
    // A rest shorter than 19 bytes cannot hold the fixed fields.
    if (n < kFixedRest || n > kMaxRest)
        return std::nullopt;
    std::string rest(n, '\0');
    if (!pread_all(fd, rest.data(), n, offset + kHeader) || crc32(rest) != get(head + 8, 4))
        return std::nullopt;
    // The topic length sits after id, seq and flags, at offset 8 + 8 + 1 = 17.
    const std::size_t topic_len = get(rest.data() + 17, 2);
    // The topic must fit inside the rest; whatever follows it is the payload, which may be empty.
    if (kFixedRest + topic_len > n)
        return std::nullopt;
    SpoolMessage m;
    m.id = get(rest.data(), 8);
    m.seq = static_cast<long long>(get(rest.data() + 8, 8));
    const auto flags = static_cast<unsigned>(get(rest.data() + 16, 1));
    m.retain = (flags & 1u) != 0;
    m.cls = (flags & 2u) != 0 ? SpoolClass::Event : SpoolClass::Record;
    m.topic = rest.substr(kFixedRest, topic_len);
    m.payload = rest.substr(kFixedRest + topic_len);
    length = kHeader + n;
    return m;
}

// Writes a small state file so that it is either the old or the new one.
bool replace_file(const std::string& path, const std::string& text)
{
    // The text is written to a .tmp file and renamed over the target. POSIX rename replaces the
    // target in one step, so a reader finds either the old file or the new one.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string read_small_file(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buf[4096];
    ssize_t n;
    // Reading stops at end of file or once the text reaches 1 MiB; a missing file gives an empty
    // string.
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < (1u << 20))
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

bool make_dirs(const std::string& dir)
{
    // Creates each prefix ending before a slash, then the whole path: "/a/b" tries "/a" and then
    // "/a/b". Starting at 1 skips the empty prefix of an absolute path. Parts that already exist
    // are accepted, and the final stat confirms the path is a directory.
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            const std::string part = dir.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

constexpr std::size_t index_of(SpoolClass c)
{
    return c == SpoolClass::Event ? 1 : 0;
}

}  // namespace

// Segments are a sixteenth of the limit, clamped to 4 KiB–8 MiB. A 2 MiB limit gives 128 KiB
// segments; a 32 KiB limit gives 4 KiB rather than 2 KiB.
Spool::Spool(std::string directory, std::uint64_t limit_bytes)
    : dir_(std::move(directory)), limit_(limit_bytes),
      segment_limit_(std::clamp<std::uint64_t>(limit_bytes / 16, 4096, 8u << 20))
{
    // The letters appear in segment and ack file names and keep the two queues apart on disk.
    queues_[0].letter = 'r';
    queues_[1].letter = 'e';
}

Spool::~Spool()
{
    for (Queue& q : queues_) {
        // Acknowledgements not yet written out are saved, so a normal exit does not resend them.
        if (open_ && q.unsaved_acks > 0)
            save_acked(q);
        close_fds(q);
    }
}

void Spool::close_fds(Queue& q)
{
    if (q.append_fd >= 0)
        ::close(q.append_fd);
    if (q.read_fd >= 0)
        ::close(q.read_fd);
    q.append_fd = q.read_fd = -1;
}

std::string Spool::segment_path(const Queue& q, std::uint64_t number) const
{
    char name[40];
    // The number is written as 16 zero-padded hex digits, so record segment 42 becomes
    // "/r-000000000000002a.seg".
    std::snprintf(name, sizeof name, "/%c-%016llx.seg", q.letter, static_cast<unsigned long long>(number));
    return dir_ + name;
}

Spool::Segment* Spool::segment(Queue& q, std::uint64_t number)
{
    for (Segment& s : q.segments)
        if (s.number == number)
            return &s;
    return nullptr;
}

bool Spool::open(std::string& error)
{
    if (!make_dirs(dir_)) {
        error = "cannot use the spool directory " + dir_ + ": " + std::strerror(errno);
        return false;
    }
    // Counters first: messages still in the spool may carry higher numbers
    // than a counter that was not yet saved when the station was killed.
    const std::string seq_text = read_small_file(dir_ + "/seq");
    std::size_t pos = 0;
    while (pos < seq_text.size()) {
        const std::size_t end = std::min(seq_text.find('\n', pos), seq_text.size());
        const std::string line = seq_text.substr(pos, end - pos);
        pos = end + 1;
        unsigned long long a = 0, b = 0;
        char topic[1024];
        // A "D a b" line holds the dropped record and event totals. Every other line holds a
        // topic's next seq, followed by the topic.
        if (std::sscanf(line.c_str(), "D %llu %llu", &a, &b) == 2) {
            dropped_[0] = a;
            dropped_[1] = b;
        } else if (std::sscanf(line.c_str(), "%llu %1023s", &a, topic) == 2) {
            seq_[topic] = static_cast<long long>(a);
        }
    }
    for (Queue& q : queues_)
        if (!recover(q, error))
            return false;
    open_ = true;
    return true;
}

bool Spool::recover(Queue& q, std::string& error)
{
    close_fds(q);
    q.segments.clear();
    q.in_flight.clear();
    std::vector<std::uint64_t> numbers;
    if (DIR* d = ::opendir(dir_.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            unsigned long long n = 0;
            char letter = 0;
            char tail[8] = {};
            // Only names with this queue's letter, a hex number and a "seg" suffix are collected.
            if (std::sscanf(e->d_name, "%c-%16llx.%3s", &letter, &n, tail) == 3 && letter == q.letter &&
                std::strcmp(tail, "seg") == 0)
                numbers.push_back(n);
        }
        ::closedir(d);
    } else {
        error = "cannot read the spool directory " + dir_ + ": " + std::strerror(errno);
        return false;
    }
    std::sort(numbers.begin(), numbers.end());

    // The ack file holds a segment number and a byte offset: everything before that point was
    // acknowledged when the file was last saved. A missing file leaves 0 0.
    Position acked{};
    unsigned long long seg = 0, off = 0;
    const std::string ack_text = read_small_file(dir_ + "/" + q.letter + ".ack");
    if (std::sscanf(ack_text.c_str(), "%llu %llu", &seg, &off) == 2)
        acked = {seg, off};

    for (std::uint64_t n : numbers) {
        const std::string path = segment_path(q, n);
        if (n < acked.segment) {
            ::unlink(path.c_str());  // delivered before the station stopped
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // A segment that cannot be opened is left out of the queue.
        if (fd < 0)
            continue;
        Segment s{n, 0, 0, 0};
        std::uint64_t length = 0;
        // Each segment is rescanned from offset 0 until the first message that is not whole and
        // undamaged. Messages in the acked segment that start before the acked offset are counted
        // as delivered.
        while (auto m = read_message(fd, s.size, length)) {
            if (n == acked.segment && s.size < acked.offset)
                ++s.delivered;
            s.size += length;
            ++s.messages;
            // Ids and per-topic seqs are raised above every spooled message, because the saved
            // counters can lag behind what is on disk.
            next_id_ = std::max(next_id_, m->id + 1);
            long long& next = seq_[m->topic];
            next = std::max(next, m->seq + 1);
        }
        struct stat st {};
        // Bytes past the last valid message are cut off, so later appends follow a whole message.
        if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > s.size) {
            debug_trace("telemetry spool: cut a torn or damaged tail of " + path + " at " + std::to_string(s.size));
            if (::ftruncate(fd, static_cast<off_t>(s.size)) != 0)
                debug_trace("telemetry spool: cannot cut " + path + ": " + std::strerror(errno));
        }
        ::close(fd);
        q.segments.push_back(s);
        // Numbers are sorted ascending, so this ends one past the highest segment found.
        q.next_number = n + 1;
    }
    // The mark is used only if it points into the first remaining segment within its size;
    // otherwise delivery restarts at that segment's start, or at next_number if no segment is
    // left. Example: a saved mark of 5 100 with segments starting at 7 becomes 7 0.
    if (q.segments.empty() || acked.segment != q.segments.front().number || acked.offset > q.segments.front().size)
        acked = {q.segments.empty() ? q.next_number : q.segments.front().number, 0};
    // A mark reset to offset 0 voids any delivered count made against the old mark.
    if (!q.segments.empty() && acked.offset == 0)
        q.segments.front().delivered = 0;
    // After recovery nothing is in flight, so sending resumes exactly at the acknowledged point.
    q.acked = acked;
    q.sent = acked;
    return true;
}

// Sums the segment sizes and subtracts the acknowledged part of each queue's first segment.
// Segments of 4096 and 1000 bytes with the mark at 1500 in the first give 3596.
std::uint64_t Spool::bytes() const
{
    std::uint64_t total = 0;
    for (const Queue& q : queues_) {
        for (const Segment& s : q.segments)
            total += s.size;
        if (!q.segments.empty() && q.segments.front().number == q.acked.segment)
            total -= std::min(q.acked.offset, q.segments.front().size);
    }
    return total;
}

// Counts every message not yet acknowledged, including those handed out and in flight.
std::uint64_t Spool::pending() const
{
    std::uint64_t n = 0;
    for (const Queue& q : queues_)
        for (const Segment& s : q.segments)
            n += s.messages - s.delivered;
    return n;
}

std::uint64_t Spool::in_flight() const
{
    return queues_[0].in_flight.size() + queues_[1].in_flight.size();
}

long long Spool::next_seq(const std::string& topic) const
{
    const auto it = seq_.find(topic);
    return it == seq_.end() ? 0 : it->second;
}

void Spool::save_seq() const
{
    // Written in the same line format that open parses.
    std::string text = "D " + std::to_string(dropped_[0]) + " " + std::to_string(dropped_[1]) + "\n";
    for (const auto& [topic, next] : seq_)
        text += std::to_string(next) + " " + topic + "\n";
    if (!replace_file(dir_ + "/seq", text))
        debug_trace("telemetry spool: cannot save the seq counters in " + dir_ + ": " + std::strerror(errno));
}

void Spool::save_acked(const Queue& q) const
{
    const std::string text = std::to_string(q.acked.segment) + " " + std::to_string(q.acked.offset) + "\n";
    if (!replace_file(dir_ + "/" + q.letter + ".ack", text))
        debug_trace("telemetry spool: cannot save the delivery mark in " + dir_ + ": " + std::strerror(errno));
}

// Deletes a queue's oldest segment whatever its delivery state, adding its undelivered messages to
// that queue's drop total.
void Spool::drop_oldest(Queue& q)
{
    const Segment s = q.segments.front();
    const std::uint64_t lost = s.messages - s.delivered;
    const std::size_t k = q.letter == 'e' ? 1 : 0;
    dropped_[k] += lost;
    debug_trace(std::string("telemetry spool full: dropped ") + std::to_string(lost) +
                (k == 1 ? " events" : " records") + " (" + std::to_string(dropped_[k]) + " in all)");
    // The only segment is also the one being appended to, so both descriptors are closed and the
    // next append opens a new file.
    if (q.segments.size() == 1)
        close_fds(q);  // the segment being appended to: the next one starts fresh
    if (q.read_fd >= 0 && q.read_segment == s.number) {
        ::close(q.read_fd);
        q.read_fd = -1;
    }
    save_seq();  // the counters must outlive the messages that carry them
    ::unlink(segment_path(q, s.number).c_str());
    q.segments.pop_front();
    // Both marks move to the start of the next segment. sent is moved only if it was in or before
    // the deleted segment.
    const Position next{q.segments.empty() ? q.next_number : q.segments.front().number, 0};
    q.acked = next;
    if (q.sent.segment <= s.number)
        q.sent = next;
    // In-flight entries that end in the deleted segment are discarded, so their late
    // acknowledgements match nothing.
    while (!q.in_flight.empty() && q.in_flight.front().end.segment <= s.number)
        q.in_flight.pop_front();
    // Saved at once so that a restart does not look for the deleted segment.
    save_acked(q);
}

bool Spool::make_room(SpoolClass cls, std::uint64_t need)
{
    // A message larger than the whole limit is refused without dropping anything.
    if (need > limit_)
        return false;
    Queue& records = queues_[0];
    Queue& events = queues_[1];
    // Record segments are dropped first. Event segments go only to make room for an event, so a
    // new record never displaces events.
    while (bytes() + need > limit_) {
        if (!records.segments.empty())
            drop_oldest(records);
        else if (cls == SpoolClass::Event && !events.segments.empty())
            drop_oldest(events);
        else
            return false;
    }
    return true;
}

bool Spool::append(SpoolClass cls, const std::string& topic, bool retain,
                   const std::function<std::string(long long seq)>& payload_of)
{
    if (!open_)
        return false;
    SpoolMessage m;
    m.id = next_id_;
    m.cls = cls;
    m.seq = next_seq(topic);
    m.retain = retain;
    m.topic = topic;
    // The payload is built with the seq before room is known. If the message is refused, the id
    // and seq are not advanced and the next message reuses them.
    m.payload = payload_of(m.seq);
    const std::string rec = encode(m);
    const std::size_t k = index_of(cls);
    if (!make_room(cls, rec.size())) {
        // The refused message is counted as dropped, and the counters are saved right away.
        ++dropped_[k];
        debug_trace(std::string("telemetry spool full: dropped a new ") + (k == 1 ? "event" : "record") + " for " +
                    topic);
        save_seq();
        return false;
    }
    Queue& q = queues_[k];
    // A new segment starts when the queue is empty or this message would push the last one past
    // segment_limit_. A message larger than segment_limit_ still gets a fresh segment of its own.
    if (q.segments.empty() || q.segments.back().size + rec.size() > segment_limit_) {
        if (q.append_fd >= 0)
            ::close(q.append_fd);
        q.append_fd = -1;
        q.segments.push_back(Segment{q.next_number++, 0, 0, 0});
        // The first segment of an empty queue puts both marks at its start and saves them, so
        // recover finds a mark that matches it.
        if (q.segments.size() == 1) {
            q.acked = {q.segments.front().number, 0};
            q.sent = q.acked;
            save_acked(q);
        }
    }
    Segment& s = q.segments.back();
    // The append descriptor is opened lazily in append mode and kept until the segment changes.
    if (q.append_fd < 0)
        q.append_fd = ::open(segment_path(q, s.number).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // One write call: a killed station leaves the whole message or a tail
    // that the next start cuts off.
    const ssize_t w = q.append_fd >= 0 ? ::write(q.append_fd, rec.data(), rec.size()) : -1;
    if (w != static_cast<ssize_t>(rec.size())) {
        debug_trace("telemetry spool: cannot write to " + segment_path(q, s.number) + ": " + std::strerror(errno));
        // A partial write is cut back to the old size, leaving the segment counters untouched.
        if (w > 0 && ::ftruncate(q.append_fd, static_cast<off_t>(s.size)) != 0)
            debug_trace("telemetry spool: cannot cut the partial message");
        return false;
    }
    s.size += rec.size();
    ++s.messages;
    ++next_id_;
    // The topic's seq advances only after a successful write.
    seq_[topic] = m.seq + 1;
    return true;
}

// Finds the message at the sent mark without moving the mark. A mark at a segment's end moves to
// the next number; a mark in a missing segment no later than the last one jumps to the first
// segment's start; nothing is pending past the end of the last segment.
std::optional<std::pair<SpoolMessage, Spool::Position>> Spool::peek(Queue& q)
{
    for (;;) {
        const Segment* s = segment(q, q.sent.segment);
        if (!s) {
            if (q.segments.empty() || q.sent.segment > q.segments.back().number)
                return std::nullopt;
            q.sent = {q.segments.front().number, 0};
            continue;
        }
        if (q.sent.offset >= s->size) {
            if (s->number == q.segments.back().number)
                return std::nullopt;
            q.sent = {s->number + 1, 0};
            continue;
        }
        // The read descriptor is reused while it stays on the same segment.
        if (q.read_fd < 0 || q.read_segment != s->number) {
            if (q.read_fd >= 0)
                ::close(q.read_fd);
            q.read_fd = ::open(segment_path(q, s->number).c_str(), O_RDONLY | O_CLOEXEC);
            q.read_segment = s->number;
        }
        std::uint64_t length = 0;
        auto m = q.read_fd >= 0 ? read_message(q.read_fd, q.sent.offset, length) : std::nullopt;
        if (!m) {
            debug_trace("telemetry spool: unreadable message in " + segment_path(q, s->number) + ", rest skipped");
            // An unreadable message makes the rest of its segment unreachable, so the mark jumps
            // to the segment's end.
            q.sent.offset = s->size;
            continue;
        }
        // Also returns the position just past the message, which becomes the new sent mark once it
        // is taken.
        return std::make_pair(std::move(*m), Position{s->number, q.sent.offset + length});
    }
}

std::optional<SpoolMessage> Spool::take_next()
{
    auto r = peek(queues_[0]);
    auto e = peek(queues_[1]);
    if (!r && !e)
        return std::nullopt;
    // Whichever queue head has the lower id goes first, so messages leave in the order they were
    // appended across both queues.
    const bool event = e && (!r || e->first.id < r->first.id);
    Queue& q = queues_[event ? 1 : 0];
    auto& chosen = event ? e : r;
    q.sent = chosen->second;
    // The entry records where the message ends, so advance_acked can set the mark there.
    q.in_flight.push_back(InFlight{chosen->first.id, chosen->second, false});
    return std::move(chosen->first);
}

void Spool::advance_acked(Queue& q)
{
    bool moved = false;
    bool moved_counters = false;
    // Only a run of acknowledged entries at the front moves the mark. A message acknowledged out
    // of order waits until everything before it is acknowledged.
    while (!q.in_flight.empty() && q.in_flight.front().acked) {
        const Position end = q.in_flight.front().end;
        q.in_flight.pop_front();
        if (Segment* s = segment(q, end.segment))
            ++s->delivered;
        q.acked = end;
        moved = true;
    }
    // Segments delivered to the end leave the disk, except the one being
    // appended to.
    while (q.segments.size() > 1 && q.segments.front().number <= q.acked.segment &&
           (q.segments.front().number < q.acked.segment || q.acked.offset >= q.segments.front().size)) {
        const std::uint64_t n = q.segments.front().number;
        if (!moved_counters) {
            save_seq();  // the counters must outlive the messages that carry them
            moved_counters = true;
        }
        if (q.read_fd >= 0 && q.read_segment == n) {
            ::close(q.read_fd);
            q.read_fd = -1;
        }
        ::unlink(segment_path(q, n).c_str());
        q.segments.pop_front();
        // A mark that pointed into the deleted segment moves to the start of the next one.
        if (q.acked.segment <= n)
            q.acked = {q.segments.front().number, 0};
        moved = true;
    }
    // The mark is saved every so many messages and whenever a segment goes:
    // after a kill, at most that many delivered messages go out once more
    // (duplicates are recognisable by their seq), and no write per message.
    if (moved && (moved_counters || ++q.unsaved_acks >= kAcksPerSave)) {
        save_acked(q);
        q.unsaved_acks = 0;
    }
}

// An id not found in either queue, for example one dropped by rewind or drop_oldest, is ignored.
void Spool::acknowledge(std::uint64_t id)
{
    for (Queue& q : queues_) {
        for (InFlight& f : q.in_flight) {
            if (f.id == id) {
                f.acked = true;
                advance_acked(q);
                return;
            }
        }
    }
}

// Everything handed out but not acknowledged will be handed out again. The in-flight entries are
// forgotten, so later acknowledgements for them match nothing.
void Spool::rewind()
{
    for (Queue& q : queues_) {
        q.sent = q.acked;
        q.in_flight.clear();
    }
}

}  // namespace tqv
