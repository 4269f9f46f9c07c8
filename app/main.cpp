// tqv-station: the monitoring and logging station.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/first_start.h"
#include "app/mainfrm.h"
#include "app/quiet_terminal.h"
#include "app/user_workdir.h"
#include "app/trend_viewer_command.h"
#include "base/clock.h"
#include "base/debug_trace.h"
#include "base/ini_file.h"
#include "base/ini_keys.h"
#include "base/process_age.h"
#include "base/product.h"
#include "link/port_listing.h"
#include "link/serial_ports.h"
#include "station/station.h"

namespace {

// The two ends of a local socket pair: the signal handler writes into end 1, and the notifier in
// the event loop reads end 0. Both stay -1 until install_session_end creates the pair.
int signal_pipe[2] = {-1, -1};

void on_signal(int)
{
    // A signal handler may call little beyond async-signal-safe functions, so it does a single
    // one-byte write and nothing else; the reader discards the byte's value.
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signal_pipe[1], &c, 1);
}

// SIGTERM, SIGINT and SIGHUP end the station in order (the session is
// ending): the handler only wakes the event loop, which does the work.
void install_session_end(tqv::mainfrm& window)
{
    // If the socket pair cannot be made, no handler is installed and the three signals keep
    // whatever action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0)
        return;
    // The notifier is a child of the window, so it is deleted with the window and fires in the
    // window's thread.
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char c;
        [[maybe_unused]] const auto n = ::read(signal_pipe[0], &c, 1);
        // Disabling the notifier lets end_session run once only, even when several signals arrive,
        // for example SIGINT followed by SIGTERM while the station is ending.
        notifier->setEnabled(false);
        window.end_session();
    });
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

// The parser and every option it knows, kept as members so that the free functions and main can
// test each option by object after parsing.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    // Without --config, value() returns this default, a bare file name resolved against the
    // current directory. With --per-user that directory is the per-user one, because main changes
    // into it before reading the value.
    QCommandLineOption config{QStringList{QStringLiteral("config")},
                              QStringLiteral("Use FILE as the configuration file (it must exist)."),
                              QStringLiteral("FILE"), QString::fromLatin1(tqv::kIniFileName)};
    QCommandLineOption per_user{QStringList{QStringLiteral("per-user")},
                                QStringLiteral("Work in the per-user directory %1, made on the first start "
                                               "from the installed configuration template and sounds "
                                               "(the desktop menu entry starts the station so).")
                                    .arg(QStringLiteral("~/.local/share/tqv-station"))};
    QCommandLineOption debug{QStringList{QStringLiteral("debug")},
                             QStringLiteral("Also write the debug trace to standard error (as TQV_DEBUG=1 does); "
                                            "it always goes to \"%1\" next to the configuration file.")
                                 .arg(QLatin1String(tqv::kTraceFileName))};
    QCommandLineOption list_ports{
        QStringList{QStringLiteral("list-ports")},
        QStringLiteral("Print the serial ports the station would offer, one a line, by number, and exit.")};
    // Only --list-ports reads this; with it set, the configuration file is not opened to find the
    // port directory.
    QCommandLineOption portdir{QStringList{QStringLiteral("portdir")},
                               QStringLiteral("With --list-ports: look for the COM<N> links in DIR instead of the "
                                              "port directory of the configuration file."),
                               QStringLiteral("DIR")};
    // The trend viewer of past logs, without the station.
    QCommandLineOption open_log{
        QStringList{QStringLiteral("open-log")},
        QStringLiteral("Show the measurement log FILE (more files of the same system may follow) "
                       "in the trend viewer only: the station does not start."),
        QStringLiteral("FILE")};
    QCommandLineOption export_png{QStringList{QStringLiteral("export-png")},
                                  QStringLiteral("With --open-log: write the trend to OUT as a PNG picture and exit "
                                                 "(no screen needed)."),
                                  QStringLiteral("OUT")};
    QCommandLineOption export_csv{QStringList{QStringLiteral("export-csv")},
                                  QStringLiteral("With --open-log: write the trend's rows to OUT as CSV and exit."),
                                  QStringLiteral("OUT")};
    QCommandLineOption size{QStringList{QStringLiteral("size")},
                            QStringLiteral("Size of the exported picture (default 1600x600)."), QStringLiteral("WxH")};
    QCommandLineOption values{QStringList{QStringLiteral("values")},
                              QStringLiteral("Values shown: 1..6 or opacity, omc, reference, temperature, oilmist, "
                                             "transmission, separated by commas."),
                              QStringLiteral("KIND,...")};
    QCommandLineOption from{QStringList{QStringLiteral("from")},
                            QStringLiteral("Start of the range shown (yyyy-mm-dd hh:mm:ss, or hh:mm:ss on the first "
                                           "day of the files)."),
                            QStringLiteral("TIME")};
    QCommandLineOption to{QStringList{QStringLiteral("to")}, QStringLiteral("End of the range shown."),
                          QStringLiteral("TIME")};

    // The parser is declared first among the members, so it is already built when help and version
    // are initialised from addHelpOption and addVersionOption, which register the options and
    // return them.
    Options() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        // "-platform xcb" is one option, as the application object reads it.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QStringLiteral("%1\n"
                           "Monitoring and logging station for crankcase oil-mist detection systems.\n"
                           "Runs in the working directory, which holds the configuration file \"%2\"\n"
                           "and the alarm sound files \"ralarm_1.wav\" and \"625ppalm.wav\".\n"
                           "Serial ports need membership of the group \"dialout\".")
                .arg(caption(), QString::fromLatin1(tqv::kIniFileName)));
        parser.addOption(config);
        parser.addOption(list_ports);
        parser.addOption(portdir);
        parser.addOption(per_user);
        parser.addOption(debug);
        // These trend viewer options are only copied as text into the request; their values are
        // not checked here.
        for (const QCommandLineOption* o : {&open_log, &export_png, &export_csv, &size, &values, &from, &to})
            parser.addOption(*o);
        parser.addPositionalArgument(QStringLiteral("FILE.slg"), QStringLiteral("Further log files for --open-log."),
                                     QStringLiteral("[FILE.slg ...]"));
        // Must follow the product options: the hidden window-system options are registered last,
        // and without them parse() would reject "-platform xcb" and the like before QApplication
        // could read them.
        accept_window_system_options();
    }

    // The product name and version as the main window's caption shows them.
    static QString caption() { return (QLatin1String(tqv::kCaption) + QLatin1String(tqv::kVersionText)).trimmed(); }

    // The options the application object reads for the window system are no
    // fault; they are not listed in the help.
    void accept_window_system_options()
    {
        // Window-system options that take a value; declaring them with a value name makes the
        // parser consume the following word, as in "-display :0".
        for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                 "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session", "display",
                                 "name", "style", "stylesheet", "visual", "ncols", "qmljsdebugger"}) {
            QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
            o.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(o);
        }
        // Window-system options that are plain flags and take no value.
        for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "cmap", "testability"}) {
            QCommandLineOption o(QString::fromLatin1(name));
            o.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(o);
        }
    }

    // The --open-log file comes first, followed by the positional arguments in their order.
    // Options that are not set give empty strings, since they have no default value.
    tqv::TrendViewerRequest trend_viewer_request() const
    {
        tqv::TrendViewerRequest r;
        r.files << parser.value(open_log) << parser.positionalArguments();
        r.export_png = parser.value(export_png);
        r.export_csv = parser.value(export_csv);
        r.size = parser.value(size);
        r.values = parser.value(values);
        r.from = parser.value(from);
        r.to = parser.value(to);
        return r;
    }
};

