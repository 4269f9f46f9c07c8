/*
 * Turns stamped log lines into table rows. build sends each line whose text starts with ':' and is
 * not the header line through interpret_frame into the scratch StationState, then sorts it by the
 * frame address into sensor, parameter, text or other and copies values out of system record 0.
 * Every other line becomes an event row, and a header line among them can set the location. The
 * Column enum, kColumnNames and column_range share one order, so names and ranges follow the
 * enum's layout. The helpers for kinds, filters, header text and file names serve the option
 * parser and the table's column list.
 */
#include "log_row.h"

#include <cstdio>

#include "link/frame_codec.h"
#include "link/frame_interpretation.h"

namespace tqv::slg {

namespace {

constexpr std::string_view kHeaderPrefix = ":89 TQV Logger ";

// Indexed by Column, so the entries must stay in the enum's order and number exactly kColumnCount;
// column_name needs c below Column::Count.
constexpr const char* kColumnNames[kColumnCount] = {
    "kind",          "date",           "time",         "iso_time",      "location",   "sensor",      "fields",
    "opa",           "omc_rel",        "ref",          "temp",          "oilmist",    "trans",       "sens_status",
    "sens_error",    "eva_error",      "cot_temp",     "tdiff",         "peak_accel", "idcode",      "eva_ver",
    "eva_snr",       "eva_nrsens",     "almlevel",     "prealarmlevel", "talmlevel",  "talmplevel",  "trsdirty",
    "trshyst",       "opalimit",       "malarmlevel2", "alm2sensor",    "td_ssens",   "td_nsens",    "td_ena",
    "td_alarmlevel", "td_palarmlevel", "td_almena",    "td_talminh",    "talmlevel2", "talmplevel2", "text",
};

// Both ends are inclusive and the walk uses the enum's integer values; Sensor..PeakAccel gives the
// 14 columns from Sensor through PeakAccel.
std::vector<Column> column_range(Column first, Column last)
{
    std::vector<Column> out;
    for (auto c = static_cast<int>(first); c <= static_cast<int>(last); ++c)
        out.push_back(static_cast<Column>(c));
    return out;
}

// A sensor frame's fields from the frame length with its CR LF: the same
// thresholds the interpretation uses to read or clear the later fields.
int sensor_field_count(std::size_t length)
{
    // A 40-byte frame (CR LF included) is below 45 but at least 37, so it carries 9 fields.
    if (length >= 52)
        return 12;
    if (length >= 45)
        return 11;
    if (length >= 37)
        return 9;
    if (length >= 28)
        return 7;
    return 6;
}

std::string iso_time(const StampedLine& l)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", l.year, l.month, l.day, l.hour, l.minute, l.second);
    return buf;
}

// The sensor number of an event line "Sensor N ..." (N 1..16), else empty.
std::string event_sensor(std::string_view text)
{
    constexpr std::string_view kPrefix = "Sensor ";
    // At most two digits are read and a blank must follow: "Sensor 12 alarm" gives "12", while
    // "Sensor 0 x", "Sensor 123 x" and "Sensor 5" with nothing after all give empty.
    if (text.substr(0, kPrefix.size()) != kPrefix)
        return {};
    text.remove_prefix(kPrefix.size());
    int n = 0;
    std::size_t digits = 0;
    while (digits < text.size() && digits < 2 && text[digits] >= '0' && text[digits] <= '9')
        n = n * 10 + (text[digits++] - '0');
    if (digits == 0 || n < 1 || n > kSensors || digits >= text.size() || text[digits] != ' ')
        return {};
    return std::to_string(n);
}

}  // namespace

const char* kind_name(LineKind kind)
{
    switch (kind) {
    case LineKind::Sensor: return "sensor";
    case LineKind::Parameter: return "parameter";
    case LineKind::Text: return "text";
    case LineKind::Other: return "other";
    case LineKind::Event: return "event";
    }
    // Reached only for a value outside the named enumerators, which falls back to "event".
    return "event";
}

std::optional<KindFilter> kind_filter_from_name(std::string_view name)
{
    // Names match exactly and case-sensitively; anything else gives nullopt, which the parser
    // reports as an unknown kind.
    if (name == "sensor")
        return KindFilter::Sensor;
    if (name == "parameter")
        return KindFilter::Parameter;
    if (name == "text")
        return KindFilter::Text;
    if (name == "other")
        return KindFilter::Other;
    if (name == "event")
        return KindFilter::Event;
    if (name == "all")
        return KindFilter::All;
    return std::nullopt;
}

