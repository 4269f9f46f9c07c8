/*
 * Turns one log's bytes into CSV rows. feed hands each chunk to the line splitter, and finish
 * hands over whatever is left. Each raw line then goes to line(), which counts it. line() reports
 * and skips a line that is too long, unterminated, unparsable or unbuildable. It passes the built
 * row to the CSV writer when the filter accepts its kind. The counts grow across calls, and a last
 * line without its line end is only seen once finish is called.
 */
#include "slg_conversion.h"

namespace tqv::slg {

SlgConversion::SlgConversion(Setup setup, CsvWriter& csv, std::ostream& problems)
    : label_(std::move(setup.label)), filter_(setup.filter), csv_(csv), problems_(problems), splitter_(setup.max_line),
      rows_(setup.scaled), max_line_(setup.max_line)
{
    rows_.set_location(std::move(setup.location), setup.fixed_location);
}

void SlgConversion::feed(std::string_view bytes)
{
    splitter_.feed(bytes, [this](const RawLine& raw) { line(raw); });
}

void SlgConversion::finish()
{
    splitter_.finish([this](const RawLine& raw) { line(raw); });
}

void SlgConversion::report(long long number, std::string_view reason)
{
    ++counts_.skipped;
    problems_ << label_ << ':' << number << ": " << reason << '\n';
}

void SlgConversion::line(const RawLine& raw)
{
    ++counts_.lines;
    if (raw.too_long) {
        report(raw.number, "line longer than " + std::to_string(max_line_) + " characters");
        return;
    }
    if (!raw.terminated) {
        // The station writes every line with its CR LF in one go: a last line
        // without it was cut short (a full disk, a copy taken mid-write).
        report(raw.number, "truncated line at the end of the file (no line end)");
        return;
    }
    const StampedLineParse parsed = parse_stamped_line(raw.bytes);
    if (!parsed.ok) {
        report(raw.number, parsed.error);
        return;
    }
    RowBuilder::Outcome built = rows_.build(parsed.line);
    if (!built.row) {
        report(raw.number, built.error);
        return;
    }
    // A line of a kind the filter rejects is counted under lines but not under rows or skipped,
    // and it gives no message.
    if (!filter_accepts(filter_, built.row->kind))
        return;
    csv_.row(*built.row);
    ++counts_.rows;
}

}  // namespace tqv::slg
