// Named scenarios: what one evaluator reports over time. A scenario is a
// sequence of steps that repeats; each step changes the values and status
// bits of one target sensor (or of the evaluator) on top of normal running.
// Everything is a pure function of (time, seed), so a run can be repeated
// exactly and a test can ask for the state in the middle of any step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame_builder.h"

namespace tqv::sim {

// Status word bits of a sensor.
inline constexpr int kReady = 0x0001;
inline constexpr int kInhibited = 0x0002;
inline constexpr int kOilMain = 0x0100;
inline constexpr int kOilPre = 0x0200;
inline constexpr int kTempMain = 0x0400;
inline constexpr int kTempPre = 0x0800;
inline constexpr int kTdiffMain = 0x1000;
inline constexpr int kTdiffPre = 0x2000;
// Relay bits in the low byte of sensor 1's status word.
inline constexpr int kReadyRelay = 0x20;
inline constexpr int kAlarmRelay2 = 0x40;  // pre-alarm
inline constexpr int kAlarmRelay1 = 0x80;  // main alarm
inline constexpr int kRelayBits = kReadyRelay | kAlarmRelay1 | kAlarmRelay2;

enum class StepEffect {
    normal,
    oil_rising,
    oil_pre,
    oil_main,
    oil_falling,
    temp_pre,
    temp_main,
    tdiff_pre,
    tdiff_main,
    sensor_fault,     // bit: the sensor error bit
    evaluator_fault,  // bit: the evaluator error bit
    inhibited,
    inhibited_oil_high,
    silent,     // the evaluator sends nothing
    disturbed,  // stray bytes and broken frames between the frames
};

struct ScenarioStep {
    std::string name;
    double duration = 0;  // seconds
    StepEffect effect = StepEffect::normal;
    int bit = 0;
};

struct ScenarioConfig {
    std::string name = "normal";
    std::uint64_t seed = 1;
    int sensors = 8;           // 1..16
    int target = 0;            // sensor number 1..sensors the steps act on; 0 = default
    double step_seconds = 10;  // length of each step
    double loss_seconds = 0;   // length of a link loss; 0 = step_seconds
    ParameterSet params = default_parameters(8);
};

// The whole evaluator at one moment.
struct EvaluatorSnapshot {
    int sensors = 0;
    std::array<SensorValues, 16> values{};
    const ScenarioStep* step = nullptr;
    bool silent = false;
    bool disturbed = false;
};

struct ScenarioInfo {
    std::string name;
    std::string description;
};

class Scenario {
public:
    // All scenario names with a one-line description each, in help order.
    static const std::vector<ScenarioInfo>& catalogue();
    // nullopt for an unknown name.
    static std::optional<Scenario> make(const ScenarioConfig& config);

    EvaluatorSnapshot at(double t) const;
    // The step in force at time t, and the time at which it ends.
    const ScenarioStep& step_at(double t) const;
    double step_end(double t) const;

    const std::vector<ScenarioStep>& steps() const { return steps_; }
    // Start time of step i within the first cycle.
    double step_start(std::size_t i) const;
    double cycle_length() const { return cycle_; }
    // Sensor index 0..15 the steps act on.
    int target_index() const { return target_; }
    const ScenarioConfig& config() const { return config_; }

private:
    Scenario(ScenarioConfig config, std::vector<ScenarioStep> steps);
    std::size_t step_index(double t, double* end) const;

    ScenarioConfig config_;
    std::vector<ScenarioStep> steps_;
    double cycle_ = 0;
    int target_ = 0;
};

// Names of the sensor error bits 0..12 and of the evaluator error bits, as
// the step names use them.
std::string sensor_fault_name(int bit);
std::string evaluator_fault_name(int bit);

}  // namespace tqv::sim