bool filter_accepts(KindFilter filter, LineKind kind)
{
    // Relies on the first five KindFilter enumerators having the same order as LineKind, so
    // comparing both as ints compares the kinds.
    return filter == KindFilter::All || static_cast<int>(filter) == static_cast<int>(kind);
}

const char* column_name(Column c)
{
    return kColumnNames[static_cast<std::size_t>(c)];
}

std::vector<Column> columns_for(KindFilter filter)
{
    // Every table starts with date, time, iso_time and location; All replaces that start with the
    // whole range from Kind to Text, so the kind column comes first.
    std::vector<Column> out{Column::Date, Column::Time, Column::IsoTime, Column::Location};
    auto add = [&out](const std::vector<Column>& more) { out.insert(out.end(), more.begin(), more.end()); };
    switch (filter) {
    case KindFilter::Sensor: add(column_range(Column::Sensor, Column::PeakAccel)); break;
    case KindFilter::Parameter: add(column_range(Column::Idcode, Column::Talmplevel2)); break;
    case KindFilter::Text:
    // Text and other frames get no decoded columns, so their tables show only the logged text.
    case KindFilter::Other: out.push_back(Column::Text); break;
    case KindFilter::Event: add({Column::Sensor, Column::Text}); break;
    case KindFilter::All: out = column_range(Column::Kind, Column::Text); break;
    }
    return out;
}

bool is_header_text(std::string_view text)
{
    // A text shorter than the prefix compares only itself against the prefix and so never matches.
    return text.substr(0, kHeaderPrefix.size()) == kHeaderPrefix;
}

std::optional<std::string> header_location(std::string_view text)
{
    if (!is_header_text(text))
        return std::nullopt;
    // The version text ends in a blank and one more blank comes before the
    // location, which may itself hold blanks.
    const std::size_t gap = text.find("  ", kHeaderPrefix.size());
    // ":89 TQV Logger 1.2  Hall 3" gives "Hall 3"; the search starts after the prefix, so the
    // prefix's own trailing blank cannot start the gap.
    if (gap == std::string_view::npos)
        return std::nullopt;
    return std::string(text.substr(gap + 2));
}

std::string location_from_file_name(std::string_view path)
{
    // Only '/' counts as a directory separator.
    if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    constexpr std::string_view kExtension = ".slg";
    constexpr std::string_view kMark = "Va_";
    if (path.size() < kExtension.size() || path.substr(path.size() - kExtension.size()) != kExtension)
        return {};
    path.remove_suffix(kExtension.size());
    std::size_t digits = 0;
    while (digits < path.size() && path[digits] >= '0' && path[digits] <= '9')
        ++digits;
    // yyyymmdd for daily files, yyyymmddhh for hourly ones.
    if ((digits != 8 && digits != 10) || path.substr(digits, kMark.size()) != kMark)
        return {};
    // "12345678Va_Hall.slg" gives "Hall"; nine digits or a missing "Va_" give empty.
    return std::string(path.substr(digits + kMark.size()));
}

