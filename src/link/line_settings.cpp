/*
 * Reads the baud rate from the first comma-separated field of a settings text and accepts it only
 * when it rounds to one of kStandardBaudRates. The result carries a note for the trace whenever
 * the text is rejected or is not exactly the digits of the accepted rate.
 */
#include "link/line_settings.h"

#include <algorithm>

#include "base/text_format.h"

namespace tqv {
namespace {

std::string_view trim_blanks(std::string_view s)
{
    // Only spaces and tabs are trimmed, so "9600 ,n,8,1" gives the field "9600" and no note.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool starts_with_number(std::string_view s)
{
    // A sign and then a leading point are allowed, so "-5" and ".5" count as numbers here and are
    // rejected below as no standard rate.
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
        s.remove_prefix(1);
    if (!s.empty() && s.front() == '.')
        s.remove_prefix(1);
    return !s.empty() && s.front() >= '0' && s.front() <= '9';
}

std::string standard_rates_text()
{
    std::string out;
    for (std::uint32_t r : kStandardBaudRates)
        out += (out.empty() ? "" : ", ") + std::to_string(r);
    return out;
}

}  // namespace

BaudReading read_baud_rate(std::string_view settings)
{
    // With no comma, find gives npos and substr keeps the whole text.
    const std::string_view field = trim_blanks(settings.substr(0, settings.find(',')));
    const std::string quoted = "\"" + std::string(field) + "\"";
    BaudReading out;
    if (!starts_with_number(field)) {
        out.note = "baud rate " + quoted + " is not a number";
        return out;
    }
    const long long value = round_half_even(leading_number(field));
    const auto* it = std::find(kStandardBaudRates.begin(), kStandardBaudRates.end(), value);
    if (value <= 0 || it == kStandardBaudRates.end()) {
        out.note = "baud rate " + quoted + " is not one of the standard rates " + standard_rates_text();
        return out;
    }
    out.rate = *it;
    if (field != std::to_string(*it))
        out.note = "baud rate " + quoted + " read as " + std::to_string(*it);
    return out;
}

}  // namespace tqv
