/*
 * Computes what an evaluator reports at time t. base_values draws each sensor's drifting values
 * from seeded noise, apply_step lays the current step's effect over the target sensor or the
 * evaluator word in sensor 1, and finish derives temperature differences, rounds into field ranges
 * and sets the relays. Scenario keeps the steps that steps_for builds from the name, their summed
 * length as the cycle, and a zero-based target; step_index folds any time onto that repeating
 * cycle.
 */
#include "scenario.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "value_noise.h"

namespace tqv::sim {

namespace {

// Values of one sensor while a moment is being worked out, before they are
// rounded into the fields of its frame.
struct RawSensor {
    double temp = 0;  // degrees
    double cot = 0;   // tenths of a degree
    double oil = 0;   // tenths of mg/l
    double ref = 0;
    double trans = 0;
    double peak = 0;
    int status = 0;
    int error = 0;
    int eva = 0;
    std::optional<double> tdiff_wanted;  // tenths of a degree
};

using RawEvaluator = std::array<RawSensor, 16>;

// Noise streams: sixteen per sensor, one for the engine.
constexpr std::uint64_t kEngineStream = 1000;
constexpr std::uint64_t kOffsetStream = 2000;
// Sensor k's quantity q gets stream k * 16 + q; quantities 1 to 6 are used, so sensor 2's oil mist
// is stream 35, below the engine and offset streams.
std::uint64_t stream(int sensor, int quantity) {
    return static_cast<std::uint64_t>(sensor * 16 + quantity);
}

// Rounds, then clamps into lo..hi, so 4096.4 becomes 4095 for a 12-bit field; NaN, which is
// unequal to itself, gives lo.
int clamp_int(double v, int lo, int hi) {
    if (!(v == v)) return lo;  // NaN
    const double r = std::round(v);
    return static_cast<int>(std::clamp(r, static_cast<double>(lo), static_cast<double>(hi)));
}
int unsigned12(double v) {
    return clamp_int(v, 0, 0x0FFF);
}
int signed16(double v) {
    return clamp_int(v, -32768, 32767);
}
double lerp(double a, double b, double p) {
    return a + (b - a) * p;
}

// Fills only the first c.sensors entries; the rest stay as the caller zeroed them.
void base_values(const ScenarioConfig& c, RawEvaluator& raw, double t) {
    const auto seed = c.seed;
    // All sensors of an engine share its temperature; each sits a little
    // above or below it for good.
    const double engine = 78.0 + 3.0 * smooth_noise(seed, kEngineStream, t, 1.0 / 30.0);
    for (int k = 0; k < c.sensors; ++k) {
        RawSensor& r = raw[static_cast<std::size_t>(k)];
        // Depends on the sensor index and not on t, so each sensor keeps one offset for the whole
        // run: unit_hash less a half, times 6.
        const double offset = (unit_hash(seed, kOffsetStream, static_cast<std::uint64_t>(k)) - 0.5) * 6.0;
        r.temp = engine + offset + 0.6 * smooth_noise(seed, stream(k, 1), t, 0.5);
        // The COT reading is the same base temperature in tenths, with its own noise on top.
        r.cot = (engine + offset) * 10.0 + 4.0 * smooth_noise(seed, stream(k, 2), t, 1.0);
        r.oil = std::max(0.0, 1.5 + 1.2 * smooth_noise(seed, stream(k, 3), t, 0.5));
        r.ref = 1000.0 + 15.0 * smooth_noise(seed, stream(k, 4), t, 0.2);
        r.trans = 975.0 + 8.0 * smooth_noise(seed, stream(k, 5), t, 0.2);
        r.peak = 25.0 + 12.0 * smooth_noise(seed, stream(k, 6), t, 2.0);
        r.status = kReady;
    }
}

// Only bits 3, 4, 6 and 7 change readings; other faults show only in the error word.
void sensor_fault_values(RawSensor& r, int bit) {
    switch (bit) {
        case 3: r.trans = 1150; break;  // TRS high
        case 4: r.trans = 700; break;   // TRS dirty
        case 6:
            r.temp = -25;
            r.cot = -250;
            break;  // temperature low
        case 7:
            r.temp = 130;
            r.cot = 1300;
            break;  // temperature high
        default: break;
    }
}

// p is the step's progress from 0 at its start to 1 at its end, so effects that use it move
// smoothly across the step.
void apply_step(const ScenarioConfig& c, RawEvaluator& raw, int target, const ScenarioStep& step, double p) {
    RawSensor& r = raw[static_cast<std::size_t>(target)];
    const ParameterSet& par = c.params;
    const double pre = par.prealarmlevel();
    const double alm = par.almlevel();
    switch (step.effect) {
        case StepEffect::normal:
        case StepEffect::silent:
        case StepEffect::disturbed: break;
        // Moves from the noisy base towards 95 % of the pre-alarm level, ending just below it
        // without setting any alarm bit.
        case StepEffect::oil_rising: r.oil = lerp(r.oil, pre * 0.95, p); break;
        case StepEffect::oil_pre:
            // Sits between 20 % and 80 % of the way from pre-alarm to main-alarm level; with
            // levels 10 and 20 and p = 0.5 it is 15.
            r.oil = lerp(pre, alm, 0.2 + 0.6 * p);
            r.status |= kOilPre;
            break;
        case StepEffect::oil_main:
            // From 1.1 to 1.5 times the main-alarm level over the step, with the pre-alarm bit set
            // alongside.
            r.oil = alm * (1.1 + 0.4 * p);
            r.status |= kOilMain | kOilPre;
            break;
        // Starts at 90 % of the pre-alarm level and returns to the base value by the step's end.
        case StepEffect::oil_falling: r.oil = lerp(pre * 0.9, r.oil, p); break;
        case StepEffect::temp_pre:
            r.temp = (par.talmplevel() + par.talmlevel()) / 2.0 + 0.3 * p;
            r.cot = r.temp * 10.0;
            r.status |= kTempPre;
            break;
        case StepEffect::temp_main:
            r.temp = par.talmlevel() + 3.0 + 2.0 * p;
            r.cot = r.temp * 10.0;
            r.status |= kTempMain | kTempPre;
            break;
        case StepEffect::tdiff_pre:
            // Only a wish here: temperature_differences later warms the sensor's COT until its
            // difference equals this.
            r.tdiff_wanted = (par.td_palarmlevel() + par.td_alarmlevel()) / 2.0;
            r.status |= kTdiffPre;
            break;
        case StepEffect::tdiff_main:
            r.tdiff_wanted = par.td_alarmlevel() + 10.0 + 10.0 * p;
            r.status |= kTdiffMain | kTdiffPre;
            break;
        case StepEffect::sensor_fault:
            r.error |= 1 << step.bit;
            // A faulty sensor is not ready, which also drops the ready relay in finish.
            r.status &= ~kReady;
            sensor_fault_values(r, step.bit);
            break;
        case StepEffect::evaluator_fault:
            // The evaluator error word travels in sensor 1's frame.
            raw[0].eva |= 1 << step.bit;
            break;
        case StepEffect::inhibited: r.status |= kInhibited; break;
        case StepEffect::inhibited_oil_high:
            // An inhibited sensor reports its oil mist but raises no alarm.
            r.status |= kInhibited;
            // 1.2 times the main-alarm level, yet no oil alarm bit is set.
            r.oil = alm * 1.2;
            break;
    }
}

// The temperature difference of a sensor is its COT temperature against the
// mean of the evaluator's group. A sensor asked to show a given difference
// is warmed until it does.
void temperature_differences(const ScenarioConfig& c, RawEvaluator& raw, std::array<double, 16>& tdiff) {
    tdiff.fill(0);
    // td_ssens is one-based and td_nsens a count; with 3, 4 and eight sensors the group is indices
    // 2 to 5.
    const int first = std::max(0, c.params.td_ssens() - 1);
    const int last = std::min(c.sensors, first + std::max(0, c.params.td_nsens()));
    const int n = last - first;
    // An empty group, as when td_ssens lies past the configured sensors, leaves every difference
    // zero.
    if (n <= 0) return;
    auto mean = [&] {
        double sum = 0;
        for (int k = first; k < last; ++k) sum += raw[static_cast<std::size_t>(k)].cot;
        return sum / n;
    };
    // With one sensor in the group its difference is always zero, so a wish is ignored; so is a
    // wish from a sensor outside the group.
    if (n >= 2) {
        for (int k = first; k < last; ++k) {
            RawSensor& r = raw[static_cast<std::size_t>(k)];
            if (!r.tdiff_wanted) continue;
            // The mean is taken anew, since each adjustment moves it; apply_step sets a wish on
            // the target only.
            const double m = mean();
            // Raising cot by x raises the mean by x / n, so the difference grows by x (n - 1) / n;
            // e.g. n = 4, all cot 800, wish 60: x = 80, cot 880, mean 820, difference 60.
            r.cot += (*r.tdiff_wanted - (r.cot - m)) * n / (n - 1.0);
        }
    }
    const double m = mean();
    for (int k = first; k < last; ++k) tdiff[static_cast<std::size_t>(k)] = raw[static_cast<std::size_t>(k)].cot - m;
}

void finish(const ScenarioConfig& c, RawEvaluator& raw, EvaluatorSnapshot& s) {
    std::array<double, 16> tdiff{};
    temperature_differences(c, raw, tdiff);
    const int almlevel = c.params.almlevel();
    // Any evaluator error keeps the ready relay off from the start.
    bool all_ready = raw[0].eva == 0;
    bool main_alarm = false;
    bool pre_alarm = false;
    for (int k = 0; k < c.sensors; ++k) {
        const RawSensor& r = raw[static_cast<std::size_t>(k)];
        SensorValues& v = s.values[static_cast<std::size_t>(k)];
        v.oilmist = unsigned12(r.oil);
        v.opa = unsigned12(3.0 + r.oil * 1.6);
        // Oil mist as a percentage of the main-alarm level, e.g. 24 against 20 gives 120; 0 when
        // that level is not positive.
        v.omc_rel = almlevel > 0 ? unsigned12(r.oil * 100.0 / almlevel) : 0;
        v.ref = unsigned12(r.ref);
        v.temp = signed16(r.temp);
        v.trans = unsigned12(r.trans);
        v.sens_status = r.status & 0x3FFF;
        v.sens_error = r.error & 0x1FFF;
        v.eva_error = r.eva & 0x0FFF;
        v.cot_temp = signed16(r.cot);
        v.tdiff = signed16(tdiff[static_cast<std::size_t>(k)]);
        v.peak_accel = signed16(r.peak);
        // The ready relay needs every configured sensor ready; an alarm bit on any sensor sets its
        // relay.
        all_ready = all_ready && (r.status & kReady) != 0;
        main_alarm = main_alarm || (r.status & (kOilMain | kTempMain | kTdiffMain)) != 0;
        pre_alarm = pre_alarm || (r.status & (kOilPre | kTempPre | kTdiffPre)) != 0;
    }
    // The relays are the evaluator's: their bits ride in sensor 1's word.
    int relays = 0;
    if (all_ready) relays |= kReadyRelay;
    if (main_alarm) relays |= kAlarmRelay1;
    if (pre_alarm) relays |= kAlarmRelay2;
    // ORed into the status already copied, so sensor 1's own bits stay beside the relay bits.
    s.values[0].sens_status |= relays;
}

std::vector<ScenarioStep> oilmist_steps(double T) {
    return {{"normal", T, StepEffect::normal},
            {"rising", T, StepEffect::oil_rising},
            {"pre-alarm", T, StepEffect::oil_pre},
            {"main alarm", T, StepEffect::oil_main},
            {"falling", T, StepEffect::oil_falling}};
}
std::vector<ScenarioStep> temp_steps(double T) {
    return {{"normal", T, StepEffect::normal},
            {"pre-alarm", T, StepEffect::temp_pre},
            {"main alarm", T, StepEffect::temp_main}};
}
std::vector<ScenarioStep> tdiff_steps(double T) {
    return {{"normal", T, StepEffect::normal},
            {"pre-alarm", T, StepEffect::tdiff_pre},
            {"main alarm", T, StepEffect::tdiff_main}};
}
std::vector<ScenarioStep> sensor_fault_steps(double T) {
    std::vector<ScenarioStep> steps{{"normal", T, StepEffect::normal}};
    // Twelve faults: bits 0 to 10 and 12, skipping 11.
    for (int bit : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12})
        steps.push_back({sensor_fault_name(bit), T, StepEffect::sensor_fault, bit});
    return steps;
}
std::vector<ScenarioStep> evaluator_fault_steps(double T) {
    std::vector<ScenarioStep> steps{{"normal", T, StepEffect::normal}};
    for (int bit : {0, 1, 2, 8}) steps.push_back({evaluator_fault_name(bit), T, StepEffect::evaluator_fault, bit});
    return steps;
}
std::vector<ScenarioStep> inhibit_steps(double T) {
    return {{"normal", T, StepEffect::normal},
            {"inhibited", T, StepEffect::inhibited},
            {"inhibited, oil mist high", T, StepEffect::inhibited_oil_high}};
}
// The silent step lasts the loss time, not T.
std::vector<ScenarioStep> link_loss_steps(double T, double loss) {
    return {{"normal", T, StepEffect::normal}, {"silent", loss, StepEffect::silent}};
}
std::vector<ScenarioStep> noise_steps(double T) {
    return {{"stray bytes and broken frames", T, StepEffect::disturbed}};
}

// An unknown name gives no steps, which make turns into nullopt.
std::vector<ScenarioStep> steps_for(const std::string& name, double T, double loss) {
    if (name == "normal") return {{"running", T, StepEffect::normal}};
    if (name == "oilmist-alarm") return oilmist_steps(T);
    if (name == "temp-alarm") return temp_steps(T);
    if (name == "tdiff-alarm") return tdiff_steps(T);
    if (name == "sensor-fault") return sensor_fault_steps(T);
    if (name == "eva-fault") return evaluator_fault_steps(T);
    if (name == "inhibit") return inhibit_steps(T);
    if (name == "link-loss") return link_loss_steps(T, loss);
    if (name == "noise") return noise_steps(T);
    if (name == "tour") {
        std::vector<ScenarioStep> all;
        for (const char* part : {"oilmist-alarm", "temp-alarm", "tdiff-alarm", "sensor-fault", "eva-fault", "inhibit",
                                 "link-loss", "noise"}) {
            // Each step is copied, so the part's name can be prefixed, e.g. "temp-alarm:
            // pre-alarm".
            for (ScenarioStep s : steps_for(part, T, loss)) {
                s.name = std::string(part) + ": " + s.name;
                all.push_back(std::move(s));
            }
        }
        return all;
    }
    return {};
}

}  // namespace

