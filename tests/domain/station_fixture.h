// A station on real files for the domain suites: a configuration file in a
// temporary directory naming two systems (log paths, locations, the event
// log), a manual clock and a view that records what the windows would be
// asked to do.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <string_view>

#include "base/config.h"
#include "station/station.h"

namespace tqv::test {

inline QString q(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

inline const char* led_name(RelayLed led)
{
    switch (led) {
    case RelayLed::Ready: return "Ready";
    case RelayLed::Alarm1: return "Alarm1";
    case RelayLed::Alarm2: return "Alarm2";
    }
    return "?";
}

// Every call as one readable entry, in call order. CR and LF are written as
// \r and \n so that a frame's line end shows in a comparison.
class RecordingView final : public StationView {
public:
    QStringList calls;

    static QString visible(std::string_view s)
    {
        QString out = q(s);
        out.replace(QLatin1String("\r"), QLatin1String("\\r"));
        out.replace(QLatin1String("\n"), QLatin1String("\\n"));
        return out;
    }
    void show_frame(int i, std::string_view text) override
    {
        calls << QStringLiteral("frame %1 %2").arg(i).arg(visible(text));
    }
    void set_status_panel(std::string_view text) override { calls << QStringLiteral("panel ") + q(text); }
    void restart_link_timeout(int i) override { calls << QStringLiteral("restart %1").arg(i); }
    void relay_led(int i, RelayLed led, bool on) override
    {
        calls << QStringLiteral("led %1 %2 %3").arg(i).arg(QLatin1String(led_name(led))).arg(on ? "on" : "off");
    }
    void alarm_raise(int i, AlarmKind kind) override
    {
        calls << QStringLiteral("raise %1 %2").arg(i).arg(kind == AlarmKind::Main ? "Main" : "Pre");
    }
    QStringList starting_with(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
};

class StationFixture {
public:
    // 12 March 2024, 14:05:01: date text 03-12-2024, time text 14:05:01.
    static constexpr DateTime kStart{2024, 3, 12, 14, 5, 1};
    static inline const QString kStamp = QStringLiteral("03-12-2024 14:05:01");

    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tqvXXXXXX")};
    ManualClock clock{kStart};
    RecordingView view;
    std::unique_ptr<Station> station;

    // Two configured systems, "Engine1" and "Engine2", logging daily under
    // <dir>/logs/, the event log enabled in <dir>/events/. Both systems are
    // connected, as after start-up.
    StationFixture()
    {
        const QString root = dir.path() + QLatin1Char('/');
        QDir(root).mkpath(QStringLiteral("logs"));
        QDir(root).mkpath(QStringLiteral("events"));
        QFile ini(root + QLatin1String(kIniFileName));
        if (ini.open(QIODevice::WriteOnly)) {
            const QString text = QStringLiteral(
                                     "[%1]\r\nmax_tqvsys=2\r\nlog_mode=0\r\neventfile_ena=1\r\nevtpath=%2events/\r\n"
                                     "baudrate1=57600\r\nbaudrate2=57600\r\n"
                                     "logpath 1=%2logs/\r\nlocation 1=Engine1\r\n"
                                     "logpath 2=%2logs/\r\nlocation 2=Engine2\r\n")
                                     .arg(QLatin1String(kAppTitle), root);
            ini.write(text.toLatin1());
        }
        ini.close();
        station = std::make_unique<Station>((root + QLatin1String(kIniFileName)).toStdString(), clock);
        config_load(station->ini, station->state);
        station->events.event_init();
        station->set_view(&view);
        for (int i = 0; i < 2; ++i)
            station->state.system(i).connected = kTrue;
    }

    Station& st() { return *station; }
    SystemRecord& record(int i) { return station->state.system(i); }

    // What starting the channel leaves behind: its log waits for the first frame.
    void start_channel(int i)
    {
        station->state.channel_on.at(static_cast<std::size_t>(i)) = kTrue;
        station->state.logging_on = kTrue;
        record(i).log_state = 1;
    }
    // A channel whose first frame has already opened its log.
    void start_logging(int i)
    {
        start_channel(i);
        record(i).log_state = 2;
        station->logs.log_open(i);
    }

    QString slg_path(int i) const
    {
        const QString loc = QStringLiteral("Engine%1").arg(i + 1);
        return dir.path() + QStringLiteral("/logs/") + loc + QStringLiteral("/20240312Va_") + loc +
               QStringLiteral(".slg");
    }
    QString event_path() const { return dir.path() + QStringLiteral("/events/TQV_all_events.txt"); }

    // The lines of a file without their CR LF; a last line without CR LF (a
    // torn line) comes back with a marker, so a comparison shows it.
    static QStringList file_lines(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no file>")};
        QString all = QString::fromLatin1(f.readAll());
        QStringList lines = all.split(QStringLiteral("\r\n"));
        if (lines.last().isEmpty())
            lines.removeLast();
        else
            lines.last() += QStringLiteral("<no CR LF>");
        return lines;
    }
    QStringList slg_lines(int i) const { return file_lines(slg_path(i)); }
    QStringList event_lines() const { return file_lines(event_path()); }
    QStringList status_lines() const
    {
        QStringList lines = q(station->status.text()).split(QStringLiteral("\r\n"));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // "#" + date and time + blank + text: a line of either log file, stamped now.
    static QString log_line(const QString& text) { return QStringLiteral("#") + kStamp + QLatin1Char(' ') + text; }
    static QString status_line(const QString& text_after_time) { return kStamp + text_after_time; }

    QStringList slg_opening(int i) const
    {
        return {log_line(QStringLiteral(":89 TQV Logger Version 3.16_6DOZ  Engine%1").arg(i + 1)),
                log_line(QStringLiteral("Log Started"))};
    }
};

}  // namespace tqv::test
