// The Modbus client's status line: the texts it shows in the TCP setup
// window's status box and their background colours.
#pragma once

#include <string>
#include <string_view>

namespace tqv {

enum class StatusColour { Red, Green, Yellow };

struct StatusLine {
    std::string text;
    StatusColour colour = StatusColour::Red;
    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

namespace modbus_text {
inline constexpr std::string_view kConnected = "Connected";
inline constexpr std::string_view kLocked = "Connection locked";
inline constexpr std::string_view kDisconnected = "Disconnected";
inline constexpr std::string_view kWriteRefused = "Error writting registers";
inline constexpr std::string_view kWritten = "Registers written";
inline constexpr std::string_view kWriteFeedback = "Error writting registers feedback";
inline constexpr std::string_view kRead = "Registers read";
inline constexpr std::string_view kTimeOut = "Modbus Time Out";
inline constexpr std::string_view kAutoReset = "TCP IP connection auto reset!";
inline constexpr std::string_view kReset = "TCP IP connection reset!";
inline constexpr std::string_view kNotConnected = "Device not connected via TCP/IP";
// A manual read or write pressed while another request waits for its reply:
// the client keeps one request at a time, so this one is not sent.
inline constexpr std::string_view kRequestNotSent = "Request not sent: another request is waiting";
// A reply whose header cannot belong to this server: the stream is dropped
// and the connection reset.
inline constexpr std::string_view kBadReply = "Bad Modbus reply, connection reset";
// Shown in the register view boxes that a read did not fill.
inline constexpr std::string_view kNoValue = "*****";
}  // namespace modbus_text

// "Can't connect to " address "  State: " and the state as number text.
std::string cant_connect_text(std::string_view address, int socket_state);
// The server refused a read: "Error reading registers, exception code 2".
std::string read_exception_text(int exception_code);

}  // namespace tqv
