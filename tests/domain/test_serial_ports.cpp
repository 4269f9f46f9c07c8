// Serial port discovery: COM<N> links in the port directory and the UARTs
// /dev/ttyS<k> that have hardware behind them, on scratch trees shaped like
// /dev and /sys and on the machine's own.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "link/serial_ports.h"

using namespace tqv;

namespace {

// One line per port: number, kind, path relative to `base`, link target,
// whether the target exists and whether the user may open it.
QString describe(const FoundPort& p, const QString& base)
{
    // Paths under the scratch base are shown relative to it, so the expected strings do not depend
    // on the temporary directory. The prefix includes the slash, so a sibling such as base + "x"
    // is not cut. Paths elsewhere, such as the machine's own /dev, stay absolute.
    QString path = QString::fromStdString(p.device_path);
    if (path.startsWith(base + QLatin1Char('/')))
        path = path.mid(base.size() + 1);
    // Gives e.g. "3 link ports/COM3 ->/tmp/d/dev/ttyS2 there rw". A UART has an empty link target,
    // so its line reads "->" followed directly by a blank. The two-argument arg() fills %3 and %4
    // in one pass, so text substituted from a path is not scanned again for placeholders.
    return QStringLiteral("%1 %2 %3 ->%4 %5 %6")
        .arg(p.number)
        .arg(p.kind == PortKind::uart ? QStringLiteral("uart") : QStringLiteral("link"))
        .arg(path, QString::fromStdString(p.link_target))
        .arg(p.target_exists ? QStringLiteral("there") : QStringLiteral("missing"))
        .arg(p.accessible ? QStringLiteral("rw") : QStringLiteral("no-access"));
}

// Keeps the order discovery returned, so comparing the lists also checks the ordering.
QStringList describe_all(const std::vector<FoundPort>& ports, const QString& base)
{
    QStringList out;
    for (const FoundPort& p : ports)
        out << describe(p, base);
    return out;
}

// Converts the trace so it can be searched with indexOf and filter.
QStringList qlines(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out << QString::fromStdString(l);
    return out;
}

// Runs `probe` as a user without privileges and returns what it gave back;
// for root every device would be readable and writable. None when the
// privileges could not be dropped.
std::optional<std::string> as_unprivileged(const std::function<std::string()>& probe)
{
    // Without root the permission bits already apply to this process, so the probe runs in place.
    if (::geteuid() != 0)
        return probe();
    // The child's result comes back as bytes through this pipe, since a std::string cannot cross
    // fork.
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    // Dropping privileges cannot be undone, so it happens only in the child and the test process
    // keeps root.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The same id serves as group and as user.
        constexpr uid_t kNobody = 65534;
        // The order matters: supplementary groups and the gid can only be changed while still
        // root, so setuid comes last. An inherited group left in place could keep access to the
        // device. Exit code 2 makes the parent return none.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        // _exit ends the child without running the parent's exit handlers or Qt teardown; a short
        // write gives exit code 3.
        const std::string out = probe();
        // The parent reads while the child writes, so output larger than the pipe buffer does not
        // deadlock.
        const bool written = ::write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    // The write end was closed just above, so read returns 0 once the child has exited. Without
    // that close, this loop would wait forever.
    std::string out;
    char buf[512];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    // waitpid reaps the child so its exit code can be checked before the output is trusted.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A failed fork, a signal or any nonzero exit (2 for the failed drop, 3 for a short write)
    // gives none, which the caller turns into a skip.
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

}  // namespace

// QtTest calls init() before every slot, so each test builds its own tree from empty under a fresh
// temporary directory.
class TestSerialPorts : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Absolute path of the scratch root; every relative path in the helpers is resolved against
    // it.
    QString base_;
    // Points discovery at ports, dev and sys inside the scratch tree. Tests may change it for the
    // current slot only, since init() rebuilds it.
    PortRoots roots_;

