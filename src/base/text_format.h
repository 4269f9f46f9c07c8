// Texts the station writes: fixed date and time forms, number texts with the
// leading blank, format masks, and the reading of numbers from settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace tqv {

// "mm-dd-yyyy", whatever the machine's regional settings.
std::string date_text(const DateTime& t);
// "hh:mm:ss" on the 24-hour clock.
std::string time_text(const DateTime& t);
// Date text, a blank and the time text.
std::string date_time_text(const DateTime& t);

// A whole number as text: one leading blank for zero or more, a minus sign
// otherwise (" 1000", "-5").
std::string number_text(long long value);

// The shortest decimal form with a point, a leading blank when not negative
// and no zero before the point between -1 and 1 (" .5", " 12.3", "-5").
std::string general_number(double value);

// A value formatted by a mask such as "###0.0", "###0", "##0.0" or "00: ":
// at least as many integer digits as the mask has zeros before the point,
// exactly its number of decimals, rounded half away from zero; characters
// outside the digit part of the mask are copied as they stand.
std::string format_mask(double value, std::string_view mask);

// The longest leading part of a text that reads as a decimal number (leading
// blanks skipped); 0 when there is none.
double leading_number(std::string_view text);

// Nearest integer, halves to the even neighbour; saturates far outside the
// range of long long instead of overflowing.
long long round_half_even(double value);

// A number read from a setting: leading_number, round_half_even, then clamped
// to [lo, hi].
long long setting_number(std::string_view text, long long lo, long long hi);

// Texts cut to a number of characters (bytes: the station's texts are 8-bit).
std::string first_chars(std::string_view text, std::size_t n);

}  // namespace tqv
