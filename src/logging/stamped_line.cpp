/*
 * Parses "#mm-dd-yyyy hh:mm:ss text" lines field by field at fixed offsets. It checks that the
 * date exists in the Gregorian calendar and that the time lies within a day. The results are views
 * into the caller's line, so that line must outlive them. stamp_seconds turns a parsed stamp into
 * seconds on one continuous count, and visible_text renders arbitrary bytes for error messages.
 */
#include "logging/stamped_line.h"

#include <cstdio>

namespace tqv {

namespace {

// Reads n decimal digits starting at pos; the caller must ensure pos + n is within s. On a
// non-digit it returns false, leaving value holding the digits read so far.
bool read_digits(std::string_view s, std::size_t pos, std::size_t n, int& value)
{
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

bool leap_year(int y)
{
    // Example: 1900 is not a leap year; 2000 and 2024 are.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12. The caller tests the month range first, and || stops before this call
    // otherwise.
    return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

}  // namespace

StampedLineParse parse_stamped_line(std::string_view line)
{
    StampedLineParse out;
    // "#mm-dd-yyyy hh:mm:ss " is 21 characters.
    constexpr std::size_t kStampLength = 21;
    if (line.empty() || line[0] != '#') {
        out.error = line.empty() ? "empty line" : "line does not begin with \"#\": \"" + visible_text(line, 20) + "\"";
        return out;
    }
    StampedLine& l = out.line;
    // A length of 20 suffices here because the tested offsets reach only index 19. The blank at
    // index 20 is checked after the date and time, so a stamp with nothing after it is reported as
    // missing text rather than as a bad stamp.
    const bool shaped = line.size() >= kStampLength - 1 && line[3] == '-' && line[6] == '-' && line[11] == ' ' &&
                        line[14] == ':' && line[17] == ':';
    if (!shaped || !read_digits(line, 1, 2, l.month) || !read_digits(line, 4, 2, l.day) ||
        !read_digits(line, 7, 4, l.year) || !read_digits(line, 12, 2, l.hour) || !read_digits(line, 15, 2, l.minute) ||
        !read_digits(line, 18, 2, l.second)) {
        out.error = "no date and time \"mm-dd-yyyy hh:mm:ss\" after \"#\"";
        return out;
    }
    // These views are set before the range checks so the error messages below can quote them.
    l.date = line.substr(1, 10);
    l.time = line.substr(12, 8);
    if (l.month < 1 || l.month > 12 || l.day < 1 || l.day > days_in_month(l.year, l.month)) {
        out.error = "bad date " + std::string(l.date);
        return out;
    }
    if (l.hour > 23 || l.minute > 59 || l.second > 59) {
        out.error = "bad time " + std::string(l.time);
        return out;
    }
    // A line of exactly 21 characters passes, with empty text.
    if (line.size() < kStampLength || line[kStampLength - 1] != ' ') {
        out.error = "no blank and text after the time";
        return out;
    }
    l.text = line.substr(kStampLength);
    out.ok = true;
    return out;
}

std::int64_t stamp_seconds(const StampedLine& l)
{
    // Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
    int y = l.year - (l.month <= 2 ? 1 : 0);
    // Years are shifted so each starts in March and February's leap day comes last. era counts
    // 400-year cycles of 146097 days, rounding down for negative years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (l.month + (l.month > 2 ? -3 : 9)) + 2) / 5 + l.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Example: 01-01-1970 gives y 1969, era 4, yoe 369, doy 306 and doe 135080; then 4 × 146097 +
    // 135080 - 719468 = 0 days.
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + l.hour * 3600 + l.minute * 60 + l.second;
}

std::string visible_text(std::string_view text, std::size_t max)
{
    std::string out;
    for (const char c : text) {
        // max counts output characters, and an escape takes four of them. With max 4, the bytes
        // 0x01 'a' 'b' give "\x01...". A text that ends exactly at max gets no "...".
        if (out.size() >= max) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(u));
            out += hex;
        }
    }
    return out;
}

}  // namespace tqv
