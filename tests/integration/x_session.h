// A desktop of its own for a test: an X server (Xvfb) on a free display,
// optionally with a window manager (openbox), driven like an operator with
// xdotool. Programs started with environment() open their windows there.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tqv::test {

// Starts its desktop in the constructor and stops it in the destructor, so one object per test
// gives one private X server. The constructor checks for the tools first, then starts Xvfb, then
// openbox when asked. Callers check missing() and failure(), or ready() for both, before using any
// other member. Every helper runs a separate X tool against display() and waits for it to finish.
class XSession {
public:
    // The screen size goes to Xvfb as width x height at depth 24. window_manager decides whether
    // openbox is started and whether focus() activates or focuses directly. bottom_panel becomes
    // openbox's bottom margin.
    struct Options {
        QSize screen{1920, 1080};
        bool window_manager = true;
        // Room the window manager keeps free at the bottom, as a panel does.
        int bottom_panel = 0;
    };

    // Checks every tool before starting anything, so missing() names all absent tools at once,
    // each followed by a space. A failed server start leaves failure_ set and never starts the
    // window manager.
    explicit XSession(const Options& options) : options_(options)
    {
        for (const char* tool : {"Xvfb", "xdotool", "xprop", "xdpyinfo"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                missing_ += QLatin1String(tool) + QLatin1Char(' ');
        if (options.window_manager && QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            missing_ += QStringLiteral("openbox ");
        if (!missing_.isEmpty())
            return;
        if (!start_server())
            return;
        if (options.window_manager)
            start_window_manager();
    }

    // Stops the window manager before the server it is connected to. Each gets five seconds after
    // terminate(), then kill() and two more seconds; a process that never started is NotRunning
    // and is skipped.
    ~XSession()
    {
        for (QProcess* p : {&window_manager_, &server_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }

    // Empty when the desktop runs; otherwise why it does not (for QSKIP).
    QString missing() const { return missing_.trimmed(); }
    // Set by start_server() or start_window_manager() when either gave up; empty otherwise.
    QString failure() const { return failure_; }
    // Both strings must be empty: a missing tool or a start failure each make the desktop
    // unusable.
    bool ready() const { return missing_.isEmpty() && failure_.isEmpty(); }
    bool has_window_manager() const { return options_.window_manager; }
    // display_ stays 0 until start_server() picks a number, so before that this yields ":0".
    QString display() const { return QStringLiteral(":%1").arg(display_); }

    // The environment for a program shown on this desktop.
    QProcessEnvironment environment() const
    {
        // DISPLAY and the xcb platform send a Qt program to this server even from a Wayland
        // session. XAUTHORITY is dropped because Xvfb is started without an authority file, so no
        // cookie from the surrounding session is sent.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("XAUTHORITY"));
        return env;
    }

    // Runs an X tool on this desktop; its standard output, trimmed.
    QString run(const QString& tool, const QStringList& args, int* exit_code = nullptr) const
    {
        // Only DISPLAY is changed here, unlike environment(). Output is read only after the tool
        // ends or has been killed after ten seconds; a crash or a kill reports -1 through
        // exit_code.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display());
        p.setProcessEnvironment(env);
        p.start(tool, args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
        }
        if (exit_code)
            *exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
    QString xdotool(const QStringList& args, int* exit_code = nullptr) const
    {
        return run(QStringLiteral("xdotool"), args, exit_code);
    }

    // Mapped windows whose title is exactly `title`.
    QStringList windows(const QString& title) const
    {
        // The title is escaped and anchored, so a search for "Alarm" does not also find "Alarm
        // info". xdotool prints one decimal window id per line.
        const QString out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"),
                                     QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The one mapped window titled `title`, waiting up to `ms`; empty if none came.
    QString wait_window(const QString& title, int ms = 20000) const
    {
        // Polls every 100 ms and returns only when exactly one window matches, so two windows with
        // the same title keep it waiting until the time runs out. The do-while looks at least once
        // even when ms is 0.
        QElapsedTimer t;
        t.start();
        do {
            const QStringList found = windows(title);
            if (found.size() == 1)
                return found.first();
            QTest::qWait(100);
        } while (t.elapsed() < ms);
        return {};
    }

    // True when no window titled `title` is mapped for `ms` on end.
    bool stays_away(const QString& title, int ms) const
    {
        // With ms of 0 or less it returns true without looking at all.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (!windows(title).isEmpty())
                return false;
            QTest::qWait(100);
        }
        return true;
    }

    // Geometry of the window's contents on the screen.
    QRect geometry(const QString& window) const
    {
        // --shell prints KEY=value lines; "X=300" becomes moveLeft(300), which keeps the width,
        // and setWidth() keeps the left edge, so the order of the lines does not matter. Lines
        // such as WINDOW= or SCREEN= match none of the prefixes, and with no output the result
        // stays a null QRect.
        const QString out = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        QRect r;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            const int v = line.section(QLatin1Char('='), 1).toInt();
            if (line.startsWith(QLatin1String("X=")))
                r.moveLeft(v);
            else if (line.startsWith(QLatin1String("Y=")))
                r.moveTop(v);
            else if (line.startsWith(QLatin1String("WIDTH=")))
                r.setWidth(v);
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                r.setHeight(v);
        }
        return r;
    }

    // The managed windows from bottom to top, as the window manager stacks them.
    QStringList stacking() const
    {
        // xprop lists the ids in hex, while xdotool prints and takes them in decimal, so each one
        // is converted: 0x400007 becomes "4194311". When the property is absent no hex number
        // appears and the list is empty.
        const QString out = run(QStringLiteral("xprop"),
                                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QStringList ids;
        static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto it = hex.globalMatch(out); it.hasNext();)
            ids << QString::number(it.next().captured().toULongLong(nullptr, 16));
        return ids;
    }

    // Gives `window` the keyboard as an operator does by clicking it: through
    // the window manager when there is one.
    bool focus(const QString& window) const
    {
        // windowactivate goes through the window manager, as a click would. Without one nothing
        // would handle that request, so windowfocus sets the focus directly. --sync waits until
        // the change has happened before rc is read.
        int rc = -1;
        if (has_window_manager())
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}, &rc);
        else
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, &rc);
        return rc == 0;
    }

    // The window that has the keyboard.
    QString focused() const { return xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}); }