    // A failed QVERIFY in a helper marks the test failed but returns only from the helper.
    void make_dir(const QString& rel) { QVERIFY(QDir(base_).mkpath(rel)); }
    // Creates or truncates the file. It is empty by default, and the device entries in these tests
    // are empty regular files.
    void put(const QString& rel, const QByteArray& content = {})
    {
        QFile f(base_ + QLatin1Char('/') + rel);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The target is stored as given, absolute or relative, and need not exist; COM7 depends on
    // that.
    void link(const QString& target, const QString& rel)
    {
        QVERIFY(QFile::link(target, base_ + QLatin1Char('/') + rel));
    }
    // A line of the scratch sysfs with the UART type the driver gives it.
    void uart_type(const QString& name, const QByteArray& type)
    {
        // Only the type file is written, with the trailing newline sysfs puts there; type "0"
        // marks a line with no hardware.
        make_dir(QStringLiteral("sys/class/tty/") + name);
        put(QStringLiteral("sys/class/tty/%1/type").arg(name), type + '\n');
    }
    // Absolute path under the scratch root, in the std::string form the port functions take.
    std::string at(const QString& rel) const { return (base_ + QLatin1Char('/') + rel).toStdString(); }

private slots:
    void init()
    {
        // Replacing the unique_ptr deletes the previous QTemporaryDir, which removes the last
        // test's tree.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        base_ = dir_->path();
        // Traversable for the unprivileged probe.
        QVERIFY(::chmod(QFile::encodeName(base_).constData(), 0755) == 0);
        for (const char* d : {"ports", "dev", "sys/class/tty"})
            make_dir(QLatin1String(d));
        // machine_uarts_are_offered instead sets only port_dir and leaves dev_root and sys_root at
        // the PortRoots defaults.
        roots_.port_dir = at(QStringLiteral("ports"));
        roots_.dev_root = at(QStringLiteral("dev"));
        roots_.sys_root = at(QStringLiteral("sys"));
    }

    void lists_links_and_hardware_uarts()
    {
        // Only "ttyS" followed by digits can be a UART: ttySAC0, ttyS and ttyS1a never appear.
        // ttyUSB0 and pts4 appear only through the links below.
        for (const char* dev : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttySAC0", "ttyS", "ttyS1a", "ttyUSB0", "pts4"})
            put(QStringLiteral("dev/") + QLatin1String(dev));
        uart_type(QStringLiteral("ttyS0"), "4");    // a 16550A
        uart_type(QStringLiteral("ttyS1"), "0");    // a line without hardware
        uart_type(QStringLiteral("ttyS2"), "4");    // hidden by COM3
        uart_type(QStringLiteral("ttySAC0"), "4");  // not a name the port numbers reach
        // ttyS10 has no sysfs entry.
        link(base_ + QStringLiteral("/dev/ttyUSB0"), QStringLiteral("ports/COM12"));
        link(base_ + QStringLiteral("/dev/ttyS2"), QStringLiteral("ports/COM3"));
        link(QStringLiteral("../dev/pts4"), QStringLiteral("ports/COM4"));
        link(base_ + QStringLiteral("/dev/gone"), QStringLiteral("ports/COM7"));  // adapter unplugged
        // COM0, COMx and README sit in the port directory but are not listed: the number must
        // parse and be at least 1.
        put(QStringLiteral("ports/COM0"));
        put(QStringLiteral("ports/COMx"));
        put(QStringLiteral("ports/README"));

        const PortDiscovery d = discover_serial_ports(roots_);
        QVERIFY(d.ports.has_value());
        // ttyS0 (type 4) becomes COM1. ttyS1 (type 0) and ttyS10 (no type) are dropped. ttyS2 is
        // hidden because COM3 already takes number 3. Link targets keep their text as written,
        // absolute or relative. The dangling COM7 is still listed, as missing and no-access. The
        // list is sorted by number.
        QCOMPARE(describe_all(*d.ports, base_),
                 QStringList({QStringLiteral("1 uart dev/ttyS0 -> there rw"),
                              QStringLiteral("3 link ports/COM3 ->%1/dev/ttyS2 there rw").arg(base_),
                              QStringLiteral("4 link ports/COM4 ->../dev/pts4 there rw"),
                              QStringLiteral("7 link ports/COM7 ->%1/dev/gone missing no-access").arg(base_),
                              QStringLiteral("12 link ports/COM12 ->%1/dev/ttyUSB0 there rw").arg(base_)}));
        // port_numbers keeps the list order and drops everything but the numbers.
        QCOMPARE(port_numbers(*d.ports), std::vector<Word>({1, 3, 4, 7, 12}));

        // In the trace, each accepted device path is followed directly by the COM name it was
        // given.
        const QStringList trace = qlines(d.trace);
        const qsizetype uart_at = trace.indexOf(QString::fromStdString(at(QStringLiteral("dev/ttyS0"))));
        QVERIFY(uart_at >= 0);
        QCOMPARE(trace.value(uart_at + 1), QStringLiteral("COM1"));
        const qsizetype link_at = trace.indexOf(QString::fromStdString(at(QStringLiteral("ports/COM12"))));
        QVERIFY(link_at >= 0);
        QCOMPARE(trace.value(link_at + 1), QStringLiteral("COM12"));
        // Exactly one entry is traced as lacking a type, ttyS10; ttyS1's type 0 does not count as
        // missing.
        QCOMPARE(trace.filter(QStringLiteral("without a type")).size(), 1);  // ttyS10
    }

    void same_number_twice_keeps_its_order()
    {
        // ttyS4 becomes number 5, so it sorts after both links.
        put(QStringLiteral("dev/ttyS4"));
        uart_type(QStringLiteral("ttyS4"), "4");
        put(QStringLiteral("ports/COM3"));
        // "COM03" parses as 3 and "COM2 " with its trailing blank as 2. Both number-3 entries are
        // kept, COM03 before COM3.
        put(QStringLiteral("ports/COM03"));
        put(QStringLiteral("ports/COM2 "));

        const PortDiscovery d = discover_serial_ports(roots_);
        QVERIFY(d.ports.has_value());
        QCOMPARE(describe_all(*d.ports, base_), QStringList({QStringLiteral("2 link ports/COM2  -> there rw"),
                                                             QStringLiteral("3 link ports/COM03 -> there rw"),
                                                             QStringLiteral("3 link ports/COM3 -> there rw"),
                                                             QStringLiteral("5 uart dev/ttyS4 -> there rw")}));
    }

    void empty_and_unreadable_trees()
    {
        // An empty tree gives a present but empty list, not none.
        PortDiscovery d = discover_serial_ports(roots_);
        QVERIFY(d.ports.has_value());
        QVERIFY(d.ports->empty());

        // The port directory alone is enough to give a list.
        roots_.dev_root = at(QStringLiteral("no-dev"));
        d = discover_serial_ports(roots_);
        QVERIFY(d.ports.has_value());

        // Only a missing port directory makes the result none. The trace then holds a fixed
        // message followed by the system error text.
        roots_.port_dir = at(QStringLiteral("no-ports"));
        d = discover_serial_ports(roots_);
        QVERIFY(!d.ports.has_value());
        QCOMPARE(qlines(d.trace), QStringList({QStringLiteral("get_serial_port: Cannot Access to Registry"),
                                               QStringLiteral("No such file or directory")}));
    }

    // Debian gives /dev/ttyS* to root:dialout. A port the user may not open
    // is still offered; opening it is what tells why.
    void port_without_permission_is_listed()
    {
        put(QStringLiteral("dev/ttyS0"));
        put(QStringLiteral("dev/ttyUSB0"));
        uart_type(QStringLiteral("ttyS0"), "4");
        link(base_ + QStringLiteral("/dev/ttyUSB0"), QStringLiteral("ports/COM5"));
        // Mode 000 keeps everyone but root from opening the files, hence the unprivileged probe.
        for (const char* dev : {"dev/ttyS0", "dev/ttyUSB0"})
            QVERIFY(::chmod(at(QLatin1String(dev)).c_str(), 0) == 0);

        // The probe captures these locals by reference; it runs before as_unprivileged returns.
        const PortRoots roots = roots_;
        const std::string device = at(QStringLiteral("dev/ttyS0"));
        const auto seen = as_unprivileged([&roots, &device] {
            const PortDiscovery d = discover_serial_ports(roots);
            std::string out;
            // value_or turns a none result into no lines instead of throwing.
            for (const FoundPort& p : d.ports.value_or(std::vector<FoundPort>{}))
                out += std::to_string(p.number) + (p.accessible ? " rw" : " no-access") + "\n";
            return out + port_access_problem(device);
        });
        // Reached only as root, when the fork or the privilege drop failed.
        if (!seen)
            QSKIP("cannot run the probe as an unprivileged user here");
        const QStringList lines = QString::fromStdString(*seen).split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 2), QStringList({QStringLiteral("1 no-access"), QStringLiteral("5 no-access")}));
        // Only the start and the mode are checked, since the owner shown depends on the machine.
        QVERIFY2(lines.value(2).startsWith(QStringLiteral("no permission to read and write ") +
                                           QString::fromStdString(device) + QStringLiteral(" (owner ")),
                 qPrintable(lines.value(2)));
        QVERIFY(lines.value(2).contains(QStringLiteral(", mode 000)")));
    }