std::string sensor_fault_name(int bit) {
    switch (bit) {
        case 0: return "DAC high";
        case 1: return "DAC low";
        case 2: return "DAC calibration";
        case 3: return "TRS high";
        case 4: return "TRS dirty";
        case 5: return "TRS too high at DAC off";
        case 6: return "temperature low";
        case 7: return "temperature high";
        case 8: return "CPU temperature high";
        case 9: return "CPU temperature low";
        case 10: return "power-up busy";
        case 12: return "unrequested sensor type";
        default: return "sensor error bit " + std::to_string(bit);
    }
}

std::string evaluator_fault_name(int bit) {
    switch (bit) {
        case 0: return "no sensor detected";
        case 1: return "clock";
        case 2: return "log EEPROM";
        case 8: return "CPU EEPROM";
        default: return "evaluator error bit " + std::to_string(bit);
    }
}

const std::vector<ScenarioInfo>& Scenario::catalogue() {
    static const std::vector<ScenarioInfo> list{
        {"normal", "all sensors ready, values drifting around their normal levels"},
        {"oilmist-alarm", "oil mist of the target sensor rises: pre-alarm with alarm relay 2, "
                          "main alarm with alarm relay 1, then falls back"},
        {"temp-alarm", "temperature of the target sensor: pre-alarm, then main alarm"},
        {"tdiff-alarm", "temperature difference of the target sensor: pre-alarm, then main alarm"},
        {"sensor-fault", "the twelve sensor faults of the target sensor one after another "
                         "(sensor not ready, ready relay off)"},
        {"eva-fault", "the four evaluator faults one after another (ready relay off)"},
        {"inhibit", "target sensor alarm inhibited, then inhibited with high oil mist and no alarm"},
        {"link-loss", "normal running, then no bytes at all for the loss time"},
        {"noise", "normal values with stray bytes, cut frames and frames with bad characters between"},
        {"tour", "all scenarios above one after another"},
    };
    return list;
}

