// The Modbus reply handling as the client runs it on its socket's byte
// stream: arrivals are appended to the reply stream, every complete reply is
// taken and judged against the waiting request, a broken header resets the
// connection. The input is a series of arrivals, each a control byte, a
// length byte and that many bytes:
//   control bits 0-1  the waiting request: 0 none, 1 and 3 read, 2 write
// Properties: a reply is exactly what its header announces, the buffer never
// holds more than one partial reply after the replies are taken, and the
// outcome matches its function code.
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "modbus/modbus_reply.h"
#include "modbus/modbus_reply_stream.h"
#include "modbus/modbus_request.h"

using namespace tqv;
using tqv::fuzz::check;

namespace {

ModbusRequestKind request_kind(std::uint8_t control)
{
    switch (control & 3) {
    case 0: return ModbusRequestKind::None;
    case 2: return ModbusRequestKind::Write;
    default: return ModbusRequestKind::Read;
    }
}

void check_outcome(ModbusRequestKind kind, const std::vector<std::uint8_t>& reply, const ReplyOutcome& out)
{
    const std::uint8_t function = reply.at(7);
    const bool exception = (function & 0x80) != 0;
    if (kind == ModbusRequestKind::None) {
        check(!out.status && !out.ends_request && !out.values && !out.exception_code && !out.stray,
              "a reply without a waiting request changes nothing");
        return;
    }
    check(out.exception_code.has_value() == exception, "an exception code exactly for an exception reply");
    if (out.exception_code)
        check(*out.exception_code == reply.at(8), "the exception code is the reply's");
    if (kind == ModbusRequestKind::Write) {
        check(out.status.has_value() && !out.values && !out.stray, "a write reply gives a status and no values");
        check(out.ends_request == (function == kFcWriteMultiple), "only function code 16 ends a write");
        return;
    }
    if (out.stray) {
        check(!out.status && !out.ends_request && !out.values, "a stray reply changes nothing");
        check(function != kFcReadHolding && !exception, "only a foreign function code is stray");
        return;
    }
    check(out.status.has_value() && out.ends_request, "a read reply gives a status and ends the read");
    check(out.values.has_value() == (function == kFcReadHolding), "values exactly for function code 3");
    if (out.values) {
        check(out.values->size() <= static_cast<std::size_t>(kMaxRequestRegisters), "at most 123 values");
        check(out.values->size() * 2 <= reply.size() - 9, "values only from bytes the reply holds");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tqv::fuzz::ByteStream in(data, size);
    ModbusReplyStream stream;
    std::vector<std::uint8_t> reply;
    while (!in.empty()) {
        const ModbusRequestKind kind = request_kind(in.byte());
        const std::string_view arrival = in.take(in.byte());
        stream.append(std::span(reinterpret_cast<const std::uint8_t*>(arrival.data()), arrival.size()));
        for (;;) {
            const auto next = stream.next(reply);
            if (next == ModbusReplyStream::Next::NeedMore)
                break;
            if (next == ModbusReplyStream::Next::Malformed) {
                check(stream.buffered() == 0, "a broken header empties the buffer");
                stream.clear();
                break;
            }
            check(reply.size() >= kMbapPrefix + kMinReplyLength && reply.size() <= kMbapPrefix + kMaxReplyLength,
                  "a reply's length lies inside the limits");
            check(reply.size() == kMbapPrefix + ((std::size_t{reply[4]} << 8) | reply[5]),
                  "a reply is as long as its header says");
            check_outcome(kind, reply, reply_outcome(kind, reply));
        }
        check(stream.buffered() < kMbapPrefix + kMaxReplyLength, "at most one partial reply stays buffered");
    }
    return 0;
}
