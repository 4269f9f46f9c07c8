// The command line: defaults and per-evaluator options, seeds, the output
// options, clear messages for bad input, and a help text that documents
// every option the program takes.
#include <QRegularExpression>
#include <QTest>

#include "scenario.h"
#include "sim_options.h"
#include "sim_test_support.h"

using namespace tqv::sim;
using tqv::sim::test::q;

namespace {

// Splits on single blanks and skips empty parts, so a value that contains a blank cannot be tested
// through this helper.
ParsedOptions parse(const QString& line) {
    std::vector<std::string> args;
    for (const QString& a : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) args.push_back(a.toStdString());
    return parse_options(args);
}

}  // namespace

class TestSimOptions : public QObject {
    Q_OBJECT

private slots:
    void options_before_an_output_are_defaults_after_it_its_own() {
        // Mixes the "--opt value" and "--opt=value" forms, and places options before, between and
        // after the outputs.
        const ParsedOptions p = parse(
            "--scenario temp-alarm --sensors=4 --port 1 --port=2 --fields 12 --baud 9600 --stdout --once");
        QVERIFY2(p.error.empty(), p.error.c_str());
        const auto& e = p.options.evaluators;
        QCOMPARE(e.size(), std::size_t{3});
        for (const EvaluatorOptions& ev : e) {
            QCOMPARE(q(ev.scenario), QStringLiteral("temp-alarm"));
            QCOMPARE(ev.sensors, 4);
        }
        QCOMPARE(e[0].port, 1);
        // --fields 12 came after --port=2 and so reached only the second evaluator; the first
        // keeps the default of 11.
        QCOMPARE(e[0].fields, 11);
        QCOMPARE(e[1].port, 2);
        QCOMPARE(e[1].fields, 12);
        QCOMPARE(e[1].baud, 9600);
        QCOMPARE(e[2].output, OutputKind::standard_output);
        // The stdout evaluator is copied from the defaults, not from the previous evaluator, so it
        // is back at 57600.
        QCOMPARE(e[2].baud, 57600);
        QVERIFY(p.options.once);
    }

    void seeds_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("seeds");
        // The default seed is 5 and no evaluator has its own, so the final loop gives 5 + 0 and 5
        // + 1.
        QTest::newRow("default seed plus position") << "--seed 5 --port 1 --port 2" << QList<int>{5, 6};
        // Each --seed follows a one-evaluator group, so the in-group offset is 0 and own_seed
        // keeps both at 9.
        QTest::newRow("own seed kept") << "--port 1 --seed 9 --port 2 --seed 9" << QList<int>{9, 9};
        QTest::newRow("systems count up from their seed") << "--systems 3 --seed 4" << QList<int>{4, 5, 6};
    }

    void seeds() {
        QFETCH(QString, line);
        QFETCH(QList<int>, seeds);
        const ParsedOptions p = parse(line);
        QVERIFY2(p.error.empty(), p.error.c_str());
        QList<int> got;
        for (const EvaluatorOptions& e : p.options.evaluators) got << static_cast<int>(e.seed);
        QCOMPARE(got, seeds);
    }

    void systems_play_com1_to_comk() {
        // --portdir is a run option, so its place among the output options does not matter.
        const ParsedOptions p = parse("--portdir /tmp/x --systems 3 --scenario noise");
        QVERIFY2(p.error.empty(), p.error.c_str());
        QCOMPARE(q(p.options.portdir), QStringLiteral("/tmp/x"));
        QCOMPARE(p.options.evaluators.size(), std::size_t{3});
        for (int i = 0; i < 3; ++i) {
            const EvaluatorOptions& e = p.options.evaluators[static_cast<std::size_t>(i)];
            QCOMPARE(e.port, i + 1);
            QCOMPARE(q(e.scenario), QStringLiteral("noise"));  // applies to all three
        }
    }

    void bad_command_line_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("unknown option") << "--port 1 --bogus" << "unknown option \"--bogus\"";
        // A valued option at the very end has no value to take.
        QTest::newRow("missing value") << "--port" << "--port needs a value";
        QTest::newRow("value on a switch") << "--once=3 --port 1" << "--once takes no value";
        QTest::newRow("port 0") << "--port 0" << "--port: \"0\" is not a port number 1..255";
        QTest::newRow("field count") << "--fields 10 --port 1" << "--fields: \"10\" is not 7, 9, 11 or 12";
        QTest::newRow("sensors") << "--sensors 17 --port 1" << "number of sensors 1..16";
        QTest::newRow("scenario") << "--scenario flood --port 1" << "unknown scenario \"flood\"";
        // from_chars parses "-1"; it is the lower bound of 1 that rejects it.
        QTest::newRow("count") << "--count -1 --port 1" << "--count: \"-1\" is not a number of frames above 0";
        QTest::newRow("speed") << "--speed 0 --port 1" << "--speed: \"0\" is not a speed factor above 0";
        // Passes the loop; the duplicate is caught afterwards by check_evaluators.
        QTest::newRow("port twice") << "--port 1 --port 1" << "--port 1 is given twice";
        QTest::newRow("stdout twice") << "--stdout --stdout" << "--stdout is given twice";
        QTest::newRow("target beyond sensors") << "--sensors 4 --target 5 --port 1"
                                               << "--target 5 is above the number of sensors (4)";
        // Without an output option, the evaluator list is empty.
        QTest::newRow("no output") << "--scenario noise" << "no evaluator to play";
        // clang-format on
    }

    void bad_command_line() {
        QFETCH(QString, line);
        QFETCH(QString, message);
        const ParsedOptions p = parse(line);
        // A substring match, so a row may give only the telling part of the message.
        QVERIFY2(q(p.error).contains(message), p.error.c_str());
    }

    // Every option the help names is one the program takes, every option
    // it takes is in the help, and so is every scenario.
    void help_documents_everything() {
        const QString help = q(help_text());
        const QStringList taken{"--port",        "--systems",  "--device", "--stdout",         "--scenario",
                                "--seed",        "--sensors",  "--fields", "--baud",           "--gap",
                                "--param-every", "--step",     "--loss",   "--target",         "--idcode",
                                "--eva-version", "--serial",   "--replay", "--speed",          "--max-gap",
                                "--portdir",     "--count",    "--once",   "--duration",       "--linger",
                                "--no-pace",     "--sent-log", "--quiet",  "--list-scenarios", "--help"};
        for (const QString& option : taken) {
            // The lookahead rejects a following letter or hyphen, so "--port" is not satisfied by
            // "--portdir" or "--port-anything".
            const QRegularExpression whole(QRegularExpression::escape(option) + QStringLiteral("(?![a-z-])"));
            QVERIFY2(help.contains(whole), qPrintable(option));
        }

        // The reverse check: any "--word" in the help must be an option the parser takes, so the
        // help cannot name an option that does not exist.
        const QRegularExpression named(QStringLiteral("(--[a-z][a-z-]+)"));
        for (auto it = named.globalMatch(help); it.hasNext();) {
            const QString option = it.next().captured(1);
            QVERIFY2(taken.contains(option), qPrintable(option + " is in the help but not taken"));
        }
        // Two blanks before and at least one after each name, as scenario_list_text lays out the
        // name column.
        for (const ScenarioInfo& s : Scenario::catalogue()) QVERIFY(help.contains(q("  " + s.name + " ")));
    }
};

QTEST_APPLESS_MAIN(TestSimOptions)
#include "test_sim_options.moc"
