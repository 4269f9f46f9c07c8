/*
 * Turns one complete Modbus reply into a ReplyOutcome for the request kind that is waiting for it.
 * reply_outcome checks the size and kind, reads the function code and hands the reply to
 * write_outcome or read_outcome. write_outcome accepts only function code 16. read_outcome decodes
 * a function-code-3 reply or an exception reply, and marks any other code as stray. Both helpers
 * read reply[kDataAt] without a bounds check, so they rely on reply_outcome having already refused
 * replies of 8 bytes or fewer.
 */
#include "modbus/modbus_reply.h"

#include <algorithm>

#include "modbus/modbus_request.h"

namespace tqv {

namespace {

constexpr std::size_t kFunctionAt = 7;
constexpr std::size_t kDataAt = 8;  // byte count of a read, exception code of an exception
constexpr std::uint8_t kExceptionBit = 0x80;

StatusLine line(std::string_view text, StatusColour colour)
{
    return StatusLine{std::string(text), colour};
}

// A write either succeeds with function 16 and ends the request, or shows the feedback error and
// leaves ends_request false. Exception replies also keep the code they carry.
ReplyOutcome write_outcome(std::uint8_t function, std::span<const std::uint8_t> reply)
{
    ReplyOutcome out;
    if (function == kFcWriteMultiple) {
        out.status = line(modbus_text::kWritten, StatusColour::Green);
        out.ends_request = true;
        return out;
    }
    out.status = line(modbus_text::kWriteFeedback, StatusColour::Red);
    if (function & kExceptionBit)
        out.exception_code = reply[kDataAt];
    return out;
}

ReplyOutcome read_outcome(std::uint8_t function, std::span<const std::uint8_t> reply)
{
    ReplyOutcome out;
    // Only a plain function 3 or an exception reply answers a read. For example, a function-16
    // reply that arrives during a read is stray and does not stop the response timer.
    if (function != kFcReadHolding && !(function & kExceptionBit)) {
        out.stray = true;
        return out;
    }
    out.ends_request = true;
    if (function & kExceptionBit) {
        out.exception_code = reply[kDataAt];
        out.status = StatusLine{read_exception_text(reply[kDataAt]), StatusColour::Red};
        return out;
    }
    const std::size_t announced = reply[kDataAt];
    // reply.size() is at least 9 here, so this never underflows. It counts the data bytes that
    // actually follow the byte count.
    const std::size_t present = reply.size() - (kDataAt + 1);
    // Odd counts drop the last byte. For example, an announced 8 with only 6 bytes present gives
    // 6/2 = 3 registers, and an announced 5 gives 2. The result is capped at 123.
    const std::size_t n = std::min<std::size_t>(std::min(announced, present) / 2,
                                                static_cast<std::size_t>(kMaxRequestRegisters));
    std::vector<std::uint16_t> values(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = kDataAt + 1 + 2 * i;
        // Each register is sent high byte first. For example, bytes 0x01 0x2C give 300.
        values[i] = static_cast<std::uint16_t>((unsigned{reply[p]} << 8) | reply[p + 1]);
    }
    out.values = std::move(values);
    out.status = line(modbus_text::kRead, StatusColour::Green);
    return out;
}

}  // namespace

ReplyOutcome reply_outcome(ModbusRequestKind kind, std::span<const std::uint8_t> reply)
{
    // Too short a reply, or no request waiting, returns an empty outcome: no status, not stray,
    // and the request is not ended.
    if (reply.size() <= kDataAt || kind == ModbusRequestKind::None)
        return {};
    const std::uint8_t function = reply[kFunctionAt];
    return kind == ModbusRequestKind::Write ? write_outcome(function, reply) : read_outcome(function, reply);
}

}  // namespace tqv
