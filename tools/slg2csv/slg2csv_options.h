// The command line of tqv-slg2csv.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "log_row.h"

namespace tqv::slg {

struct Slg2CsvOptions {
    std::vector<std::string> files;  // "-" is standard input
    std::string output;              // empty: standard output
    KindFilter kind = KindFilter::All;
    bool scaled = false;
    std::optional<std::string> location;  // overrides the file name and header
    bool help = false;
};

struct Slg2CsvParse {
    Slg2CsvOptions options;
    std::string error;  // empty when the command line is usable
};

// `args` without the program name.
Slg2CsvParse parse_slg2csv_args(const std::vector<std::string>& args);

extern const char* const kSlg2CsvUsage;

}  // namespace tqv::slg
