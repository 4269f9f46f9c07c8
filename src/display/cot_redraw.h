// What one redraw of the temperature plots shows: the COT temperatures and
// temperature differences of the evaluator's temperature-difference group
// (first sensor td_ssens, td_nsens sensors), the alarm level line and the
// label texts, for the system tab and for the extended view.
#pragma once

#include <string>
#include <vector>

#include "base/station_state.h"

namespace tqv {

enum class CotStyle {
    Tab,       // "COT S1-S8: ", one line per sensor, with a location column
    Extended,  // "S1 - S8: ", the values on one line, no location column
};

struct CotRedraw {
    int x_span = 0;          // both plots' X axes run from 0 to n + 1
    bool draws = false;      // false before the first parameter block: nothing else changes
    std::string cot_range;   // Lbl_ztemp1
    std::string diff_range;  // Lbl_tddiff1
    // Y values of the COT points at x = 1, 2, ...; fewer than n when the group
    // runs past sensor 16.
    std::vector<double> cot_values;
    // The group lies within sensors 1..16. When it does not, the redraw ends
    // after the COT points: the texts below, the difference plot and the
    // alarm line keep what they showed.
    bool complete = false;
    std::vector<double> diff_values;
    std::string cot_text;
    std::string diff_text;
    std::string location_text;  // empty in the extended view
    double alarm_level = 0;     // td_alarmlevel / 10, drawn at x = 0 .. n + 1
};

// `decimal_point` is the machine's locale separator of the "##0.0" values.
CotRedraw plan_cot_redraw(const SystemRecord& r, const PerSensor<std::string>& locations, CotStyle style,
                          char decimal_point = '.');

}  // namespace tqv
