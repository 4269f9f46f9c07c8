// tqv-slg2csv: measurement logs of the station to CSV tables.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "csv_writer.h"
#include "slg2csv_options.h"
#include "slg_conversion.h"

namespace {

using namespace tqv::slg;

// Reads one file (or standard input for "-") through the conversion; false
// when the file could not be opened or read to its end.
bool convert_file(const std::string& name, const Slg2CsvOptions& o, CsvWriter& csv, bool& lines_skipped)
{
    // in starts at standard input and switches only when the file opens; binary mode keeps the
    // stored bytes, CR LF included.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (name != "-") {
        file.open(name, std::ios::binary);
        if (!file) {
            std::cerr << name << ": cannot open: " << std::strerror(errno) << '\n';
            return false;
        }
        in = &file;
    }
    SlgConversion::Setup setup;
    setup.label = name;
    // An explicit --location wins and is marked fixed so header lines cannot replace it; otherwise
    // the file name gives a start that a header line may override.
    setup.location = o.location ? *o.location : location_from_file_name(name);
    setup.fixed_location = o.location.has_value();
    setup.filter = o.kind;
    setup.scaled = o.scaled;
    SlgConversion conversion(std::move(setup), csv, std::cerr);
    std::vector<char> buffer(1 << 16);
    // The last read reaches end of file with fewer bytes, so gcount is still fed before the loop
    // stops.
    while (*in) {
        in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in->gcount());
        if (got > 0)
            conversion.feed(std::string_view(buffer.data(), got));
    }
    // End of file sets eof and fail but not bad, so only bad counts as a read error.
    const bool read_to_end = !in->bad();
    // finish runs even after a read error, so the unterminated rest is still handled and counted.
    conversion.finish();
    if (!read_to_end)
        std::cerr << name << ": read error after line " << conversion.counts().lines << '\n';
    if (conversion.counts().skipped > 0)
        lines_skipped = true;
    return read_to_end;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::ios::sync_with_stdio(false);
    // Help is checked before the error, so -h alone succeeds although no file is given.
    const Slg2CsvParse parse = parse_slg2csv_args(std::vector<std::string>(argv + 1, argv + argc));
    if (parse.options.help) {
        std::cout << kSlg2CsvUsage;
        return 0;
    }
    if (!parse.error.empty()) {
        std::cerr << "tqv-slg2csv: " << parse.error << "\nTry tqv-slg2csv --help\n";
        return 2;
    }
    const Slg2CsvOptions& o = parse.options;

    std::ofstream file;
    std::ostream* out = &std::cout;
    if (!o.output.empty()) {
        file.open(o.output, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "tqv-slg2csv: cannot write " << o.output << ": " << std::strerror(errno) << '\n';
            return 2;
        }
        out = &file;
    }
    // One header serves all files: every file's rows go into the same table chosen by --kind.
    CsvWriter csv(*out, columns_for(o.kind));
    csv.header();
    bool skipped = false;
    for (const std::string& name : o.files)
        if (!convert_file(name, o, csv, skipped))
            skipped = true;
    out->flush();
    // Write errors show only here, after the flush, and give exit status 2.
    if (!*out) {
        std::cerr << "tqv-slg2csv: cannot write " << (o.output.empty() ? "standard output" : o.output) << '\n';
        return 2;
    }
    return skipped ? 1 : 0;
}
