/*
 * Streams the frame lines of a measurement log. SlgReader reads each line into a fixed buffer,
 * counts it, skips a line that overflows the buffer, parses it with parse_slg_line and returns it
 * only when is_logged_frame accepts it. A caller calls next_frame until nullopt. parse_slg_line
 * strips CR and LF and leaves the stamp and text to the station's stamped-line parser.
 */
#include "slg_reader.h"

#include <limits>

#include "logging/stamped_line.h"

namespace tqv::sim {

std::optional<SlgLine> parse_slg_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const StampedLineParse parsed = parse_stamped_line(line);
    if (!parsed.ok) return std::nullopt;
    SlgLine out;
    out.stamp = stamp_seconds(parsed.line);
    out.text = std::string(parsed.line.text);
    return out;
}

bool is_logged_frame(std::string_view text) {
    // 15 is the length of the header prefix, so any other text starting with ':' counts as a
    // frame.
    return !text.empty() && text[0] == ':' && text.substr(0, 15) != ":89 TQV Logger ";
}

// getline stores at most size-1 characters plus a '\0', so the buffer holds max_line characters of
// text plus one more, such as a trailing '\r'.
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
        // The '\0' is dropped only when getline consumed a newline. A final line without one has
        // gcount equal to the characters stored.
        if (!line.empty() && line.back() == '\0') line.remove_suffix(1);
        std::optional<SlgLine> parsed = parse_slg_line(line);
        if (!parsed) {
            // Blank lines and a lone CR are not counted as malformed.
            if (!line.empty() && line != "\r") ++malformed_;
            // A last line without a newline sets eof.
            if (in_.eof()) return std::nullopt;
            continue;
        }
        if (!is_logged_frame(parsed->text)) continue;
        ++frames_;
        return parsed;
    }
}

}  // namespace tqv::sim