Scenario::Scenario(ScenarioConfig config, std::vector<ScenarioStep> steps)
    : config_(std::move(config)), steps_(std::move(steps)) {
    for (const ScenarioStep& s : steps_) cycle_ += s.duration;
    // A target of 0 or below falls back to sensor 3; the number is then clamped to 1..sensors and
    // made zero-based, so 20 with eight sensors gives index 7.
    const int wanted = config_.target > 0 ? config_.target : 3;
    target_ = std::clamp(wanted, 1, config_.sensors) - 1;
}

std::optional<Scenario> Scenario::make(const ScenarioConfig& config) {
    if (config.sensors < 1 || config.sensors > 16) return std::nullopt;
    // NaN fails this test too; with every duration positive, cycle_ is positive and step_index
    // never divides by zero.
    if (!(config.step_seconds > 0)) return std::nullopt;
    // loss_seconds of 0 or less takes the step length.
    const double loss = config.loss_seconds > 0 ? config.loss_seconds : config.step_seconds;
    std::vector<ScenarioStep> steps = steps_for(config.name, config.step_seconds, loss);
    if (steps.empty()) return std::nullopt;
    return Scenario(config, std::move(steps));
}

std::size_t Scenario::step_index(double t, double* end) const {
    // Negative t counts as the first cycle. Steps of 10 s, cycle 30: t = 47 is cycle 1, base 30;
    // step 0 stops at 40, step 1 at 50 > 47, so index 1, end 50.
    const double cycles = std::floor(std::max(0.0, t) / cycle_);
    const double base = cycles * cycle_;
    double start = base;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const double stop = start + steps_[i].duration;
        if (t < stop || i + 1 == steps_.size()) {
            if (end) *end = stop;
            return i;
        }
        start = stop;
    }
    if (end) *end = base + cycle_;
    return steps_.size() - 1;
}