// parse() takes a string list, so argv is converted with the local 8-bit encoding, the program
// name included as its first entry.
QStringList arguments_of(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Exits at once with the given code: local objects are not destroyed, and no event loop or window
// has been started at the places that call it.
void fail(const QString& message, int code)
{
    std::fprintf(stderr, "tqv-station: %s\n", qPrintable(message));
    std::exit(code);
}

// The command line is read before the window system is opened: --help,
// --version and every fault in it answer without a display.
void read_command_line(Options& options, int argc, char* argv[])
{
    // A malformed command line exits with code 2 and a hint; --version is answered before --help
    // when both are given.
    if (!options.parser.parse(arguments_of(argc, argv)))
        fail(options.parser.errorText() + QStringLiteral("\nTry \"tqv-station --help\"."), 2);
    if (options.parser.isSet(options.version)) {
        std::printf("%s %s\n%s\n", tqv::kAppTitle, tqv::kVersion, qPrintable(Options::caption()));
        std::exit(0);
    }
    // process() needs an application object to print the help. A QCoreApplication suffices and
    // opens no display, and it is only made on this path.
    if (options.parser.isSet(options.help) || options.parser.isSet(QStringLiteral("help-all"))) {
        QCoreApplication core(argc, argv);
        options.parser.process(core);  // prints the help and exits
    }
}

// --list-ports answers without a display and opens no port: discovery reads
// directories, links and sysfs only.
void answer_list_ports(const Options& options)
{
    if (!options.parser.isSet(options.list_ports))
        return;
    // An explicit --portdir wins. Otherwise the portdir key is read from the configuration file,
    // which here is still resolved against the starting directory, because this runs before
    // --per-user changes directory.
    std::string port_dir = options.parser.value(options.portdir).toStdString();
    if (!options.parser.isSet(options.portdir)) {
        const tqv::IniFile ini(options.parser.value(options.config).toStdString());
        port_dir = ini.read(tqv::key::kPortdir);
    }
    tqv::PortRoots roots;
    // An empty value, from the option or the file, leaves PortRoots' own default port_dir in
    // place.
    if (!port_dir.empty())
        roots.port_dir = port_dir;
    const tqv::PortDiscovery found = tqv::discover_serial_ports(roots);
    // No list at all means discovery could not run: its trace goes to standard error and the exit
    // code is 1. An empty list instead prints nothing on standard output, notes the directory on
    // standard error and exits 0.
    if (!found.ports) {
        for (const std::string& line : found.trace)
            std::fprintf(stderr, "%s\n", line.c_str());
        std::exit(1);
    }
    for (const tqv::FoundPort& port : *found.ports)
        std::printf("%s\n", tqv::port_listing_line(port).c_str());
    if (found.ports->empty())
        std::fprintf(stderr, "No serial port found (port directory %s).\n", roots.port_dir.c_str());
    std::fflush(stdout);
    std::exit(0);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QString::fromLatin1(tqv::kAppTitle));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(tqv::kVersion));
    // Parsing and --list-ports come first and may both end the process before any application
    // object, trace file or configuration is touched.
    Options options;
    read_command_line(options, argc, argv);
    answer_list_ports(options);

    // --open-log runs the trend viewer instead of the station: no trace file,
    // no configuration, no ports. Exporting needs no screen at all.
    if (options.parser.isSet(options.open_log)) {
        // QT_QPA_PLATFORM is read when QApplication is constructed, so it must be set before the
        // next line for an export to run without a screen.
        if (options.parser.isSet(options.export_png) || options.parser.isSet(options.export_csv))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The trend viewer's result becomes the process exit code.
        QApplication viewer_app(argc, argv);
        return tqv::run_trend_viewer(options.trend_viewer_request());
    }
    // Positional arguments are only accepted as further log files for --open-log; anywhere else
    // the first one is named and the exit code is 2.
    if (!options.parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument \"%1\" (log files are shown with --open-log)\nTry \"tqv-station --help\".")
                 .arg(options.parser.positionalArguments().constFirst()),
             2);

    tqv::UserWorkdir workdir;
    if (options.parser.isSet(options.per_user)) {
        // prepare_user_workdir reports problems as text: any non-empty error, or a failed change
        // into the directory, exits with code 1 before the configuration path is resolved.
        workdir = tqv::prepare_user_workdir(tqv::user_workdir_path(), tqv::installed_data_dir());
        if (!workdir.error.isEmpty())
            fail(workdir.error, 1);
        if (!QDir::setCurrent(workdir.dir))
            fail(QStringLiteral("cannot work in %1").arg(workdir.dir), 1);
    }
    const QString config = options.parser.value(options.config);
    const QFileInfo config_file(config);
    // Only an explicitly named file must exist. For example, --config /tmp/x.ini with no such file
    // exits 2, while the default name missing from the working directory lets the station start
    // unconfigured.
    if (options.parser.isSet(options.config) && !config_file.isFile())
        fail(QStringLiteral("the configuration file \"%1\" does not exist").arg(config), 2);

    tqv::SystemClock clock;
    // The flag or the environment switches on the extra trace to standard error; the trace file is
    // written either way.
    const bool debug = options.parser.isSet(options.debug) || tqv::debug_from_environment();
    // The trace is routed before the missing-file note below, so that note already lands in the
    // trace file in the configuration file's directory.
    tqv::route_trace(config_file.absolutePath(), debug, clock);
    if (!config_file.exists()) {
        // A missing file is no fault (the station starts unconfigured), but
        // whoever started it learns which file it looked for.
        const std::string line = "no configuration file " + config_file.absoluteFilePath().toStdString() +
                                 ", the station starts unconfigured";
        tqv::debug_trace(line);
        // With debug on, the trace already reaches standard error, so the line is printed there
        // only when debug is off.
        if (!debug)
            std::fprintf(stderr, "tqv-station: %s\n", line.c_str());
    }

    // QApplication is created only now, after every path that ends the process without needing a
    // display.
    QApplication app(argc, argv);
    // The installed desktop entry and icon name the windows in the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("tqv-station"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tqv-station")));

    // The station is made before the window, which keeps a reference to it. Locals are destroyed
    // in reverse order, so the window's destructor unhooks itself from the station while the
    // station still exists.
    tqv::Station station(config.toStdString(), clock);
    tqv::mainfrm window(station);
    // The signal handlers are installed only once the window exists, since the notifier's slot
    // calls window.end_session.
    install_session_end(window);
    // Fill the usable screen also where no window manager maximizes it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    // The window appears once start-up has built it and given it its caption;
    // a start-up that ends the station never shows it. A first start in the
    // per-user directory then guides to the setup dialog.
    QMetaObject::invokeMethod(
        &window,
        [&window, workdir] {
            // The lambda is queued, so it runs from inside app.exec() once the event loop turns.
            // Start-up therefore has a running loop for any box it shows; workdir is copied into
            // the lambda by value.
            if (!window.startup())
                return;
            window.showMaximized();
            // The trace line records how long after process start the window appeared.
            tqv::debug_trace(tqv::after_process_start("main window shown"));
            if (workdir.first_start)
                tqv::guide_first_start(window, workdir);
        },
        Qt::QueuedConnection);
    // Returns the event loop's exit code as the process exit code.
    return app.exec();
}
