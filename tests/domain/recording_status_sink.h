// A status sink that checks the shape of every report as it arrives (status
// line, then measurement-log line, then event-log line, with matching code,
// sensor, system and wording) and records each complete report by its
// measurement-log text. LED switches and alarm raises are recorded between
// them as "led Ready on" and "raise Main". A report that breaks the shape is
// recorded as "BROKEN: ...", so it shows in any comparison.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string_view>

#include "monitor/status_evaluation.h"

namespace tqv::test {

// The measurement-log wording of every event code: for sensor events the
// suffix after "Sensor n", for system events the whole text.
struct LogWording {
    // When true, text is appended to "Sensor n", and the sensor number must be 1 to 16.
    bool names_sensor;
    const char* text;
};

inline const std::map<int, LogWording>& log_wording()
{
    // Built once on the first call. A code not listed here, such as 34, makes log_write record
    // "unknown code".
    static const std::map<int, LogWording> table = {
        {3, {false, "Ready Relay ON !"}},
        {4, {false, "Ready Relay OFF !"}},
        {5, {false, "Alarm Relay 1 ON !"}},
        {6, {false, "Alarm Relay 1 OFF !"}},
        {7, {false, "Alarm Relay 2 ON !"}},
        {8, {false, "Alarm Relay 2 OFF !"}},
        {9, {true, " Ready !"}},
        {10, {true, " ERROR !"}},
        {11, {true, " Oilmist Prealarm ON !"}},
        {12, {true, " Oilmist Prealarm OFF !"}},
        {13, {true, " Oilmist Mainalarm ON !"}},
        {14, {true, " Oilmist Mainalarm OFF !"}},
        {15, {true, " Temperature Prealarm ON !"}},
        {16, {true, " Temperature Prealarm OFF !"}},
        {17, {true, " Temperature Mainalarm ON !"}},
        {18, {true, " Temperature Mainalarm OFF !"}},
        {19, {false, "EvaError no sensor detected !"}},
        {20, {false, "EvaError clock !"}},
        {21, {false, "EvaError LOG EEPROM !"}},
        {22, {false, "EvaError CPU EEPROM !"}},
        {23, {true, " Error DAC high !"}},
        {24, {true, " Error DAC low !"}},
        {25, {true, " Error DAC calibration !"}},
        {26, {true, " Error TRS HIGH !"}},
        {27, {true, " Error TRS DIRTY !"}},
        {28, {true, " Error TRS too high at DAC OFF !"}},
        {29, {true, " Error TEMPERATURE HIGH !"}},
        {30, {true, " Error TEMPERATURE LOW !"}},
        {31, {true, " Error CPU TEMPERATURE HIGH !"}},
        {32, {true, " Error CPU TEMPERATURE LOW !"}},
        {33, {true, " POWERUP BUSY !"}},
        {35, {true, " Alarm inhibited !"}},
        {36, {true, " Alarm enabled !"}},
        {37, {true, " UNREQUESTED sensor type !"}},
        {38, {true, " Temp. diff. Prealarm ON !"}},
        {39, {true, " Temp. diff. Prealarm OFF !"}},
        {40, {true, " Temp. diff. Mainalarm ON !"}},
        {41, {true, " Temp. diff. Mainalarm OFF !"}},
    };
    return table;
}

// Each report moves through pending_. status_event opens it, log_write fills and checks the log
// text, and event_write checks the event line, records the report and clears it. Any call out of
// that order adds a BROKEN entry instead of throwing, so one test run can show several faults.
class RecordingStatusSink : public StatusSink {
public:
    explicit RecordingStatusSink(int system_index) : system_(system_index) {}

    // Completed reports, LED lines, raise lines and BROKEN lines, in the order they arrived.
    QStringList entries;

    // The entries without the LED switches.
    QStringList reports() const
    {
        QStringList out;
        // Only the "led " prefix is dropped, so "raise ..." and BROKEN entries remain in the
        // result.
        for (const QString& e : entries)
            if (!e.startsWith(QLatin1String("led ")))
                out << e;
        return out;
    }

    void status_event(int code, int sensor_number, int system_index) override
    {
        // The unfinished report is not recorded. Its pending state is overwritten below, so only
        // the BROKEN entry shows it.
        if (pending_)
            broken(QStringLiteral("status_event %1 before the report of code %2 was complete")
                       .arg(code)
                       .arg(pending_->code));
        check_system(system_index, "status_event");
        // Starts a new report with no log text yet; logged stays false until log_write.
        pending_ = Pending{code, sensor_number, {}, false};
    }

