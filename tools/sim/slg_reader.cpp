#include "slg_reader.h"

#include <limits>

namespace tqv::sim {

namespace {

bool digits(std::string_view s, std::size_t pos, std::size_t n, int& value) {
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

}  // namespace

std::optional<SlgLine> parse_slg_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // "#mm-dd-yyyy hh:mm:ss " is 21 characters.
    if (line.size() < 21 || line[0] != '#' || line[3] != '-' || line[6] != '-' || line[11] != ' ' ||
        line[14] != ':' || line[17] != ':' || line[20] != ' ')
        return std::nullopt;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!digits(line, 1, 2, month) || !digits(line, 4, 2, day) || !digits(line, 7, 4, year) ||
        !digits(line, 12, 2, hour) || !digits(line, 15, 2, minute) || !digits(line, 18, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    SlgLine out;
    out.stamp = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    out.text = std::string(line.substr(21));
    return out;
}

bool is_logged_frame(std::string_view text) {
    return !text.empty() && text[0] == ':' && text.substr(0, 15) != ":89 TQV Logger ";
}

SlgReader::SlgReader(std::istream& in, std::size_t max_line) : in_(in), buffer_(max_line + 2, '\0') {}

std::optional<SlgLine> SlgReader::next_frame() {
    for (;;) {
        in_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        const std::streamsize got = in_.gcount();
        if (in_.eof() && got == 0) return std::nullopt;
        if (in_.fail() && !in_.eof()) {
            // Longer than the buffer: skip the rest of it.
            in_.clear();
            in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            ++lines_;
            ++malformed_;
            continue;
        }
        if (in_.bad()) return std::nullopt;
        ++lines_;
        // gcount includes the '\n' that getline consumed.
        std::string_view line(buffer_.data(), static_cast<std::size_t>(got));
        if (!line.empty() && line.back() == '\0') line.remove_suffix(1);
        std::optional<SlgLine> parsed = parse_slg_line(line);
        if (!parsed) {
            if (!line.empty() && line != "\r") ++malformed_;
            if (in_.eof()) return std::nullopt;
            continue;
        }
        if (!is_logged_frame(parsed->text)) continue;
        ++frames_;
        return parsed;
    }
}

}  // namespace tqv::sim
