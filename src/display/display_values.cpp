/*
 * Turns the fields of a system record into what the display shows: gauge positions and texts per
 * value kind 1 to 8, chart samples per chart value 0 to 5, LED changes from a status word, and
 * short label texts. An index outside its range throws std::out_of_range.
 */
#include "display/display_values.h"

#include <stdexcept>

#include "base/text_format.h"

namespace tqv {

namespace {

std::string with_decimal_point(std::string text, char decimal_point)
{
    if (decimal_point != '.') {
        for (char& c : text)
            if (c == '.')
                c = decimal_point;
    }
    return text;
}

}  // namespace

const ValueKind& value_kind(int k)
{
    if (k < 1 || k > kValueKinds)
        throw std::out_of_range("value kind " + std::to_string(k));
    // Kinds are numbered from one, so kind 1 is the table's first entry.
    return kValueKindTable[static_cast<std::size_t>(k - 1)];
}

double gauge_position(const SystemRecord& r, int k, int i)
{
    // Fields such as opa, ref and the COT temperature are stored in tenths and divided here;
    // omc_rel and temp are used as stored.
    switch (k) {
    case 1: return sensor_at(r.opa, i) / 10.0;
    case 2: return sensor_at(r.omc_rel, i);
    case 3: return sensor_at(r.ref, i) / 10.0;
    case 4: return sensor_at(r.temp, i);
    case 5: return sensor_at(r.oilmist, i) / 10.0;
    case 6: return sensor_at(r.trans, i) / 10.0;
    case 7: return sensor_at(r.cot_temp, i) / 10.0;
    case 8: return sensor_at(r.peak_accel, i) / 10.0;
    default: throw std::out_of_range("value kind " + std::to_string(k));
    }
}

std::string gauge_text(const SystemRecord& r, int k, int i, char decimal_point)
{
    // Kinds 3 and 6 show the stored ref and trans values; kinds 1, 5, 7 and 8 show tenths.
    switch (k) {
    case 1: return general_number(sensor_at(r.opa, i) / 10.0);
    case 2: return general_number(sensor_at(r.omc_rel, i));
    case 3: return general_number(sensor_at(r.ref, i));
    case 4: return general_number(sensor_at(r.temp, i));
    case 5: return general_number(sensor_at(r.oilmist, i) / 10.0);
    case 6: return general_number(sensor_at(r.trans, i));
    case 7: return with_decimal_point(format_mask(sensor_at(r.cot_temp, i) / 10.0, "###0.0"), decimal_point);
    case 8: return with_decimal_point(format_mask(sensor_at(r.peak_accel, i) / 10.0, "###0"), decimal_point);
    default: throw std::out_of_range("value kind " + std::to_string(k));
    }
}

std::array<LedChange, kSensorLeds> sensor_led_changes(Word status)
{
    const auto bit = [status](int mask) { return (status & mask) != 0; };
    const auto on_off = [](bool on) { return on ? LedChange::On : LedChange::Off; };
    // A pre-alarm LED goes dark only when neither alarm of its group is set.
    const auto pre = [&](int pre_mask, int main_mask) {
        if (bit(pre_mask))
            return LedChange::On;
        return bit(main_mask) ? LedChange::Keep : LedChange::Off;
    };
    // With status 0x0100, the third LED keeps its state and the fourth goes on; with status 0, all
    // six go off.
    return {on_off(bit(0x0001)), on_off(bit(0x0002)), pre(0x0200, 0x0100),
            on_off(bit(0x0100)), pre(0x0800, 0x0400), on_off(bit(0x0400))};
}

std::string first_characters(std::string_view text, std::size_t n)
{
    // Counts UTF-8 characters by skipping continuation bytes and ends at the lead byte of
    // character n + 1. "Übergang" with n = 3 gives "Übe", which is four bytes; shorter text comes
    // back whole.
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size(); ++end) {
        const auto byte = static_cast<unsigned char>(text[end]);
        const bool continuation = (byte & 0xC0) == 0x80;
        if (!continuation && count++ == n)
            break;
    }
    return std::string(text.substr(0, end));
}

const char* first_chart_caption(bool ext_frame)
{
    // With the extended frame, the first chart value is the peak acceleration, matching
    // chart_sample.
    return ext_frame ? kPeakAccelCaption : kChartValueTable[0].caption;
}

double chart_sample(const SystemRecord& r, bool ext_frame, int i, int v)
{
    switch (v) {
    // Value 0 is the peak acceleration in extended frames and opa otherwise, both in tenths.
    case 0: return ext_frame ? sensor_at(r.peak_accel, i) / 10.0 : sensor_at(r.opa, i) / 10.0;
    case 1: return sensor_at(r.omc_rel, i);
    case 2: return sensor_at(r.ref, i) / 10.0;
    case 3: return sensor_at(r.temp, i);
    case 4: return sensor_at(r.oilmist, i) / 10.0;
    case 5: return sensor_at(r.trans, i) / 10.0;
    default: throw std::out_of_range("chart value " + std::to_string(v));
    }
}

std::string chart_channel_title(int i, int v)
{
    // The sensor number and the one-based value number are joined without a separator.
    return "Value " + general_number(i + 1) + std::to_string(v + 1);
}

}  // namespace tqv
