// Builds each reply with libmodbus and delivers it to the client as the
// fault mode says: whole, twice, in two parts, half and then a close, as
// garbage, or not at all.
#pragma once

#include <cstdint>
#include <vector>

#include <modbus.h>

#include "server_options.h"

namespace mbserver {

class ReplyDelivery {
public:
    ReplyDelivery();
    ~ReplyDelivery();
    ReplyDelivery(const ReplyDelivery&) = delete;
    ReplyDelivery& operator=(const ReplyDelivery&) = delete;

    bool ok() const { return pair_[0] >= 0; }

    // The reply libmodbus gives to query (applying a write to mapping), or
    // an exception reply with code 2 when exception is set.
    std::vector<std::uint8_t> build(modbus_t* ctx, const std::uint8_t* query, int length, modbus_mapping_t* mapping,
                                    bool exception);

    // Sends reply to the client socket fd as fault says. Returns false when
    // the client connection is to be closed.
    static bool deliver(int fd, const std::vector<std::uint8_t>& reply, Fault fault);

private:
    int pair_[2] = {-1, -1};  // libmodbus writes into [0], the reply is read from [1]
};

}  // namespace mbserver
