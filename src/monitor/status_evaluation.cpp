#include "monitor/status_evaluation.h"

#include <string>

namespace tqv {
namespace {

struct Reporter {
    StatusSink& sink;
    int system_index;

    void sensor(int code, int n, std::string_view suffix, bool sync)
    {
        const std::string s = std::to_string(system_index + 1);
        const std::string text = "Sensor " + std::to_string(n) + std::string(suffix);
        sink.status_event(code, n, system_index);
        sink.log_write(system_index, text, sync);
        sink.event_write(";TQV " + s + " " + text, sync);
    }

    void system(int code, std::string_view text, bool sync)
    {
        sink.status_event(code, 0, system_index);
        sink.log_write(system_index, text, sync);
        sink.event_write(";TQV " + std::to_string(system_index + 1) + " " + std::string(text), sync);
    }
};

struct Condition {
    Flag& memory;
    bool active;
    int on_code;
    std::string_view on_suffix;
    int off_code;
    std::string_view off_suffix;
};

// Plain on/off condition: an event on each edge.
void edge(Reporter& rep, int n, Condition c, bool sync)
{
    if (c.active && c.memory == kFalse) {
        c.memory = kTrue;
        rep.sensor(c.on_code, n, c.on_suffix, sync);
    } else if (!c.active && c.memory == kTrue) {
        c.memory = kFalse;
        rep.sensor(c.off_code, n, c.off_suffix, sync);
    }
}

// A pre-alarm is held on while its main alarm is active: it reports OFF only
// once both bits are clear.
void pre_alarm(Reporter& rep, int n, Condition c, bool main_active)
{
    if (c.active) {
        if (c.memory == kFalse) {
            c.memory = kTrue;
            rep.sensor(c.on_code, n, c.on_suffix, true);
        }
    } else if (!main_active && c.memory == kTrue) {
        c.memory = kFalse;
        rep.sensor(c.off_code, n, c.off_suffix, true);
    }
}

struct FaultRow {
    int bit;
    int code;
    std::string_view suffix;
};

constexpr FaultRow kSensorFaultRows[kSensorFaults] = {
    {0, 23, " Error DAC high !"},
    {1, 24, " Error DAC low !"},
    {2, 25, " Error DAC calibration !"},
    {3, 26, " Error TRS HIGH !"},
    {4, 27, " Error TRS DIRTY !"},
    {5, 28, " Error TRS too high at DAC OFF !"},
    {7, 29, " Error TEMPERATURE HIGH !"},
    {6, 30, " Error TEMPERATURE LOW !"},
    {8, 31, " Error CPU TEMPERATURE HIGH !"},
    {9, 32, " Error CPU TEMPERATURE LOW !"},
    {10, 33, " POWERUP BUSY !"},
    {12, 37, " UNREQUESTED sensor type !"},
};

constexpr FaultRow kEvaluatorFaultRows[kEvaluatorFaults] = {
    {0, 19, "EvaError no sensor detected !"},
    {1, 20, "EvaError clock !"},
    {2, 21, "EvaError LOG EEPROM !"},
    {8, 22, "EvaError CPU EEPROM !"},
};

struct RelayRow {
    int mask;
    RelayLed led;
    Flag SystemRecord::* state;
    int on_code;
    std::string_view on_text;
    int off_code;
    std::string_view off_text;
};

constexpr RelayRow kRelayRows[] = {
    {0x20, RelayLed::Ready, &SystemRecord::relay_ready, 3, "Ready Relay ON !", 4, "Ready Relay OFF !"},
    {0x80, RelayLed::Alarm1, &SystemRecord::relay_alarm1, 5, "Alarm Relay 1 ON !", 6, "Alarm Relay 1 OFF !"},
    {0x40, RelayLed::Alarm2, &SystemRecord::relay_alarm2, 7, "Alarm Relay 2 ON !", 8, "Alarm Relay 2 OFF !"},
};

}  // namespace

void evaluate_status(StationState& st, int system_index, StatusSink& sink)
{
    SystemRecord& r = st.system(system_index);
    Reporter rep{sink, system_index};

    for (int i = 0; i < kSensors; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int n = i + 1;
        const int w = static_cast<std::uint16_t>(r.sens_status[k]);
        const int f = static_cast<std::uint16_t>(r.sens_error[k]);

        edge(rep, n, {r.ev_ready[k], (w & 0x0001) != 0, 9, " Ready !", 10, " ERROR !"}, false);
        edge(rep, n, {r.ev_inhibit[k], (w & 0x0002) != 0, 35, " Alarm inhibited !", 36, " Alarm enabled !"}, false);
        pre_alarm(rep, n,
                  {r.ev_oil_pre[k], (w & 0x0200) != 0, 11, " Oilmist Prealarm ON !", 12, " Oilmist Prealarm OFF !"},
                  (w & 0x0100) != 0);
        edge(rep, n,
             {r.ev_oil_main[k], (w & 0x0100) != 0, 13, " Oilmist Mainalarm ON !", 14, " Oilmist Mainalarm OFF !"},
             true);
        pre_alarm(rep, n,
                  {r.ev_temp_pre[k], (w & 0x0800) != 0, 15, " Temperature Prealarm ON !", 16,
                   " Temperature Prealarm OFF !"},
                  (w & 0x0400) != 0);
        edge(rep, n,
             {r.ev_temp_main[k], (w & 0x0400) != 0, 17, " Temperature Mainalarm ON !", 18,
              " Temperature Mainalarm OFF !"},
             true);
        pre_alarm(rep, n,
                  {r.ev_tdiff_pre[k], (w & 0x2000) != 0, 38, " Temp. diff. Prealarm ON !", 39,
                   " Temp. diff. Prealarm OFF !"},
                  (w & 0x1000) != 0);
        edge(rep, n,
             {r.ev_tdiff_main[k], (w & 0x1000) != 0, 40, " Temp. diff. Mainalarm ON !", 41,
              " Temp. diff. Mainalarm OFF !"},
             true);

        // Faults report when they appear and clear silently.
        for (int row = 0; row < kSensorFaults; ++row) {
            const FaultRow& fr = kSensorFaultRows[row];
            Flag& memory = r.ev_fault[static_cast<std::size_t>(row)][k];
            if ((f & (1 << fr.bit)) != 0) {
                if (memory == kFalse) {
                    memory = kTrue;
                    rep.sensor(fr.code, n, fr.suffix, false);
                }
            } else {
                memory = kFalse;
            }
        }
    }

    const int eva = static_cast<std::uint16_t>(r.eva_error[0]);
    for (int row = 0; row < kEvaluatorFaults; ++row) {
        const FaultRow& fr = kEvaluatorFaultRows[row];
        Flag& memory = r.ev_eva_fault[static_cast<std::size_t>(row)];
        if ((eva & (1 << fr.bit)) != 0) {
            if (memory == kFalse) {
                memory = kTrue;
                rep.system(fr.code, fr.suffix, false);
            }
        } else {
            memory = kFalse;
        }
    }

    const int relays = static_cast<std::uint16_t>(r.sens_status[0]) & 0xFF;
    for (const RelayRow& rr : kRelayRows) {
        Flag& memory = r.*rr.state;
        if ((relays & rr.mask) != 0) {
            if (r.connected == kTrue)
                sink.relay_led(system_index, rr.led, true);
            if (memory == kFalse) {
                memory = kTrue;
                rep.system(rr.on_code, rr.on_text, true);
                if (rr.led == RelayLed::Alarm1)
                    sink.alarm_raise(system_index, AlarmKind::Main);
                else if (rr.led == RelayLed::Alarm2)
                    sink.alarm_raise(system_index, AlarmKind::Pre);
            }
        } else {
            sink.relay_led(system_index, rr.led, false);
            if (memory == kTrue) {
                memory = kFalse;
                rep.system(rr.off_code, rr.off_text, true);
            }
        }
    }
}

}  // namespace tqv
