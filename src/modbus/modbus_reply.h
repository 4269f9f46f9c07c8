// What one complete reply means for the request that waits for it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "modbus/modbus_status.h"

namespace tqv {

enum class ModbusRequestKind { None, Read, Write };

struct ReplyOutcome {
    std::optional<StatusLine> status;
    // The reply answers the request: the response timer stops.
    bool ends_request = false;
    // Register values of a read reply, for the register view (at most 123).
    std::optional<std::vector<std::uint16_t>> values;
    // The server's exception code when the function code has bit 7 set.
    std::optional<int> exception_code;
    // Not an answer to the waiting request (a read answered by another
    // function code): dropped, the request keeps waiting.
    bool stray = false;
};

// reply is one whole reply as cut by ModbusReplyStream (at least 9 bytes).
// A write is answered only by function code 16; any other reply shows the
// feedback error and leaves the write to its response timeout. A read reply
// (function code 3) gives the values its byte count announces, as far as the
// reply holds them; an exception reply to a read shows its exception code and
// ends the read; any other reply to a read is stray.
ReplyOutcome reply_outcome(ModbusRequestKind kind, std::span<const std::uint8_t> reply);

}  // namespace tqv
