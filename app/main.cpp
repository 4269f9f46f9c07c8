// tqv-station: the monitoring and logging station.
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app/mainfrm.h"
#include "app/trend_viewer_command.h"
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/product.h"
#include "station/station.h"

namespace {

int signal_pipe[2] = {-1, -1};

void on_signal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signal_pipe[1], &c, 1);
}

// SIGTERM, SIGINT and SIGHUP end the station in order (the session is
// ending): the handler only wakes the event loop, which does the work.
void install_session_end(tqv::mainfrm& window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char c;
        [[maybe_unused]] const auto n = ::read(signal_pipe[0], &c, 1);
        notifier->setEnabled(false);
        window.end_session();
    });
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

struct Options {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption config{QStringList{QStringLiteral("config")},
                              QStringLiteral("Use FILE as the configuration file."), QStringLiteral("FILE"),
                              QString::fromLatin1(tqv::kIniFileName)};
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

    Options() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(
            QStringLiteral("Monitoring and logging station for crankcase oil-mist detection systems.\n"
                           "Runs in the working directory, which holds the configuration file \"%1\"\n"
                           "and the alarm sound files \"ralarm_1.wav\" and \"625ppalm.wav\".")
                .arg(QString::fromLatin1(tqv::kIniFileName)));
        parser.addOption(config);
        for (const QCommandLineOption* o : {&open_log, &export_png, &export_csv, &size, &values, &from, &to})
            parser.addOption(*o);
        parser.addPositionalArgument(QStringLiteral("FILE.slg"), QStringLiteral("Further log files for --open-log."),
                                     QStringLiteral("[FILE.slg ...]"));
    }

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

QStringList arguments_of(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// --help and --version answer without a display: they are read before the
// window system is opened, with an application object that needs none.
void answer_help_or_version(int argc, char* argv[])
{
    Options options;
    const bool parsed = options.parser.parse(arguments_of(argc, argv));
    const bool version = options.parser.isSet(options.version);
    if (!version && !options.parser.isSet(options.help) && !options.parser.isSet(QStringLiteral("help-all")))
        return;
    QCoreApplication core(argc, argv);
    // Options of the window system (-platform, -display ...) are no fault here.
    if (!parsed) {
        if (version)
            options.parser.showVersion();
        options.parser.showHelp(0);
    }
    options.parser.process(core);  // prints the help or the version and exits
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QString::fromLatin1(tqv::kAppTitle));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(tqv::kVersion));
    answer_help_or_version(argc, argv);

    // --open-log runs the trend viewer instead of the station; exporting
    // needs no screen at all. The options are read again once QApplication
    // has taken its own (-platform ...) out of the arguments.
    {
        Options probe;
        probe.parser.parse(arguments_of(argc, argv));
        if (probe.parser.isSet(probe.open_log)) {
            if (probe.parser.isSet(probe.export_png) || probe.parser.isSet(probe.export_csv))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication viewer_app(argc, argv);
            Options viewer_options;
            viewer_options.parser.process(viewer_app);
            return tqv::run_trend_viewer(viewer_options.trend_viewer_request());
        }
    }

    QApplication app(argc, argv);
    Options options;
    options.parser.process(app);

    tqv::SystemClock clock;
    tqv::Station station(options.parser.value(options.config).toStdString(), clock);
    tqv::mainfrm window(station);
    install_session_end(window);
    // Fill the usable screen also where no window manager maximizes it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    // The window appears once start-up has built it and given it its caption;
    // a start-up that ends the station never shows it.
    QMetaObject::invokeMethod(
        &window,
        [&window] {
            if (window.startup())
                window.showMaximized();
        },
        Qt::QueuedConnection);
    return app.exec();
}
