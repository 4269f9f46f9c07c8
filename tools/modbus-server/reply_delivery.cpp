/*
 * Captures each reply libmodbus would send, instead of letting it go straight to the client, then
 * sends those bytes the way the fault mode says. build points the context's socket at one end of a
 * local socket pair, lets libmodbus answer there, restores the client socket and drains the other
 * end. deliver then writes to the real client. The pair is made once in the constructor and closed
 * in the destructor, and ok reports whether it exists.
 */
#include "reply_delivery.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace mbserver {

namespace {

// send may write fewer bytes than asked, so this loops until all are sent. A zero or failed send
// gives false. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
bool send_all(int fd, const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

ReplyDelivery::ReplyDelivery()
{
    // On failure both ends are -1, so ok is false and the destructor closes nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair_) != 0)
        pair_[0] = pair_[1] = -1;
}

ReplyDelivery::~ReplyDelivery()
{
    if (pair_[0] >= 0) {
        ::close(pair_[0]);
        ::close(pair_[1]);
    }
}

std::vector<std::uint8_t> ReplyDelivery::build(modbus_t* ctx, const std::uint8_t* query, int length,
                                               modbus_mapping_t* mapping, bool exception)
{
    // The client socket is put back afterwards, so ctx again refers to the client once the reply
    // is captured.
    const int client = modbus_get_socket(ctx);
    modbus_set_socket(ctx, pair_[0]);
    if (exception)
        modbus_reply_exception(ctx, query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    else
        modbus_reply(ctx, query, length, mapping);
    modbus_set_socket(ctx, client);

    std::vector<std::uint8_t> reply;
    std::uint8_t buf[512];
    for (;;) {
        // MSG_DONTWAIT drains the bytes libmodbus has already written and stops as soon as the
        // pair is empty, instead of blocking. If libmodbus wrote nothing, the reply is empty.
        const ssize_t r = ::recv(pair_[1], buf, sizeof buf, MSG_DONTWAIT);
        if (r <= 0)
            break;
        reply.insert(reply.end(), buf, buf + r);
    }
    return reply;
}

bool ReplyDelivery::deliver(int fd, const std::vector<std::uint8_t>& reply, Fault fault)
{
    switch (fault) {
    case Fault::None:
    case Fault::Exception:
    // These modes differ only in how the reply was built, so the bytes are sent whole.
    case Fault::ExceptionFirst: return send_all(fd, reply.data(), reply.size());
    case Fault::Silent: return true;
    case Fault::Garbage: {
        // Protocol identifier and length field that no reply can have.
        static const std::uint8_t garbage[] = {0x00, 0x00, 0xAB, 0xCD, 0xFF, 0xFF, 0x01, 0x10, 0xDE, 0xAD, 0xBE, 0xEF};
        return send_all(fd, garbage, sizeof garbage);
    }
    // The size is halved and rounded down, so a 12-byte reply sends 6 bytes. false then makes the
    // caller close the connection.
    case Fault::CloseMidReply: send_all(fd, reply.data(), reply.size() / 2); return false;
    case Fault::Split: {
        // Sends the first 5 bytes, or the whole reply if it is shorter, then the rest after 150
        // ms.
        const std::size_t first = reply.size() < 5 ? reply.size() : 5;
        if (!send_all(fd, reply.data(), first))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return send_all(fd, reply.data() + first, reply.size() - first);
    }
    case Fault::Double: {
        // Both copies go out in one send, so the client receives them together.
        std::vector<std::uint8_t> twice(reply);
        twice.insert(twice.end(), reply.begin(), reply.end());
        return send_all(fd, twice.data(), twice.size());
    }
    }
    // Reached only for a value outside the listed modes, which is sent nothing.
    return true;
}

}  // namespace mbserver
