// tqv-station: the monitoring and logging station.
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/ini_keys.h"
#include "base/product.h"
#include "link/port_listing.h"
#include "link/serial_ports.h"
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
    QCommandLineOption list_ports{
        QStringList{QStringLiteral("list-ports")},
        QStringLiteral("Print the serial ports the station would offer, one a line, by number, and exit.")};
    QCommandLineOption portdir{QStringList{QStringLiteral("portdir")},
                               QStringLiteral("With --list-ports: look for the COM<N> links in DIR instead of the "
                                              "port directory of the configuration file."),
                               QStringLiteral("DIR")};

    Options() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(
            QStringLiteral("Monitoring and logging station for crankcase oil-mist detection systems.\n"
                           "Runs in the working directory, which holds the configuration file \"%1\"\n"
                           "and the alarm sound files \"ralarm_1.wav\" and \"625ppalm.wav\".")
                .arg(QString::fromLatin1(tqv::kIniFileName)));
        parser.addOption(config);
        parser.addOption(list_ports);
        parser.addOption(portdir);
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

// --list-ports answers without a display and opens no port: discovery reads
// directories, links and sysfs only.
void answer_list_ports(int argc, char* argv[])
{
    Options options;
    if (!options.parser.parse(arguments_of(argc, argv)) || !options.parser.isSet(options.list_ports))
        return;
    std::string port_dir = options.parser.value(options.portdir).toStdString();
    if (!options.parser.isSet(options.portdir)) {
        const tqv::IniFile ini(options.parser.value(options.config).toStdString());
        port_dir = ini.read(tqv::key::kPortdir);
    }
    tqv::PortRoots roots;
    if (!port_dir.empty())
        roots.port_dir = port_dir;
    const tqv::PortDiscovery found = tqv::discover_serial_ports(roots);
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
    answer_help_or_version(argc, argv);
    answer_list_ports(argc, argv);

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
