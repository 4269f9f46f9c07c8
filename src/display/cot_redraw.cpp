/*
 * Works out, without touching any widget, what one redraw of the COT and difference plots shows
 * for the td_nsens sensors from td_ssens on. The result holds point values in degrees, range
 * headings and label texts in tab or extended style.
 */
#include "display/cot_redraw.h"

#include "base/text_format.h"
#include "display/display_values.h"

namespace tqv {

namespace {

constexpr std::size_t kLocationChars = 9;

std::string tenths(double value, char decimal_point)
{
    // Stored values are tenths of a degree: 456 becomes 45.6, and only then is the point swapped
    // for the locale separator.
    std::string text = format_mask(value / 10.0, "##0.0");
    if (decimal_point != '.')
        for (char& c : text)
            if (c == '.')
                c = decimal_point;
    return text;
}

}  // namespace

CotRedraw plan_cot_redraw(const SystemRecord& r, const PerSensor<std::string>& locations, CotStyle style,
                          char decimal_point)
{
    CotRedraw out;
    const int a = r.td_ssens;
    const int n = r.td_nsens;
    // This is set before the early return, so the axes are sized even when nothing draws.
    out.x_span = n + 1;
    if (a <= 0 || n <= 0)
        return out;
    out.draws = true;

    const std::string first = std::to_string(a);
    const std::string last = std::to_string(a + n - 1);
    if (style == CotStyle::Tab) {
        out.cot_range = "COT S" + first + "-S" + last + ": ";
        out.diff_range = "T-diff S" + first + "-S" + last + ": ";
    } else {
        out.cot_range = "S" + first + " - S" + last + ": ";
        out.diff_range = out.cot_range;
    }

    const bool tab = style == CotStyle::Tab;
    for (int j = 0; j < n; ++j) {
        const int k = a - 1 + j;
        // With td_ssens 14 and td_nsens 5, sensors 14 to 16 give three points, then sensor 17 ends
        // the plan with cot_text empty and complete false.
        if (k >= kSensors) {
            // The group runs past sensor 16: the rest of the redraw is skipped.
            out.cot_text.clear();
            return out;
        }
        const double cot = r.cot_temp[static_cast<std::size_t>(k)];
        out.cot_values.push_back(cot / 10.0);
        if (tab)
            out.cot_text += "S" + format_mask(k + 1, "00: ") + tenths(cot, decimal_point) + "C \n";
        else
            out.cot_text += tenths(cot, decimal_point) + "C ";
    }
    out.complete = true;

    for (int j = 0; j < n; ++j) {
        const auto k = static_cast<std::size_t>(a - 1 + j);
        const double diff = r.tdiff[k];
        out.diff_values.push_back(diff / 10.0);
        out.diff_text += tenths(diff, decimal_point) + (tab ? "C \n" : "C ");
        if (tab) {
            const std::string& loc = locations[k];
            // An empty location still takes a line, so the location lines stay aligned with the
            // value lines; longer locations are cut to nine characters.
            out.location_text += loc.empty() ? std::string(" ") : first_characters(loc, kLocationChars);
            out.location_text += '\n';
        }
    }
    out.alarm_level = r.td_alarmlevel / 10.0;
    return out;
}

}  // namespace tqv
