#include "log_line_reader.h"

#include <cstdio>

namespace tqv::slg {

LineSplitter::LineSplitter(std::size_t max_length) : max_length_(max_length) {}

void LineSplitter::emit_line(const Emit& emit, bool terminated)
{
    std::string_view bytes(pending_);
    // The CR of a CR LF line end (a cut line lost its end with the rest).
    if (terminated && !too_long_ && !bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    RawLine line;
    line.number = ++number_;
    line.bytes = bytes;
    line.too_long = too_long_;
    line.terminated = terminated;
    emit(line);
    pending_.clear();
    too_long_ = false;
}

void LineSplitter::feed(std::string_view bytes, const Emit& emit)
{
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, lf);
        if (!too_long_) {
            // One byte more than the cap is kept: it may be the CR of the line end.
            const std::size_t room = max_length_ + 1 - pending_.size();
            if (piece.size() > room) {
                pending_.append(piece.substr(0, room));
                mark_too_long();
            } else {
                pending_.append(piece);
                const bool cr_last = !pending_.empty() && pending_.back() == '\r';
                if (pending_.size() > max_length_ && !cr_last)
                    mark_too_long();
            }
        }
        if (lf == std::string_view::npos)
            return;
        emit_line(emit, true);
        bytes.remove_prefix(lf + 1);
    }
}

void LineSplitter::finish(const Emit& emit)
{
    if (!too_long_ && pending_.size() > max_length_)
        mark_too_long();
    if (!pending_.empty() || too_long_)
        emit_line(emit, false);
    number_ = 0;
}

void LineSplitter::mark_too_long()
{
    too_long_ = true;
    if (pending_.size() > max_length_)
        pending_.resize(max_length_);
}

namespace {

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

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

}  // namespace

LineParse parse_log_line(std::string_view line)
{
    LineParse out;
    // "#mm-dd-yyyy hh:mm:ss " is 21 characters.
    constexpr std::size_t kStampLength = 21;
    if (line.empty() || line[0] != '#') {
        out.error = line.empty() ? "empty line"
                                 : "line does not begin with \"#\": \"" + visible_text(line, 20) + "\"";
        return out;
    }
    LogLine& l = out.line;
    const bool shaped = line.size() >= kStampLength - 1 && line[3] == '-' && line[6] == '-' && line[11] == ' ' &&
                        line[14] == ':' && line[17] == ':';
    if (!shaped || !read_digits(line, 1, 2, l.month) || !read_digits(line, 4, 2, l.day) ||
        !read_digits(line, 7, 4, l.year) || !read_digits(line, 12, 2, l.hour) ||
        !read_digits(line, 15, 2, l.minute) || !read_digits(line, 18, 2, l.second)) {
        out.error = "no date and time \"mm-dd-yyyy hh:mm:ss\" after \"#\"";
        return out;
    }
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
    if (line.size() < kStampLength || line[kStampLength - 1] != ' ') {
        out.error = "no blank and text after the time";
        return out;
    }
    l.text = line.substr(kStampLength);
    out.ok = true;
    return out;
}

std::string visible_text(std::string_view text, std::size_t max)
{
    std::string out;
    for (const char c : text) {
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

}  // namespace tqv::slg
