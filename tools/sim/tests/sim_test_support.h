// Helpers shared by the simulator suites: decode a frame with the station's
// own interpretation and compare a sensor record with the values sent.
#pragma once

#include <QString>
#include <QTest>

#include <string>
#include <string_view>

#include "base/station_state.h"
#include "frame_builder.h"
#include "link/frame_interpretation.h"

namespace tqv::sim::test {

inline QString q(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// What the station's record holds for one sensor, in the simulator's terms.
inline SensorValues stored_values(const SystemRecord& r, int sensor) {
    const auto i = static_cast<std::size_t>(sensor);
    SensorValues v;
    v.opa = r.opa[i];
    v.omc_rel = r.omc_rel[i];
    v.ref = r.ref[i];
    v.temp = r.temp[i];
    v.oilmist = r.oilmist[i];
    v.trans = r.trans[i];
    v.sens_status = r.sens_status[i];
    v.sens_error = r.sens_error[i];
    v.eva_error = r.eva_error[i];
    v.cot_temp = static_cast<int>(r.cot_temp[i]);
    v.tdiff = r.tdiff[i];
    v.peak_accel = r.peak_accel[i];
    return v;
}

// The values a frame of `fields` fields carries; the rest read as cleared.
inline SensorValues carried(SensorValues v, int fields) {
    if (fields < 9) v.sens_error = v.eva_error = 0;
    if (fields < 11) v.cot_temp = v.tdiff = 0;
    if (fields < 12) v.peak_accel = 0;
    return v;
}

inline QString describe(const SensorValues& v) {
    return QStringLiteral("opa %1 omc %2 ref %3 temp %4 oil %5 trans %6 status %7 error %8 eva %9 cot %10 "
                          "tdiff %11 peak %12")
        .arg(v.opa)
        .arg(v.omc_rel)
        .arg(v.ref)
        .arg(v.temp)
        .arg(v.oilmist)
        .arg(v.trans)
        .arg(v.sens_status, 4, 16, QLatin1Char('0'))
        .arg(v.sens_error, 4, 16, QLatin1Char('0'))
        .arg(v.eva_error, 4, 16, QLatin1Char('0'))
        .arg(v.cot_temp)
        .arg(v.tdiff)
        .arg(v.peak_accel);
}

}  // namespace tqv::sim::test
