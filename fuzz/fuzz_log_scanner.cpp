// The station reading its measurement logs back: the block scanner and the
// chart rows laid from what it reads. The input is one control byte and the
// file:
//   byte 0  the block size, in 4,096-byte steps less one (1..256), of the
//           second scan; the first reads the file in one block
// Properties: both scans hand on the same lines with the same stamps, texts
// and offsets, every line is counted once as stamped or damaged, a range
// scan from a line's offset starts with that line, the place found to begin
// reading for a second is the start of the file or of a stamped line, and
// the rows of the chart grid never go back in time.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "display/chart_refill.h"
#include "fuzz_support.h"
#include "logging/log_file_scanner.h"

using namespace tqv;
using tqv::fuzz::check;

namespace {

struct Line {
    std::int64_t seconds, offset;
    std::string text;
    bool operator==(const Line&) const = default;
};

std::vector<Line> scan(const std::string& path, std::size_t block, LogScanResult& result, std::int64_t begin = 0)
{
    std::vector<Line> out;
    LogScanOptions o;
    o.block_size = block;
    o.begin = begin;
    result = scan_log_file(
        path,
        [&](const ScannedLine& l) {
            out.push_back({l.seconds, l.offset, std::string(l.text)});
        },
        o);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tqv::fuzz::silence_debug_trace();
    tqv::fuzz::ByteStream in(data, size);
    const std::size_t block = (static_cast<std::size_t>(in.byte()) + 1) * 4096;
    const std::string_view file = in.rest();
    const std::string path = tqv::fuzz::scratch_dir() + "/scan.slg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    LogScanResult whole_result, pieces_result;
    const std::vector<Line> whole = scan(path, std::size_t{1} << 22, whole_result);
    const std::vector<Line> pieces = scan(path, block, pieces_result);
    check(whole == pieces, "the block size changed what the scan handed on");
    check(whole_result.lines == whole_result.stamped + whole_result.damaged, "a line counted twice or not at all");
    check(whole_result.damaged == pieces_result.damaged, "the block size changed the damaged lines");
    check(whole_result.bytes == static_cast<std::int64_t>(file.size()), "bytes left unread");
    if (!whole.empty()) {
        const Line& middle = whole[whole.size() / 2];
        LogScanResult r;
        const std::vector<Line> from = scan(path, block, r, middle.offset);
        check(!from.empty() && from.front() == middle, "a range scan did not start at its line");
        const std::int64_t begin = seek_stamp(path, middle.seconds);
        bool at_line = begin == 0;
        for (const Line& l : whole)
            at_line = at_line || l.offset == begin;
        check(at_line, "the place to begin reading is not a stamped line's beginning");
    }

    RefillGrid grid{whole.empty() ? 0 : (whole.back().seconds + 5) * 1000, 250, 400};
    ChartRefill refill(grid, [](std::int64_t s) { return s; });
    for (const Line& l : whole)
        refill.line(l.seconds, l.text);
    const HistoryRows rows = refill.finish();
    for (std::size_t r = 1; r < rows.rows(); ++r)
        check(rows.times[r - 1] < rows.times[r], "chart rows out of time order");
    return 0;
}
