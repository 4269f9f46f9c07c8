// The real main window on a configuration file in a temporary directory,
// started up as the station starts, with scripted operator answers. Frames
// go into the records through the station's own interpretation, and chart
// ticks run by hand on the channels marked running (no serial port needed).
#pragma once

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/qt/operator_questions.h"
#include "display/qt/chart_cycle.h"
#include "link/frame_interpretation.h"
#include "station/station.h"

namespace tqv::test {

struct DisplayFixture {
    QTemporaryDir dir;
    ManualClock clock{DateTime{2024, 3, 7, 14, 5, 9}};
    ScriptedQuestions questions;
    std::unique_ptr<Station> station;
    std::unique_ptr<mainfrm> window;

    // `systems` configured, system n located "Unit <letter>"; `settings` are
    // further key/value pairs of the configuration file.
    explicit DisplayFixture(int systems, const std::vector<std::pair<std::string, std::string>>& settings = {})
    {
        set_operator_questions(&questions);
        station = std::make_unique<Station>((dir.path() + "/station.ini").toStdString(), clock);
        IniFile& ini = station->ini;
        ini.write("max_tqvsys", std::to_string(systems));
        ini.write("upd_periode", "250");
        ini.write("eventfile_ena", "0");
        ini.write("evtpath", dir.path().toStdString() + "/");
        ini.write("portdir", dir.path().toStdString() + "/ports");
        for (int n = 1; n <= systems; ++n) {
            ini.write("location " + std::to_string(n), std::string("Unit ") + static_cast<char>('A' + n - 1));
            ini.write("logpath " + std::to_string(n), dir.path().toStdString() + "/");
        }
        for (const auto& [key, value] : settings)
            ini.write(key, value);
        window = std::make_unique<mainfrm>(*station);
        window->show();
        window->startup();
    }

    ~DisplayFixture()
    {
        window.reset();
        set_operator_questions(nullptr);
    }

    StationState& st() { return station->state; }
    SystemRecord& record(int s) { return station->state.system(s); }

    template <class W>
    W* find(const QString& name) const
    {
        W* w = window->findChild<W*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    template <class W>
    W* find(const char* name, int index) const
    {
        return find<W>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    }

    // A sensor frame of `fields` four-digit hex fields (7, 9, 11 or 12), with
    // check characters and CR LF: 12 fields make 55 characters, 11 make 51.
    static std::string sensor_frame(int address, const std::vector<int>& fields)
    {
        char buf[8];
        std::snprintf(buf, sizeof buf, ":%02X", address);
        std::string frame = buf;
        for (int f : fields) {
            std::snprintf(buf, sizeof buf, "%04X", f & 0xFFFF);
            frame += buf;
        }
        return frame + "00\r\n";
    }

    // A parameter frame (123 characters) with the sensor count and the
    // temperature-difference group; the other parameter words are 0.
    static std::string parameter_frame(int nrsens, int td_ssens, int td_nsens, int td_alarmlevel)
    {
        char buf[8];
        std::string frame = ":8105K01V 3.16_6DOZ  " + std::string(16, '0') + "12345678";
        std::snprintf(buf, sizeof buf, "%02X", nrsens);
        frame += buf;
        int words[18] = {};
        words[9] = td_ssens;
        words[10] = td_nsens;
        words[12] = td_alarmlevel;
        for (int w : words) {
            std::snprintf(buf, sizeof buf, "%04X", w & 0xFFFF);
            frame += buf;
        }
        return frame + "00\r\n";
    }

    void receive(int s, const std::string& frame) { interpret_frame(station->state, frame, s); }

    // One tick of Timer_chart_upd with the given systems' channels running.
    void tick(std::initializer_list<int> running)
    {
        for (int s : running)
            station->state.channel_on.at(static_cast<std::size_t>(s)) = kTrue;
        window->chart_cycle().Timer_chart_upd_Timer();
    }
};

}  // namespace tqv::test
