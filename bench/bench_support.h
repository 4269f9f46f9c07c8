// What the benchmarks share: a QApplication on the offscreen platform around
// the benchmark run, the process's memory figures, and a file's pages dropped
// from the page cache for the figures of a cold read.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

namespace tqv::bench {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when unreadable.
inline long status_kb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').front().toLong();
    return -1;
}

// Writes the file's dirty pages and asks the kernel to forget its cached ones,
// so the next read comes from the disk.
inline void drop_from_page_cache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The chart benchmarks' samples: slow waves with a little noise, 0..150 like
// the measured values, the same for every chart drawn.
inline double sample_value(int channel, int row)
{
    const double wave = 60.0 + 50.0 * std::sin(row / (400.0 + channel * 7.0) + channel);
    const int noise = (row * 7919 + channel * 104729) % 41;
    return wave + (noise - 20) / 4.0;
}

inline int run_with_qt(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tqv::bench
