/*
 * Builds the station's fixed texts and reads numbers back out of settings text. The date and time
 * functions print DateTime fields in fixed orders. number_text and general_number put a blank
 * before non-negative values. format_mask splits a picture mask into a literal prefix, a digit
 * part and a suffix, then rounds to the mask's decimals. leading_number parses the longest numeric
 * prefix of a text, which setting_number rounds half to even and clamps. The functions keep no
 * state, so they can be called in any order.
 */
#include "base/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tqv {

std::string date_text(const DateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
    return buf;
}

std::string time_text(const DateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string date_time_text(const DateTime& t)
{
    return date_text(t) + " " + time_text(t);
}

std::string number_text(long long value)
{
    // std::to_string already puts the minus on negatives, so only values of zero or more need the
    // blank that fills the sign column: 1000 gives " 1000".
    std::string s = std::to_string(value);
    if (value >= 0)
        s.insert(s.begin(), ' ');
    return s;
}

std::string general_number(double value)
{
    // NaN compares false with 0, so it gives " 0", as does positive infinity; only negative
    // infinity gives "-0".
    if (!std::isfinite(value))
        return value < 0 ? "-0" : " 0";
    if (value == 0.0)
        return " 0";
    char buf[64];
    // Fifteen significant digits, as a double is shown, without exponent for
    // the values the station meets (16-bit numbers divided by ten).
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    // When fifteen significant digits still need an exponent, the shortest round-trip form is used
    // instead; any exponent it keeps is left alone by the trimming below.
    if (s.find('e') != std::string::npos) {
        res = std::to_chars(buf, buf + sizeof buf, value);
        s.assign(buf, res.ptr);
    }
    // Trim trailing zeros of a fraction.
    if (s.find('.') != std::string::npos && s.find('e') == std::string::npos) {
        // Trailing fraction zeros and then a bare point are removed, so a text "2.50" becomes
        // "2.5" and "3.0" becomes "3".
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    const bool negative = s.front() == '-';
    std::string digits = negative ? s.substr(1) : s;
    // The zero before the point is dropped after the sign is split off: 0.5 gives " .5" and -0.5
    // gives "-.5".
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.')
        digits.erase(0, 1);
    return (negative ? "-" : " ") + digits;
}

std::string format_mask(double value, std::string_view mask)
{
    // Split the mask into literal prefix, digit part and literal suffix.
    auto is_digit_char = [](char c) { return c == '#' || c == '0' || c == '.'; };
    // For "00: " the digit part is "00" and the suffix is ": "; for "###0.0" the prefix and suffix
    // are empty.
    std::size_t begin = 0;
    while (begin < mask.size() && !is_digit_char(mask[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < mask.size() && is_digit_char(mask[end]))
        ++end;
    const std::string_view prefix = mask.substr(0, begin);
    const std::string_view digits = mask.substr(begin, end - begin);
    const std::string_view suffix = mask.substr(end);

    const std::size_t point = digits.find('.');
    const std::string_view int_part = digits.substr(0, point);
    // For "###0.0" the point is at 4 of 6 characters, so there is 1 decimal and 1 zero before the
    // point. Zeros anywhere in the integer part count, so "#0#0" asks for 2 digits.
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    int min_int_digits = 0;
    for (char c : int_part)
        if (c == '0')
            ++min_int_digits;

    if (!std::isfinite(value))
        value = 0.0;
    const double scale = std::pow(10.0, decimals);
    // Round half away from zero at the mask's decimals; the small nudge keeps
    // values such as 45.55 (stored as 45.549999...) rounding as written.
    double scaled = std::fabs(value) * scale;
    // Example with one decimal: 45.55 scales to about 455.49999; adding 0.5 and the nudge gives
    // 455.99999..., which floors to 456, so the text is "45.6".
    scaled = std::floor(scaled + 0.5 + 1e-9);
    // The sign depends on the rounded value, so -0.04 under "###0.0" rounds to 0 and prints "0.0",
    // not "-0.0".
    const bool negative = value < 0 && scaled > 0;
    const double max_exact = 9e15;
    // The clamp keeps the cast to long long in range and exact.
    if (scaled > max_exact)
        scaled = max_exact;
    const auto whole = static_cast<long long>(scaled);
    const long long scale_int = static_cast<long long>(scale);
    std::string int_text = std::to_string(whole / scale_int);
    // With no zero before the point, a zero integer part vanishes: 0.5 under "##.#" gives ".5".
    if (int_text == "0" && min_int_digits == 0)
        int_text.clear();
    while (static_cast<int>(int_text.size()) < min_int_digits)
        int_text.insert(int_text.begin(), '0');
    std::string out(prefix);
    if (negative)
        out.push_back('-');
    out += int_text;
    if (decimals > 0) {
        // The remainder is padded to the decimals: 3.05 under "0.00" scales to 305, and 305 % 100
        // = 5 becomes "05", giving "3.05".
        std::string frac = std::to_string(whole % scale_int);
        while (static_cast<int>(frac.size()) < decimals)
            frac.insert(frac.begin(), '0');
        out.push_back('.');
        out += frac;
    }
    out += suffix;
    return out;
}

double leading_number(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // The start is taken before the sign, so the sign is part of the text that gets parsed.
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // A lone sign or point, or a text with no digits, reads as 0.
    if (digits == 0)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        std::size_t exp_digits = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            ++j;
            ++exp_digits;
        }
        // "2e3x" reads as 2000, but "1e" and "1e+" read as 1 because the exponent has no digits.
        if (exp_digits > 0)
            i = j;
    }
    std::string number(text.substr(start, i - start));
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range)
        return number.front() == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    if (res.ec != std::errc{})
        return 0.0;
    return value;
}

long long round_half_even(double value)
{
    if (std::isnan(value))
        return 0;
    // 9e18 lies below the largest long long (about 9.22e18), so the saturated results and every
    // cast below stay defined.
    constexpr double limit = 9.0e18;
    if (value >= limit)
        return static_cast<long long>(limit);
    if (value <= -limit)
        return -static_cast<long long>(limit);
    // In the default mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(value));  // default rounding mode: to even
}

long long setting_number(std::string_view text, long long lo, long long hi)
{
    // " 12.5abc" with bounds 0..100 reads 12.5 and rounds to 12. An empty text reads 0, which the
    // bounds still apply to, so with lo 1 it gives 1.
    const long long v = round_half_even(leading_number(text));
    return v < lo ? lo : (v > hi ? hi : v);
}

std::string first_chars(std::string_view text, std::size_t n)
{
    // substr stops at the end of the text, so a text shorter than n comes back whole.
    return std::string(text.substr(0, n));
}

}  // namespace tqv
