// Readers for evaluator frames. A frame is ":" + two hex digits of address +
// fixed-position fields + two check characters + CR LF. Positions count from 1
// at the ":". The check characters are never read or verified.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/station_state.h"

namespace tqv {

// `length` characters (2 or 4) from `position` as an unsigned hex number.
// Characters past the end of the text are not read; none at all read as 0.
// nullopt when a character is not a hex digit (a blank, CR or LF included).
std::optional<std::int32_t> hex_value(std::string_view frame, int position, int length);

// Four hex digits ANDed with a mask (0x0FFF, 0x1FFF or 0x3FFF).
std::optional<Word> hex_word_masked(std::string_view frame, int position, std::uint16_t mask);

// Four hex digits as a 16-bit two's-complement number (8000..FFFF are negative).
std::optional<Word> hex_word_signed(std::string_view frame, int position);

// Characters as they stand (fewer when the text ends early).
std::string text_field(std::string_view frame, int position, int length);

// The text up to and including its first CR LF; the whole text without one.
std::string_view line_with_crlf(std::string_view text);
// The text before its first CR LF; the whole text without one.
std::string_view line_without_crlf(std::string_view text);

}  // namespace tqv