const ScenarioStep& Scenario::step_at(double t) const {
    return steps_[step_index(t, nullptr)];
}

double Scenario::step_end(double t) const {
    double end = 0;
    step_index(t, &end);
    return end;
}

double Scenario::step_start(std::size_t i) const {
    double start = 0;
    // Steps past the end add nothing, so any i from the step count upward gives the cycle length.
    for (std::size_t k = 0; k < i && k < steps_.size(); ++k) start += steps_[k].duration;
    return start;
}

EvaluatorSnapshot Scenario::at(double t) const {
    double end = 0;
    const std::size_t index = step_index(t, &end);
    const ScenarioStep& step = steps_[index];
    // Fraction of the step gone: duration 10, end 50, t = 47 gives 0.7.
    const double progress = std::clamp(1.0 - (end - t) / step.duration, 0.0, 1.0);

    // Zeroed, so sensors past config_.sensors report all-zero values.
    RawEvaluator raw{};
    base_values(config_, raw, t);
    apply_step(config_, raw, target_, step, progress);

    EvaluatorSnapshot s;
    s.sensors = config_.sensors;
    // Points into steps_, so it stays valid only while this Scenario lives.
    s.step = &step;
    s.silent = step.effect == StepEffect::silent;
    s.disturbed = step.effect == StepEffect::disturbed;
    finish(config_, raw, s);
    return s;
}

}  // namespace tqv::sim
