// The executable's own options answer on a machine without a display: no X
// server, no platform named, nothing in the environment but PATH.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the arguments, the text stdout must start with, and a text it must also
    // contain; the version rows leave that empty, so only their first line is checked.
    void answers_without_a_display_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("first_line");
        QTest::addColumn<QString>("also");

        const QString usage = QStringLiteral("Usage: ");
        const QString version = QStringLiteral("TQV-Zidavi6RUZ 3.16_6DOZ");
        QTest::newRow("--help") << QStringList{"--help"} << usage << QStringLiteral("--config <FILE>");
        QTest::newRow("-h") << QStringList{"-h"} << usage << QStringLiteral("\"ralarm_1.wav\"");
        QTest::newRow("--help-all") << QStringList{"--help-all"} << usage << QStringLiteral("--config <FILE>");
        QTest::newRow("--version") << QStringList{"--version"} << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << version << QString();
        // The version still answers when --config names a file that does not exist in the empty
        // working directory.
        QTest::newRow("--version with a configuration named")
            << QStringList{"--config", "other.ini", "--version"} << version << QString();
        QTest::newRow("--help after a window-system option")
            << QStringList{"-platform", "xcb", "--help"} << usage << QStringLiteral("--config <FILE>");
    }

    void answers_without_a_display()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, first_line);
        QFETCH(QString, also);

        QTemporaryDir work;
        // Only PATH is passed on, so the child sees no DISPLAY and no platform setting and must
        // answer without a window system.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        QProcess station;
        station.setProcessEnvironment(env);
        station.setWorkingDirectory(work.path());
        station.start(qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station"), args);
        // A station that waits for a display or a configuration hangs and fails here after 20 s.
        QVERIFY(station.waitForFinished(20000));
        const QString out = QString::fromLocal8Bit(station.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(station.readAllStandardError());
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        // On a failing exit code the child's stderr is printed.
        QVERIFY2(station.exitCode() == 0, qPrintable(err));
        QVERIFY2(out.startsWith(first_line), qPrintable(out));
        QVERIFY2(out.contains(also), qPrintable(out));
        // Nothing is read or written in the working directory.
        QVERIFY(QDir(work.path()).isEmpty());
    }
};

// The test itself opens no window, so it runs headless too.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
