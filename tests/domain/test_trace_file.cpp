// The debug trace's file: stamped lines, a bound on its size with one older
// file kept, and a clear error where the file cannot be written.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/trace_file.h"

using namespace tqv;

namespace {
QStringList lines_of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}  // namespace

class TestTraceFile : public QObject {
    Q_OBJECT

private slots:
    void stamps_each_line_and_appends()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.log"));
        ManualClock clock({2026, 3, 4, 5, 6, 7});
        {
            TraceFile trace(path.toStdString(), clock);
            QVERIFY(trace.write("Programmstart"));
        }
        // A new run continues the same file.
        TraceFile again(path.toStdString(), clock);
        QVERIFY(again.write("second run"));
        QCOMPARE(lines_of(path), (QStringList{"2026-03-04 05:06:07 Programmstart", "2026-03-04 05:06:07 second run"}));
    }

    void keeps_at_most_the_bound_and_one_older_file()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.log"));
        ManualClock clock({2026, 1, 1, 0, 0, 0});
        constexpr std::size_t kBound = 200;
        TraceFile trace(path.toStdString(), clock, kBound);
        // 20 stamp characters + "line NN" + line feed = 28 bytes a line.
        for (int i = 0; i < 40; ++i)
            QVERIFY(trace.write(QStringLiteral("line %1").arg(i, 2, 10, QLatin1Char('0')).toStdString()));
        QVERIFY(QFileInfo(path).size() <= qint64(kBound));
        QVERIFY(QFileInfo(path + ".1").size() <= qint64(kBound));
        // The two files hold the newest lines whole and in order, the last
        // one in the current file.
        const QStringList kept = lines_of(path + ".1") + lines_of(path);
        QVERIFY(kept.size() >= 7);
        for (qsizetype k = 0; k < kept.size(); ++k)
            QCOMPARE(kept.at(k).mid(20), QStringLiteral("line %1").arg(40 - kept.size() + k, 2, 10, QLatin1Char('0')));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void a_line_longer_than_the_bound_is_written_whole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.log"));
        ManualClock clock;
        TraceFile trace(path.toStdString(), clock, 50);
        QVERIFY(trace.write("short"));
        const std::string long_line(120, 'x');
        QVERIFY(trace.write(long_line));
        QCOMPARE(lines_of(path).size(), 1);
        QCOMPARE(lines_of(path).at(0).mid(20), QString::fromStdString(long_line));
        QCOMPARE(lines_of(path + ".1").at(0).mid(20), QStringLiteral("short"));
    }

    void says_why_it_cannot_write()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/trace.log"));
        ManualClock clock;
        TraceFile trace(path.toStdString(), clock);
        QVERIFY(!trace.write("lost"));
        QVERIFY2(QString::fromStdString(trace.error()).contains(QStringLiteral("No such file or directory")),
                 trace.error().c_str());
        // Once the directory is there, the trace goes on.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("missing")));
        QVERIFY(trace.write("back"));
        QCOMPARE(lines_of(path).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTraceFile)
#include "test_trace_file.moc"
