/*
 * Records in a bitset which of the 65536 holding registers have received a write, and formats
 * register values as dump text. The server calls mark_written after each accepted write, then text
 * or write_file for dumps. Values are read through the pointer given at construction, so each dump
 * shows the registers as they are when it is made.
 */
#include "register_dump.h"

#include <cstdio>

namespace mbserver {

void RegisterDump::mark_written(int start, int count)
{
    // Register numbers outside 0 to 65535 are skipped. For example, start 65530 with count 10
    // marks 65530 to 65535.
    for (int r = start; r < start + count && r < 65536; ++r)
        if (r >= 0)
            written_.set(static_cast<std::size_t>(r));
}

std::string RegisterDump::text(const std::optional<RegisterRanges>& ranges) const
{
    std::string out = "dump begin\n";
    char line[32];
    auto put = [&](int r) {
        std::snprintf(line, sizeof line, "%d %u\n", r, static_cast<unsigned>(registers_[r]));
        out += line;
    };
    if (ranges) {
        // Ranges are shown in the order given, so overlapping ranges repeat registers. Without
        // ranges, every written register is shown in ascending order.
        for (const auto& [a, b] : *ranges)
            for (int r = a; r <= b; ++r)
                put(r);
    } else {
        for (int r = 0; r < 65536; ++r)
            if (written_.test(static_cast<std::size_t>(r)))
                put(r);
    }
    out += "dump end\n";
    return out;
}

bool RegisterDump::write_file(const std::string& path, const std::optional<RegisterRanges>& ranges) const
{
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f)
        return false;
    const std::string t = text(ranges);
    const bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    // fclose is checked too, because buffered data can fail to reach the file at close. On any
    // failure the old file at path stays as it was.
    if (std::fclose(f) != 0 || !ok)
        return false;
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace mbserver
