// One line of a measurement log as one table row. Frames are decoded with the
// station's own interpretation into a scratch state, so the columns hold
// exactly what the station's record holds after that frame.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/station_state.h"
#include "log_line_reader.h"

namespace tqv::slg {

// What a line holds. Frames (the text begins with ":") are sorted by their
// address; every other line, the file's header line included, is an event.
enum class LineKind { Sensor, Parameter, Text, Other, Event };

// Which rows a table gets: one kind, or all of them with a "kind" column.
enum class KindFilter { Sensor, Parameter, Text, Other, Event, All };

const char* kind_name(LineKind kind);
std::optional<KindFilter> kind_filter_from_name(std::string_view name);
bool filter_accepts(KindFilter filter, LineKind kind);

// Every column a table can have, in table order.
enum class Column {
    // clang-format off
    Kind, Date, Time, IsoTime, Location, Sensor, Fields,
    Opa, OmcRel, Ref, Temp, Oilmist, Trans, SensStatus, SensError, EvaError, CotTemp, Tdiff, PeakAccel,
    Idcode, EvaVer, EvaSnr, EvaNrsens,
    Almlevel, Prealarmlevel, Talmlevel, Talmplevel, Trsdirty, Trshyst, Opalimit, Malarmlevel2, Alm2sensor,
    TdSsens, TdNsens, TdEna, TdAlarmlevel, TdPalarmlevel, TdAlmena, TdTalminh, Talmlevel2, Talmplevel2,
    Text,
    Count
};
// clang-format on
inline constexpr std::size_t kColumnCount = static_cast<std::size_t>(Column::Count);

const char* column_name(Column c);
// The columns of a table of these rows.
std::vector<Column> columns_for(KindFilter filter);

struct Row {
    LineKind kind = LineKind::Event;
    std::array<std::string, kColumnCount> cells;  // empty: the line does not carry it
    std::string& operator[](Column c) { return cells[static_cast<std::size_t>(c)]; }
    const std::string& operator[](Column c) const { return cells[static_cast<std::size_t>(c)]; }
};

// The header line of a log file: ":89 TQV Logger ", the version text, two
// blanks and the location.
bool is_header_text(std::string_view text);
// The location a header line names; nullopt when the text is not one.
std::optional<std::string> header_location(std::string_view text);
// The location in a log file name "<stamp>Va_<location>.slg" (directories
// before it are ignored); empty when the name has another form.
std::string location_from_file_name(std::string_view path);

// Turns the lines of one log into rows. Keeps the location (from the file
// name, replaced by the file's header line) and a scratch station state.
class RowBuilder {
public:
    // `scaled`: values the station keeps in tenths are written divided by 10.
    explicit RowBuilder(bool scaled = false) : scaled_(scaled) {}

    // `fixed`: header lines do not replace it.
    void set_location(std::string location, bool fixed = false)
    {
        location_ = std::move(location);
        fixed_location_ = fixed;
    }
    const std::string& location() const { return location_; }

    struct Outcome {
        std::optional<Row> row;
        std::string error;  // why the line gives no row
    };
    Outcome build(const StampedLine& line);

private:
    void sensor_cells(Row& row, int sensor, std::size_t frame_length) const;
    void parameter_cells(Row& row, std::string_view logged) const;
    std::string tenths(long long value) const;

    bool scaled_;
    std::string location_;
    bool fixed_location_ = false;
    StationState scratch_;
};

}  // namespace tqv::slg