    // Keys go 50 ms apart so the receiving program sees them one at a time.
    void key(const QString& keys) const
    {
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"), keys});
    }
    void type(const QString& text) const
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
    }
    // --sync waits until the pointer has arrived, and the click of button 1 is chained in the same
    // xdotool call.
    void click_at(const QPoint& p) const
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }

private:
    // Display numbers start between 140 and 439 depending on the pid and go up in steps of 7 below
    // 1000, so parallel test processes usually try different numbers. For pid 1234 it tries 174,
    // 181, 188 and so on, skipping any number with a lock file or socket.
    bool start_server()
    {
        const QString size = QStringLiteral("%1x%2x24").arg(options_.screen.width()).arg(options_.screen.height());
        for (int n = 140 + static_cast<int>(QCoreApplication::applicationPid() % 300); n < 1000; n += 7) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            display_ = n;
            server_.setStandardOutputFile(QProcess::nullDevice());
            server_.setStandardErrorFile(QProcess::nullDevice());
            server_.start(QStringLiteral("Xvfb"),
                          {display(), QStringLiteral("-screen"), QStringLiteral("0"), size, QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
            // If Xvfb cannot even be executed, no other number would help, so the search ends.
            if (!server_.waitForStarted(5000))
                break;
            QElapsedTimer t;
            t.start();
            // The server counts as ready once xdpyinfo can connect. If Xvfb exits first, for
            // example because another server took the number in the meantime, the loop ends early.
            while (t.elapsed() < 10000 && server_.state() == QProcess::Running) {
                int rc = -1;
                run(QStringLiteral("xdpyinfo"), {}, &rc);
                if (rc == 0)
                    return true;
                QTest::qWait(100);
            }
            // Still running after ten seconds without answering: it is killed before the next
            // number is tried.
            if (server_.state() == QProcess::Running) {
                server_.kill();
                server_.waitForFinished(2000);
            }
            // Taken meanwhile by another server: try the next display.
        }
        failure_ = QStringLiteral("no X server could be started");
        return false;
    }

    // Only called after the server answered. openbox reads a config file written into config_dir_,
    // which lives as long as the session.
    void start_window_manager()
    {
        // The system's configuration with the panel's room as a margin.
        QFile system_rc(QStringLiteral("/etc/xdg/openbox/rc.xml"));
        // clang-format off
        QByteArray rc = system_rc.open(QIODevice::ReadOnly)
                            ? system_rc.readAll()
                            : QByteArray("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                         "<margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>\n"
                                         "</openbox_config>\n");
        // Replaces each zero bottom margin; with bottom_panel 40 it becomes "<bottom>40</bottom>".
        // A system file without that exact text keeps its own margins.
        rc.replace("<bottom>0</bottom>", QByteArray("<bottom>") + QByteArray::number(options_.bottom_panel) + "</bottom>");
        // clang-format on
        const QString rc_path = config_dir_.filePath(QStringLiteral("rc.xml"));
        QFile out(rc_path);
        // A short write counts as failure as well, so openbox never reads a partial file.
        if (!out.open(QIODevice::WriteOnly) || out.write(rc) != rc.size()) {
            failure_ = QStringLiteral("cannot write the window manager's configuration");
            return;
        }
        out.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display());
        window_manager_.setProcessEnvironment(env);
        window_manager_.setStandardOutputFile(QProcess::nullDevice());
        window_manager_.setStandardErrorFile(QProcess::nullDevice());
        window_manager_.start(QStringLiteral("openbox"),
                              {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), rc_path});
        QElapsedTimer t;
        t.start();
        // openbox sets _NET_SUPPORTING_WM_CHECK on the root window once it manages the screen;
        // xprop then prints a "window id". The loop also stops if openbox exits.
        while (t.elapsed() < 10000 && window_manager_.state() != QProcess::NotRunning) {
            if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id")))
                return;
            QTest::qWait(100);
        }
        failure_ = QStringLiteral("the window manager did not start");
    }

    Options options_;
    QString missing_;
    QString failure_;
    // 0 until start_server() chooses a number; it keeps the last number tried if every attempt
    // failed.
    int display_ = 0;
    QProcess server_;
    QProcess window_manager_;
    // Created with the object and removed with it, after the destructor has stopped openbox.
    QTemporaryDir config_dir_;
};

}  // namespace tqv::test
