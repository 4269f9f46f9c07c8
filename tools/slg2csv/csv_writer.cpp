/*
 * Writes CSV records to a stream: header and row each rebuild the reused buffer line_ in the order
 * of columns_ and send it whole, ended by CR LF.
 */
#include "csv_writer.h"

namespace tqv::slg {

std::string csv_field(std::string_view value)
{
    // Fields without a comma, quote, CR or LF pass unchanged; a"b becomes "a""b".
    if (value.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(value);
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for (const char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void CsvWriter::header()
{
    line_.clear();
    for (std::size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0)
            line_ += ',';
        line_ += column_name(columns_[k]);
    }
    line_ += "\r\n";
    out_ << line_;
}

void CsvWriter::row(const Row& row)
{
    line_.clear();
    for (std::size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0)
            line_ += ',';
        line_ += csv_field(row[columns_[k]]);
    }
    line_ += "\r\n";
    out_ << line_;
}

}  // namespace tqv::slg
