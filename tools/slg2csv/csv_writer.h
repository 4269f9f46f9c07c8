// Comma-separated tables as RFC 4180 has them: CR LF after every record, a
// field in double quotes when it holds a comma, a double quote, CR or LF,
// with its double quotes doubled. Bytes are written as they stand (the logs
// are 8-bit text).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "log_row.h"

namespace tqv::slg {

std::string csv_field(std::string_view value);

class CsvWriter {
public:
    CsvWriter(std::ostream& out, std::vector<Column> columns) : out_(out), columns_(std::move(columns)) {}

    // The line of column names; written once, before the first row.
    void header();
    void row(const Row& row);

private:
    std::ostream& out_;
    std::vector<Column> columns_;
    std::string line_;
};

}  // namespace tqv::slg
