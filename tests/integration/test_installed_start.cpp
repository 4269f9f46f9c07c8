// How the station starts where it is installed: faults of the command line
// answered without a display, the quiet terminal (the trace goes to its file,
// to standard error only when asked for), and the per-user directory made on
// the first start, which shows one box and then the setup dialog.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/first_start.h"
#include "app/mainfrm.h"
#include "app/quiet_terminal.h"
#include "app/user_workdir.h"
#include "base/clock.h"
#include "base/product.h"
#include "base/qt/operator_questions.h"
#include "setup/qt/frm_setup.h"
#include "station/station.h"

using namespace tqv;

namespace {

// The configuration file name, used both for the installed template under data_dir() and for the
// copy in the per-user directory, so the tests compare the two files by this one name.
const QString kIni = QStringLiteral("TQV-Zidavi6RUZ.ini");

// The program path comes from TQV_BINARY_DIR. If that variable is unset, qEnvironmentVariable
// gives an empty string and the path becomes "/tqv-station".
QString station_program()
{
    return qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station");
}

// The installed share directory under the same binary directory. It holds the configuration
// template that a first start copies into the per-user directory.
QString data_dir()
{
    return qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/share/tqv-station");
}

// Returns an empty string when the file cannot be opened, so a trace that does not exist yet reads
// as empty. Polling with contains() then stays false instead of failing.
QString text_of(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The test's own environment (offscreen screen of 1920 x 1080) with changes.
QProcessEnvironment station_env(const QStringList& set = {}, const QStringList& remove = {})
{
    // Removals run before insertions, so a name given in both lists ends up set to the value from
    // `set`.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : remove)
        env.remove(name);
    // Each entry is split at its first '=': "A=b=c" gives the name "A" and the value "b=c", and an
    // entry without '=' sets an empty value.
    for (const QString& pair : set)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return env;
}

// The code stays -1 when the process did not start or did not end normally, so a QCOMPARE against
// 0 fails in either case.
struct Finished {
    int code = -1;
    QString out;
    QString err;
};

// Runs the station until `trace` holds `line`, then ends it with SIGTERM as a
// session end does.
Finished run_until_traced(QProcess& station, const QString& trace, const QString& line)
{
    Finished f;
    // The arguments must already be set on `station` through setArguments(); they are passed again
    // together with the program path.
    station.start(station_program(), station.arguments());
    if (!station.waitForStarted())
        return f;
    // Waits up to 20 s for the line or for an early exit. The result is ignored because the
    // caller's own checks on the trace decide pass or fail.
    [[maybe_unused]] const bool seen = QTest::qWaitFor(
        [&] { return text_of(trace).contains(line) || station.state() == QProcess::NotRunning; }, 20000);
    // terminate() sends SIGTERM. The exit code is only taken for a normal exit, so a crash or a
    // kill shows up as -1.
    station.terminate();
    station.waitForFinished(20000);
    f.code = station.exitStatus() == QProcess::NormalExit ? station.exitCode() : -1;
    // Both channels are read after the process has finished, so each holds the whole output of the
    // run.
    f.out = QString::fromLocal8Bit(station.readAllStandardOutput());
    f.err = QString::fromLocal8Bit(station.readAllStandardError());
    return f;
}

}  // namespace

class TestInstalledStart : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the arguments, the expected exit code, and the expected standard output and
    // standard error.
    void command_line_answers_without_a_display_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString()
                                        << "tqv-station: Unknown option 'bogus'.\nTry \"tqv-station --help\".\n";
        // Here err ends with ".\n" and has no "Try", so the test only checks that standard error
        // starts with it. Anything after the first line is tolerated.
        QTest::newRow("unknown option after a good one")
            << QStringList{"--debug", "-x"} << 2 << QString() << "tqv-station: Unknown option 'x'.\n";
        QTest::newRow("option without its value")
            << QStringList{"--config"} << 2 << QString() << "tqv-station: Missing value after '--config'.\n";
        QTest::newRow("--config naming no file")
            << QStringList{"--config", "missing.ini"} << 2 << QString()
            << "tqv-station: the configuration file \"missing.ini\" does not exist\n";
        // A directory passed to --config gets the same answer as a missing file.
        QTest::newRow("--config naming a directory") << QStringList{"--config", "."} << 2 << QString()
                                                     << "tqv-station: the configuration file \".\" does not exist\n";
        QTest::newRow("--version names the product as the caption does")
            << QStringList{"--version"} << 0
            << "TQV-Zidavi6RUZ 3.16_6DOZ\nVarnel / Vrin Data Logger  Version 3.16_6DOZ\n"
            << QString();
        // For --help, `out` is only one piece of the text; the test checks it with contains()
        // together with the option names.
        QTest::newRow("--help names the product and the new options")
            << QStringList{"--help"} << 0 << "Varnel / Vrin Data Logger  Version 3.16_6DOZ" << QString();
    }

    void command_line_answers_without_a_display()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QTemporaryDir work;
        // The environment holds only PATH, with no display variables, so these answers must be
        // produced before any window could be opened.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        QProcess station;
        station.setProcessEnvironment(env);
        // An empty temporary working directory lets the final isEmpty() check catch any file that
        // a refused start writes.
        station.setWorkingDirectory(work.path());
        station.start(station_program(), args);
        QVERIFY(station.waitForFinished(20000));
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        const QString got_out = QString::fromLocal8Bit(station.readAllStandardOutput());
        const QString got_err = QString::fromLocal8Bit(station.readAllStandardError());
        QCOMPARE(station.exitCode(), code);
        if (code == 0 && args.first() == QLatin1String("--help")) {
            for (const QString& part :
                 {out, QStringLiteral("--per-user"), QStringLiteral("--debug"), QStringLiteral("dialout")})
                QVERIFY2(got_out.contains(part), qPrintable(part));
        } else {
            QCOMPARE(got_out, out);
        }
        // Only an err that ends with ".\n" and has no "Try" is a prefix check. "does not exist\n"
        // and the row with the hint line are compared exactly.
        if (err.endsWith(QLatin1String(".\n")) && !err.contains(QLatin1String("Try")))
            QVERIFY2(got_err.startsWith(err), qPrintable(got_err));
        else
            QCOMPARE(got_err, err);
        // A refused start reads and writes nothing.
        QVERIFY(QDir(work.path()).isEmpty());
    }

    void the_terminal_stays_quiet_unless_asked_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<bool>("trace_on_stderr");

        QTest::newRow("plain start") << QStringList{} << QStringList{} << false;
        // TQV_DEBUG=0 counts as not asking for the trace on standard error.
        QTest::newRow("TQV_DEBUG=0") << QStringList{} << QStringList{"TQV_DEBUG=0"} << false;
        QTest::newRow("--debug") << QStringList{"--debug"} << QStringList{} << true;
        QTest::newRow("TQV_DEBUG=1") << QStringList{} << QStringList{"TQV_DEBUG=1"} << true;
    }

    void the_terminal_stays_quiet_unless_asked()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(bool, trace_on_stderr);

        // A directory without a configuration file: the station starts
        // unconfigured and says which file it looked for.
        QTemporaryDir work;
        QProcess station;
        // TQV_DEBUG is first removed from the inherited environment, so an outer setting cannot
        // leak into the rows that do not set it.
        station.setProcessEnvironment(station_env(env, {QStringLiteral("TQV_DEBUG")}));
        station.setWorkingDirectory(work.path());
        station.setArguments(args);
        const QString trace = work.filePath(QLatin1String(kTraceFileName));
        // The station is stopped with SIGTERM once the trace holds "Programmstart". An exit code
        // of 0 shows that SIGTERM ends it in order.
        const Finished f = run_until_traced(station, trace, QStringLiteral("Programmstart"));
        QCOMPARE(f.code, 0);
        // The expected notice names the absolute path of the configuration file in the working
        // directory.
        const QString looked_for = QStringLiteral("no configuration file %1, the station starts unconfigured")
                                       .arg(QDir(work.path()).filePath(kIni));
        QVERIFY2(text_of(trace).contains(looked_for), qPrintable(text_of(trace)));
        QVERIFY(text_of(trace).contains(QStringLiteral("Programmstart")));
        // When asked, every trace line is copied to standard error with "tqv: " in front.
        // Otherwise standard error holds exactly one line, the notice with "tqv-station: " in
        // front.
        if (trace_on_stderr) {
            QVERIFY2(f.err.contains(QStringLiteral("tqv: ") + looked_for + "\n"), qPrintable(f.err));
            QVERIFY2(f.err.contains(QStringLiteral("tqv: Programmstart\n")), qPrintable(f.err));
        } else {
            QCOMPARE(f.err, QStringLiteral("tqv-station: ") + looked_for + "\n");
        }
        QCOMPARE(f.out, QString());
    }

    // The real program started as the desktop menu does, twice, in an empty
    // home: the first start makes the directory and says so in its trace, the
    // second finds it and changes nothing the user has set.
    void per_user_directory_is_made_once()
    {
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral(".local/share/tqv-station"));
        const QString trace = dir + "/" + QLatin1String(kTraceFileName);
        // HOME points at the temporary directory and XDG_DATA_HOME is removed, so the per-user
        // directory is $HOME/.local/share/tqv-station. TQV_DEBUG is removed so that standard error
        // stays empty.
        const QProcessEnvironment env = station_env({QStringLiteral("HOME=") + home.path()},
                                                    {QStringLiteral("XDG_DATA_HOME"), QStringLiteral("TQV_DEBUG")});
        QProcess first;
        first.setProcessEnvironment(env);
        first.setWorkingDirectory(home.path());
        first.setArguments({QStringLiteral("--per-user")});
        // This run waits for the first-start line rather than for "Programmstart".
        Finished f = run_until_traced(first, trace, QStringLiteral("first start in ") + dir);
        QCOMPARE(f.code, 0);
        QVERIFY2(text_of(trace).contains(QStringLiteral("first start in ") + dir), qPrintable(text_of(trace)));
        QCOMPARE(f.err, QString());
        // The template, with what the station added on its way out.
        QVERIFY(text_of(dir + "/" + kIni).startsWith(text_of(data_dir() + "/" + kIni)));
        for (const char* sub : {"logs", "events", "ports"})
            QVERIFY2(QFileInfo(dir + "/" + sub).isDir(), sub);
        // Relative paths resolved in the per-user directory: the event log is there.
        QVERIFY(QFileInfo::exists(dir + QStringLiteral("/events/TQV_all_events.txt")));

        // Appending a setting stands in for an edit by the user, which the second start must keep.
        QFile ini(dir + "/" + kIni);
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("IPAdr=10.1.2.3\n");
        ini.close();
        const QString edited = text_of(dir + "/" + kIni);
        // Removing the trace means the second run's "first start" check sees only that run's own
        // lines.
        QFile::remove(trace);
        QProcess second;
        second.setProcessEnvironment(env);
        // No working directory is set for the second run, yet the trace is expected in `dir`.
        second.setArguments({QStringLiteral("--per-user")});
        f = run_until_traced(second, trace, QStringLiteral("Programmstart"));
        QCOMPARE(f.code, 0);
        QVERIFY(!text_of(trace).contains(QStringLiteral("first start")));
        // The text before the appended line must be unchanged and the appended line still present.
        // Together these show that the second start neither copies the template again nor drops
        // the edit.
        QVERIFY(text_of(dir + "/" + kIni).startsWith(edited.left(edited.indexOf(QStringLiteral("IPAdr")))));
        QVERIFY(text_of(dir + "/" + kIni).contains(QStringLiteral("IPAdr=10.1.2.3")));
    }

    void first_start_shows_one_box_then_the_setup_dialog()
    {
        QTemporaryDir home;
        // The nested a/b path means prepare_user_workdir must also create the missing parent
        // directories.
        const QString dir = home.filePath(QStringLiteral("a/b/tqv-station"));
        const UserWorkdir workdir = prepare_user_workdir(dir, data_dir());
        QVERIFY(workdir.error.isEmpty());
        QVERIFY(workdir.first_start);
        QVERIFY(workdir.created.contains(kIni));

        // The station reads the template: one system, paths relative to the
        // directory, which becomes the working directory as main() does it.
        const QString previous = QDir::currentPath();
        // Relative paths such as "logs/" resolve in the per-user directory only while it is the
        // current directory; the previous one is restored after guide_first_start.
        QVERIFY(QDir::setCurrent(dir));
        ManualClock clock;
        Station station((dir + "/" + kIni).toStdString(), clock);
        ScriptedQuestions questions;
        // Boxes are recorded in `questions` instead of waiting for a click. The hook is cleared
        // again before `questions` goes out of scope.
        set_operator_questions(&questions);
        mainfrm window(station);
        QVERIFY(window.startup());
        QCOMPARE(station.state.configured(), 1);
        QCOMPARE(station.ini.read("location 1"), std::string("System 1"));
        QCOMPARE(station.ini.read("logpath 1"), std::string("logs/"));

        bool setup_shown = false;
        QTimer poll;
        // guide_first_start blocks in the modal loop of frmSetup. This 20 ms timer runs inside
        // that loop, notes that the dialog was visible and rejects it so the call can return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* setup = qobject_cast<frmSetup*>(QApplication::activeModalWidget())) {
                setup_shown = setup->isVisible();
                setup->reject();
            }
        });
        poll.start(20);
        // Counting before the call means that only the boxes shown by guide_first_start are
        // compared: exactly one.
        const qsizetype boxes_before = questions.asked.size();
        guide_first_start(window, workdir);
        poll.stop();
        set_operator_questions(nullptr);
        QDir::setCurrent(previous);

        QVERIFY(setup_shown);
        QCOMPARE(questions.asked.size(), boxes_before + 1);
        const Question& box = questions.asked.back();
        QCOMPARE(box.title, QStringLiteral("TQV-Zidavi6RUZ"));
        QVERIFY2(box.text.contains(dir), qPrintable(box.text));
        // The box names every file that the first start created.
        for (const QString& name : workdir.created)
            QVERIFY2(box.text.contains(name), qPrintable(name));

        // A second start finds everything and copies nothing.
        const UserWorkdir again = prepare_user_workdir(dir, data_dir());
        QVERIFY(!again.first_start);
        QVERIFY(again.created.isEmpty());
    }

    void per_user_directory_faults()
    {
        QTemporaryDir home;
        // A file where the directory should be.
        QFile blocker(home.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const UserWorkdir blocked = prepare_user_workdir(home.filePath(QStringLiteral("file/tqv-station")), data_dir());
        QVERIFY(blocked.error.contains(QStringLiteral("cannot make the directory")));
        // No installed template: the directory is made, nothing is copied,
        // and the start still counts as the first one.
        const UserWorkdir bare = prepare_user_workdir(home.filePath(QStringLiteral("bare")), QString());
        QVERIFY(bare.error.isEmpty());
        QVERIFY(bare.first_start);
        QVERIFY(bare.created.isEmpty());
        QVERIFY(first_start_text(bare).contains(QStringLiteral("No configuration template was found")));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets of the first-start test need.
QTEST_MAIN(TestInstalledStart)
#include "test_installed_start.moc"
