/*
 * Holds the usage text and the command-line parser. parse_slg2csv_args walks the arguments once,
 * fills Slg2CsvOptions and stops at the first bad option with out.error set. main prints
 * kSlg2CsvUsage when help is set, reports the error otherwise, and then lets output, kind, scaled
 * and location steer the conversion of the listed files.
 */
#include "slg2csv_options.h"

namespace tqv::slg {

// A raw string, printed exactly as laid out; the kind names and the 4096 limit named here match
// kind_filter_from_name and kMaxLineLength.
const char* const kSlg2CsvUsage = R"(Usage: tqv-slg2csv [options] FILE.slg...

Turns measurement logs of the TQV station into CSV (RFC 4180: commas, CR LF,
double quotes where needed). Every line of a log becomes one row; frames are
decoded exactly as the station decodes them. Files are read in the order
given and go into one table with one header line.

Options:
  -o, --output FILE   write the table to FILE (default: standard output)
  --kind KIND         which lines become rows (default all):
                        sensor     sensor frames (addresses 00..0F)
                        parameter  parameter frames (address 81)
                        text       text frames (address 80)
                        other      frames of any other address
                        event      every line that is not a frame: the file
                                   header, Log Started, status events,
                                   Evaluator (not) connected, Measure Stopped
                        all        every line, with a "kind" column
  --scaled            write the values the station keeps in tenths divided
                      by 10 (opa, ref, oilmist, trans, cot_temp, tdiff,
                      peak_accel); without it every value is the raw number
                      the station stores
  --location TEXT     the location column for every file (default: from the
                      file's header line, else from its name
                      <stamp>Va_<location>.slg)
  -h, --help          show this text

Columns:
  date, time          as written in the log (mm-dd-yyyy, hh:mm:ss)
  iso_time            the same moment as yyyy-mm-ddThh:mm:ss
  location            the system's location
  sensor              sensor number 1..16 (sensor frames; event lines
                      "Sensor N ...")
  fields              fields the sensor frame carries: 7, 9, 11 or 12
  opa omc_rel ref temp oilmist trans sens_status sens_error eva_error
  cot_temp tdiff peak_accel
                      the sensor frame's values as decimal numbers; fields a
                      shorter frame does not carry are empty (7 fields: no
                      sens_error onwards; 9: no cot_temp onwards; 11: no
                      peak_accel)
  idcode eva_ver eva_snr eva_nrsens almlevel ... talmplevel2
                      the parameter frame's texts and eighteen words; in a
                      short frame, what it does not carry is empty
  text                the logged text (event rows, text and other frames;
                      with --kind all, every row)

Damaged lines (no "#date time " stamp, a date or time that does not exist, a
frame the station would not accept, a line longer than 4096 characters, a
last line cut off without its line end) are reported on standard error as
FILE:LINE: reason and skipped; the rest of the file is still converted.

Exit status: 0 every line was converted, 1 some lines or files were skipped,
2 bad usage or the output could not be written.
)";

Slg2CsvParse parse_slg2csv_args(const std::vector<std::string>& args)
{
    Slg2CsvParse out;
    Slg2CsvOptions& o = out.options;
    bool only_files = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // value takes the next argument by advancing k, so the loop skips it; with none left it
        // sets the error and the caller returns at once.
        auto value = [&](std::string& into) {
            if (k + 1 >= args.size()) {
                out.error = a + " needs a value";
                return false;
            }
            into = args[++k];
            return true;
        };
        // A lone "-" means standard input and an empty argument is taken as a file name; after
        // "--" even words starting with '-' are files.
        if (only_files || a == "-" || a.empty() || a[0] != '-') {
            o.files.push_back(a);
        } else if (a == "--") {
            only_files = true;
        } else if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "-o" || a == "--output") {
            if (!value(o.output))
                return out;
            // An empty name would mean standard output in main, so it is rejected here instead.
            if (o.output.empty()) {
                out.error = a + ": the file name is empty";
                return out;
            }
        } else if (a == "--kind") {
            std::string name;
            if (!value(name))
                return out;
            const auto kind = kind_filter_from_name(name);
            if (!kind) {
                out.error = "--kind: unknown kind \"" + name + "\" (sensor, parameter, text, other, event or all)";
                return out;
            }
            // A later --kind overrides an earlier one, as with -o and --location.
            o.kind = *kind;
        } else if (a == "--scaled") {
            o.scaled = true;
        } else if (a == "--location") {
            std::string where;
            if (!value(where))
                return out;
            // Setting the optional, even to an empty text, fixes the location for every file.
            o.location = where;
        } else {
            out.error = "unknown option " + a;
            return out;
        }
    }
    // With help asked for no file is needed; otherwise an empty file list is an error.
    if (!o.help && o.files.empty())
        out.error = "no log file given";
    return out;
}

}  // namespace tqv::slg