    void access_problem_names_what_is_missing()
    {
        put(QStringLiteral("dev/ttyUSB0"));
        link(base_ + QStringLiteral("/dev/gone"), QStringLiteral("ports/COM7"));
        // A file that exists and may be read and written gives an empty string.
        QCOMPARE(port_access_problem(at(QStringLiteral("dev/ttyUSB0"))), std::string());
        // A dangling link names the link and its target.
        QCOMPARE(QString::fromStdString(port_access_problem(at(QStringLiteral("ports/COM7")))),
                 QString::fromStdString(at(QStringLiteral("ports/COM7"))) + QStringLiteral(" is a link to ") + base_ +
                     QStringLiteral("/dev/gone, which does not exist"));
        // A path that does not exist gives the path, a colon and the system error text.
        QCOMPARE(QString::fromStdString(port_access_problem(at(QStringLiteral("dev/ttyS9")))),
                 QString::fromStdString(at(QStringLiteral("dev/ttyS9"))) +
                     QStringLiteral(": No such file or directory"));
    }

    // The machine's own /dev and /sys: every UART whose driver reports a type
    // is offered as its number k + 1, the lines without hardware are not.
    void machine_uarts_are_offered()
    {
        QList<int> backed;
        QList<int> empty;
        // The machine's sysfs is read directly, to learn which UARTs the discovery should offer.
        const QStringList lines = QDir(QStringLiteral("/sys/class/tty")).entryList({QStringLiteral("ttyS*")});
        for (const QString& name : lines) {
            bool numeric = false;
            // mid(4) drops "ttyS"; names with a non-numeric rest, like ttySAC0, are skipped.
            const int k = name.mid(4).toInt(&numeric);
            QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
            // A line without a /dev node or a readable type file goes into neither list, so the
            // test makes no claim about it.
            if (!numeric || !QFileInfo::exists(QStringLiteral("/dev/") + name) || !type.open(QIODevice::ReadOnly))
                continue;
            (type.readAll().trimmed().toInt() != 0 ? backed : empty) << k;
        }
        if (backed.isEmpty())
            QSKIP("this machine has no UART with hardware behind it (no /sys/class/tty/ttyS<k>/type other than 0)");

        StationState st;
        // The scratch port directory is empty, so every number in port_list comes from a UART;
        // each backed k must appear exactly once, as k + 1.
        get_serial_port(st, at(QStringLiteral("ports")));
        QVERIFY(st.port_list.has_value());
        for (int k : backed)
            QVERIFY2(std::count(st.port_list->begin(), st.port_list->end(), Word(k + 1)) == 1,
                     qPrintable(QStringLiteral("/dev/ttyS%1 is not offered as COM%2").arg(k).arg(k + 1)));
        for (int k : empty)
            QVERIFY2(std::count(st.port_list->begin(), st.port_list->end(), Word(k + 1)) == 0,
                     qPrintable(QStringLiteral("/dev/ttyS%1 has no hardware but is offered").arg(k)));

        PortRoots machine;
        machine.port_dir = at(QStringLiteral("ports"));
        const PortDiscovery d = discover_serial_ports(machine);
        QVERIFY(d.ports.has_value());
        // With the port directory empty, every result must be a UART whose device path gives back
        // its number minus one.
        for (const FoundPort& p : *d.ports) {
            QCOMPARE(p.kind, PortKind::uart);
            QCOMPARE(p.device_path, "/dev/ttyS" + std::to_string(p.number - 1));
            QVERIFY(p.target_exists);
        }
    }
};

// The tests need no QApplication.
QTEST_APPLESS_MAIN(TestSerialPorts)
#include "test_serial_ports.moc"
