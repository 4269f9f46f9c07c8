/*
 * Builds the status texts that carry a number, appending number_text output to fixed wording.
 */
#include "modbus/modbus_status.h"

#include "base/text_format.h"

namespace tqv {

std::string cant_connect_text(std::string_view address, int socket_state)
{
    return "Can't connect to " + std::string(address) + "  State: " + number_text(socket_state);
}

std::string read_exception_text(int exception_code)
{
    return "Error reading registers, exception code" + number_text(exception_code);
}

}  // namespace tqv
