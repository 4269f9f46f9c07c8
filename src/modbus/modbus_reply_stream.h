// Cuts the byte stream of the Modbus connection into replies. TCP delivers a
// stream, not messages: one arrival may hold part of a reply or several
// replies, so each reply is taken by the length field of its header. A header
// whose length lies outside 3..249 (or whose protocol identifier is not 0)
// cannot be a reply of this server; the stream is then out of step and the
// caller resets the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tqv {

// Header bytes before the unit identifier, and the length limits: an
// exception reply (unit, function, code) is the shortest, a 123-register
// read reply (unit, function, byte count, 246 bytes) the longest.
inline constexpr std::size_t kMbapPrefix = 6;
inline constexpr std::size_t kMinReplyLength = 3;
inline constexpr std::size_t kMaxReplyLength = 249;

class ModbusReplyStream {
public:
    enum class Next { Reply, NeedMore, Malformed };

    // Adds received bytes. Callers take all complete replies with next()
    // after each append, so the buffer holds at most one partial reply plus
    // one arrival.
    void append(std::span<const std::uint8_t> bytes);

    // Moves the next complete reply (header included) into reply. On
    // Malformed the buffer is emptied: nothing after a broken header can be
    // trusted.
    Next next(std::vector<std::uint8_t>& reply);

    void clear() { buffer_.clear(); }
    std::size_t buffered() const { return buffer_.size(); }

private:
    std::vector<std::uint8_t> buffer_;
};

}  // namespace tqv
