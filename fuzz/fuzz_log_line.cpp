// The log tools reading a measurement log: tqv-slg2csv's conversion (line
// splitter, stamp parser, rows from the station's frame interpretation, CSV
// writer) and tqv-sim's replay reader. The input is two option bytes and the
// file:
//   byte 0        size of the pieces the file arrives in, less one (1..256)
//   byte 1 bit 0  values in tenths are scaled
//          bit 1  a line cap of 64 characters instead of the usual one
//          bit 2  the location is fixed (header lines do not replace it)
//          bits 4-6  the kind of rows written (modulo the number of kinds)
// Properties: the output does not depend on how the file was cut into
// pieces, every line is counted once, and each line gives a row, a skip
// message or (for a kind filtered out) nothing.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "csv_writer.h"
#include "fuzz_support.h"
#include "slg_conversion.h"
#include "slg_reader.h"

using namespace tqv;
using tqv::fuzz::check;

namespace {

struct Converted {
    std::string csv;
    std::string problems;
    slg::ConversionCounts counts;
};

Converted convert(std::string_view file, std::size_t piece, const slg::SlgConversion::Setup& setup)
{
    std::ostringstream csv_out;
    std::ostringstream problems;
    slg::CsvWriter csv(csv_out, slg::columns_for(setup.filter));
    csv.header();
    slg::SlgConversion conversion(setup, csv, problems);
    for (std::size_t at = 0; at < file.size(); at += piece)
        conversion.feed(file.substr(at, piece));
    conversion.finish();
    return {csv_out.str(), problems.str(), conversion.counts()};
}

long long line_count(std::string_view file)
{
    const auto lf = std::count(file.begin(), file.end(), '\n');
    return lf + (!file.empty() && file.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tqv::fuzz::ByteStream in(data, size);
    const std::size_t piece = std::size_t{in.byte()} + 1;
    const std::uint8_t options = in.byte();
    const std::string_view file = in.rest();

    slg::SlgConversion::Setup setup;
    setup.label = "fuzz.slg";
    setup.location = slg::location_from_file_name("logs/Engine1/20240312Va_Engine1.slg");
    setup.scaled = (options & 1) != 0;
    setup.max_line = (options & 2) ? 64 : slg::kMaxLineLength;
    setup.fixed_location = (options & 4) != 0;
    setup.filter = static_cast<slg::KindFilter>(((options >> 4) & 7) % 6);

    const Converted whole = convert(file, std::max<std::size_t>(file.size(), 1), setup);
    const Converted pieces = convert(file, piece, setup);
    check(pieces.csv == whole.csv && pieces.problems == whole.problems, "output independent of the pieces");
    check(whole.counts.lines == line_count(file), "every line counted once");
    check(whole.counts.rows + whole.counts.skipped <= whole.counts.lines, "at most one row or message per line");
    check(static_cast<long long>(std::count(whole.problems.begin(), whole.problems.end(), '\n')) ==
              whole.counts.skipped,
          "one message per skipped line");
    if (setup.filter == slg::KindFilter::All)
        check(whole.counts.rows + whole.counts.skipped == whole.counts.lines, "every line a row or a message");

    std::istringstream replay{std::string(file)};
    sim::SlgReader reader(replay, setup.max_line);
    long long frames = 0;
    while (const auto line = reader.next_frame()) {
        check(sim::is_logged_frame(line->text), "the replay reader gives frames only");
        check(++frames <= line_count(file), "the replay reader ends");
    }
    check(reader.frames() == frames && reader.lines() <= line_count(file), "the replay reader counts what it reads");
    return 0;
}