std::string RowBuilder::tenths(long long value) const
{
    if (!scaled_)
        return std::to_string(value);
    // The sign is written apart so the remainder digit stays positive: scaled, -15 gives "-1.5"
    // and 7 gives "0.7".
    const long long magnitude = value < 0 ? -value : value;
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

void RowBuilder::sensor_cells(Row& row, int sensor, std::size_t frame_length) const
{
    // interpret_frame was given system 0, so the frame's values sit in system(0) of the scratch
    // state; sensor is the frame address, already checked below kSensors.
    const SystemRecord& r = scratch_.system(0);
    const auto i = static_cast<std::size_t>(sensor);
    const int fields = sensor_field_count(frame_length);
    // Rows number sensors from 1 while addresses count from 0.
    row[Column::Sensor] = std::to_string(sensor + 1);
    row[Column::Fields] = std::to_string(fields);
    row[Column::Opa] = tenths(r.opa[i]);
    row[Column::OmcRel] = std::to_string(r.omc_rel[i]);
    row[Column::Ref] = tenths(r.ref[i]);
    row[Column::Temp] = std::to_string(r.temp[i]);
    row[Column::Oilmist] = tenths(r.oilmist[i]);
    row[Column::Trans] = tenths(r.trans[i]);
    // Fields a shorter frame does not carry stay empty: the record's zero
    // there means "not sent", not a measured zero.
    if (fields >= 7)
        row[Column::SensStatus] = std::to_string(r.sens_status[i]);
    if (fields >= 9) {
        row[Column::SensError] = std::to_string(r.sens_error[i]);
        row[Column::EvaError] = std::to_string(r.eva_error[i]);
    }
    if (fields >= 11) {
        row[Column::CotTemp] = tenths(static_cast<long long>(r.cot_temp[i]));
        row[Column::Tdiff] = tenths(r.tdiff[i]);
    }
    if (fields >= 12)
        row[Column::PeakAccel] = tenths(r.peak_accel[i]);
}

void RowBuilder::parameter_cells(Row& row, std::string_view logged) const
{
    // The station reads a short parameter frame all the same (missing
    // characters read as nothing, the CR LF into the texts); the table shows
    // only what the logged line carries.
    const auto carried = [&logged](int position, int length) {
        return static_cast<std::size_t>(position + length - 1) <= logged.size();
    };
    const SystemRecord& r = scratch_.system(0);
    row[Column::Idcode] = text_field(logged, 4, 5);
    row[Column::EvaVer] = text_field(logged, 9, 13);
    row[Column::EvaSnr] = text_field(logged, 38, 8);
    if (carried(46, 2))
        row[Column::EvaNrsens] = std::to_string(r.eva_nrsens);
    const Word words[] = {r.almlevel,      r.prealarmlevel,  r.talmlevel,  r.talmplevel, r.trsdirty,   r.trshyst,
                          r.opalimit,      r.malarmlevel2,   r.alm2sensor, r.td_ssens,   r.td_nsens,   r.td_ena,
                          r.td_alarmlevel, r.td_palarmlevel, r.td_almena,  r.td_talminh, r.talmlevel2, r.talmplevel2};
    // The eighteen words fill Almlevel through Talmplevel2 in enum order, four characters each
    // from position 48, so the last one spans 116 to 119.
    auto column = static_cast<int>(Column::Almlevel);
    int position = 48;
    for (const Word w : words) {
        if (carried(position, 4))
            row[static_cast<Column>(column)] = std::to_string(w);
        ++column;
        position += 4;
    }
}

RowBuilder::Outcome RowBuilder::build(const StampedLine& line)
{
    Outcome out;
    Row row;
    const std::string_view text = line.text;
    // The header line starts with ':' too but is handled as an event so that it can set the
    // location.
    if (!text.empty() && text[0] == ':' && !is_header_text(text)) {
        // The log holds the frame without its CR LF; the interpretation
        // counts the line end in a frame's length.
        std::string frame(text);
        frame += "\r\n";
        const InterpretResult r = interpret_frame(scratch_, frame, 0);
        // A rejected frame gives no row, only the error for the caller to report.
        if (!r.ok) {
            out.error = "frame not accepted: " + r.error;
            return out;
        }
        // Relies on an accepted frame holding valid hex digits at this place.
        const int address = *hex_value(frame, 2, 2) & 0x0FFF;
        if (address < kSensors) {
            row.kind = LineKind::Sensor;
            // frame.size() includes the appended CR LF, which the thresholds in sensor_field_count
            // count.
            sensor_cells(row, address, frame.size());
        } else if (address == kParameterFrameAddress) {
            row.kind = LineKind::Parameter;
            // The logged text is passed, not frame, so the carried checks see the length without
            // CR LF.
            parameter_cells(row, text);
        } else {
            row.kind = address == kTextFrameAddress ? LineKind::Text : LineKind::Other;
        }
    } else {
        row.kind = LineKind::Event;
        // A header line sets the location for this and every later row unless it was fixed; rows
        // before it keep the location from the file name.
        if (auto where = header_location(text); where && !fixed_location_)
            location_ = std::move(*where);
        row[Column::Sensor] = event_sensor(text);
    }
    // These cells are filled for every kind; columns_for decides which of them reach the table.
    row[Column::Kind] = kind_name(row.kind);
    row[Column::Date] = std::string(line.date);
    row[Column::Time] = std::string(line.time);
    row[Column::IsoTime] = iso_time(line);
    row[Column::Location] = location_;
    row[Column::Text] = std::string(text);
    out.row = std::move(row);
    return out;
}

}  // namespace tqv::slg
