/*
 * Buffers the bytes received from the connection and cuts them into whole replies using the MBAP
 * length field. Callers append each arrival, then call next until it stops returning Reply. Any
 * bytes left over stay in the buffer for the next call.
 */
#include "modbus/modbus_reply_stream.h"

namespace tqv {

void ModbusReplyStream::append(std::span<const std::uint8_t> bytes)
{
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

ModbusReplyStream::Next ModbusReplyStream::next(std::vector<std::uint8_t>& reply)
{
    if (buffer_.size() < kMbapPrefix)
        return Next::NeedMore;
    // Bytes 0..1 (the transaction identifier) are not checked. Protocol and length are both
    // big-endian words.
    const unsigned protocol = (unsigned{buffer_[2]} << 8) | buffer_[3];
    const std::size_t length = (std::size_t{buffer_[4]} << 8) | buffer_[5];
    if (protocol != 0 || length < kMinReplyLength || length > kMaxReplyLength) {
        buffer_.clear();
        return Next::Malformed;
    }
    // The length counts the bytes from the unit identifier onward. For example, an exception reply
    // with length 3 makes total 9, and the largest allowed length of 249 makes 255.
    const std::size_t total = kMbapPrefix + length;
    if (buffer_.size() < total)
        return Next::NeedMore;
    const auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(total);
    reply.assign(buffer_.begin(), end);
    // Only this reply's bytes are removed. A second reply from the same arrival stays at the front
    // of the buffer.
    buffer_.erase(buffer_.begin(), end);
    return Next::Reply;
}

}  // namespace tqv
