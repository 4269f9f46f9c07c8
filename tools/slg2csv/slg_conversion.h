// One measurement log file to CSV rows: bytes in, rows out, and one message
// "FILE:LINE: reason" for every line that gives no row. A damaged line never
// ends the conversion; the next line is read as if nothing had happened.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "csv_writer.h"
#include "log_line_reader.h"
#include "log_row.h"

namespace tqv::slg {

struct ConversionCounts {
    long long lines = 0;
    long long rows = 0;     // rows written (lines of other kinds are read but not written)
    long long skipped = 0;  // damaged lines, each reported
};

class SlgConversion {
public:
    struct Setup {
        std::string label;            // names the file in messages
        std::string location;         // used until the file's header line names one
        bool fixed_location = false;  // header lines do not replace it
        KindFilter filter = KindFilter::All;
        bool scaled = false;
        std::size_t max_line = kMaxLineLength;
    };
    SlgConversion(Setup setup, CsvWriter& csv, std::ostream& problems);

    void feed(std::string_view bytes);
    // The end of the file: a last line without its line end is reported.
    void finish();

    const ConversionCounts& counts() const { return counts_; }

private:
    void line(const RawLine& raw);
    void report(long long number, std::string_view reason);

    std::string label_;
    KindFilter filter_;
    CsvWriter& csv_;
    std::ostream& problems_;
    LineSplitter splitter_;
    RowBuilder rows_;
    ConversionCounts counts_;
    std::size_t max_line_;
};

}  // namespace tqv::slg