    void log_write(int system_index, std::string_view text, bool) override
    {
        const QString t = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        check_system(system_index, "log_write");
        // A second log_write for the same report is also rejected, and the first text is kept.
        if (!pending_ || pending_->logged) {
            broken(QStringLiteral("log_write \"%1\" without a status line first").arg(t));
            return;
        }
        // The text is stored before the wording check, so event_write can still complete a report
        // whose wording was wrong.
        pending_->log = t;
        pending_->logged = true;
        const auto it = log_wording().find(pending_->code);
        if (it == log_wording().end()) {
            broken(QStringLiteral("unknown code %1").arg(pending_->code));
            return;
        }
        QString expected = QString::fromLatin1(it->second.text);
        if (it->second.names_sensor) {
            // An out-of-range sensor still builds the expected text, so the same report may also
            // get a wording BROKEN entry.
            if (pending_->sensor < 1 || pending_->sensor > 16)
                broken(QStringLiteral("sensor number %1 for code %2").arg(pending_->sensor).arg(pending_->code));
            // For example, code 13 with sensor 3 expects "Sensor 3 Oilmist Mainalarm ON !".
            expected = QStringLiteral("Sensor %1").arg(pending_->sensor) + expected;
        }
        if (t != expected)
            broken(QStringLiteral("code %1 logged as \"%2\", expected \"%3\"").arg(pending_->code).arg(t, expected));
    }

    void event_write(std::string_view text, bool) override
    {
        const QString t = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        if (!pending_ || !pending_->logged) {
            broken(QStringLiteral("event_write \"%1\" without status and log lines first").arg(t));
            // Dropping the half-built report lets the next status_event start cleanly instead of
            // adding a second BROKEN entry.
            pending_.reset();
            return;
        }
        // system_ is zero-based and the event line counts from one. For example, index 0 expects
        // ";TQV 1 " followed by the log text.
        const QString expected = QStringLiteral(";TQV %1 ").arg(system_ + 1) + pending_->log;
        if (t != expected)
            broken(QStringLiteral("event log \"%1\", expected \"%2\"").arg(t, expected));
        // The report is recorded by its log text even when the event line did not match, so the
        // mismatch shows only as the BROKEN entry before it.
        entries << pending_->log;
        pending_.reset();
    }

    void relay_led(int system_index, RelayLed led, bool on) override
    {
        check_system(system_index, "relay_led");
        // An LED switch inside an unfinished report breaks and discards that report. The switch
        // itself is still recorded.
        complete_or_break("relay_led");
        // Any value other than Ready and Alarm1 is named Alarm2.
        const char* name = led == RelayLed::Ready ? "Ready" : (led == RelayLed::Alarm1 ? "Alarm1" : "Alarm2");
        entries << QStringLiteral("led %1 %2").arg(QLatin1String(name)).arg(on ? "on" : "off");
    }

    void alarm_raise(int system_index, AlarmKind kind) override
    {
        check_system(system_index, "alarm_raise");
        complete_or_break("alarm_raise");
        // Any kind other than Main is recorded as "Pre".
        entries << QStringLiteral("raise ") + (kind == AlarmKind::Main ? "Main" : "Pre");
    }

protected:
    // The zero-based system index that every call must carry and that event lines show plus one.
    int system_;

private:
    struct Pending {
        int code;
        int sensor;
        QString log;
        bool logged;
    };
    // Empty between reports. Set by status_event and cleared by event_write or by an LED or raise
    // call arriving mid-report.
    std::optional<Pending> pending_;

    void broken(const QString& why) { entries << QStringLiteral("BROKEN: ") + why; }
    void check_system(int system_index, const char* what)
    {
        // A wrong system index is only recorded; the call goes on as if it matched.
        if (system_index != system_)
            broken(QStringLiteral("%1 for system index %2, evaluating %3")
                       .arg(QLatin1String(what))
                       .arg(system_index)
                       .arg(system_));
    }
    void complete_or_break(const char* what)
    {
        if (pending_) {
            broken(QStringLiteral("%1 inside the report of code %2").arg(QLatin1String(what)).arg(pending_->code));
            pending_.reset();
        }
    }
};

}  // namespace tqv::test
