// The chart's sample history against a plain model of it, through many turns
// of its ring: what each row holds, the rows found by time, and the smallest
// and largest sample of any range, with and without block summaries, and
// the count of rows that gave way. Run
// under the sanitizers too, so a read or write past the ring's end on the
// wrap-around is caught where it happens.
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "widgets/sample_history.h"

using namespace tqv;

namespace {

constexpr int kChannels = 3;

// The history as a list of rows, oldest first, none ever dropped but the
// oldest when full.
struct ModelRow {
    std::int64_t time;
    std::int16_t raw[kChannels];
};

// Smallest and largest sample of one channel in [begin, end) of the model;
// max == kNoSample when there is none.
SampleHistory::Extent model_extent(const std::deque<ModelRow>& rows, int channel, std::size_t begin, std::size_t end)
{
    SampleHistory::Extent e{INT16_MAX, SampleHistory::kNoSample};
    for (std::size_t r = begin; r < end; ++r) {
        const std::int16_t v = rows[r].raw[channel];
        if (v == SampleHistory::kNoSample)
            continue;
        e.min = std::min(e.min, v);
        e.max = std::max(e.max, v);
    }
    return e;
}

QString where(std::size_t added, int channel, std::size_t begin, std::size_t end)
{
    return QStringLiteral("after %1 rows, channel %2, rows [%3, %4)").arg(added).arg(channel).arg(begin).arg(end);
}

}  // namespace

class TestSampleHistory : public QObject {
    Q_OBJECT

private slots:
    void ring_wrap_around_matches_the_model_data();
    void ring_wrap_around_matches_the_model();
};

void TestSampleHistory::ring_wrap_around_matches_the_model_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("rows");
    QTest::newRow("smallest ring") << 2 << 40;
    QTest::newRow("small ring, many turns") << 7 << 400;
    QTest::newRow("one block: summaries") << 64 << 1000;
    QTest::newRow("three blocks: summaries, many turns") << 192 << 2500;
    QTest::newRow("no summaries, not a block multiple") << 100 << 1000;
}

void TestSampleHistory::ring_wrap_around_matches_the_model()
{
    QFETCH(int, capacity);
    QFETCH(int, rows);

    SampleHistory history(static_cast<std::size_t>(capacity));
    for (int c = 0; c < kChannels; ++c)
        history.add_channel();
    std::deque<ModelRow> model;
    std::mt19937 random(static_cast<std::mt19937::result_type>(capacity * 7919 + rows));
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    std::int64_t now = 1'700'000'000'000;
    for (int added = 1; added <= rows; ++added) {
        // Equal stamps happen (a bracket shares one), time never runs back.
        now += uniform(0, 3) * 250;
        history.open_row(now);
        ModelRow row{now, {}};
        for (int c = 0; c < kChannels; ++c) {
            // Channel 0 always has a sample; the others leave gaps, and the
            // values include both ends of the cell's range.
            const int kind = c == 0 ? 1 : uniform(0, 4);
            std::int16_t raw = SampleHistory::kNoSample;
            if (kind == 1)
                raw = SampleHistory::encode(uniform(-200, 1500) / 10.0);
            else if (kind == 2)
                raw = SampleHistory::encode(uniform(0, 1) ? 1e9 : -1e9);
            if (raw != SampleHistory::kNoSample)
                history.put_raw(c, raw);
            row.raw[c] = raw;
        }
        model.push_back(row);
        if (model.size() > static_cast<std::size_t>(capacity))
            model.pop_front();

        if (added % 5 != 0 && added != rows)
            continue;
        const std::size_t n = model.size();
        QCOMPARE(history.rows(), n);
        for (std::size_t r = 0; r < n; ++r) {
            QCOMPARE(history.time(r), model[r].time);
            for (int c = 0; c < kChannels; ++c)
                QCOMPARE(history.raw(c, r), model[r].raw[c]);
        }

        // Rows found by time, at the ends and between stamps.
        for (std::int64_t t : {model.front().time - 1, model.front().time, model[n / 2].time, model.back().time,
                               model.back().time + 1}) {
            const auto lower = std::find_if(model.begin(), model.end(), [t](const ModelRow& m) { return m.time >= t; });
            const auto upper = std::find_if(model.begin(), model.end(), [t](const ModelRow& m) { return m.time > t; });
            const auto want = static_cast<std::size_t>(lower - model.begin());
            QCOMPARE(history.first_row_from(t), want);
            QCOMPARE(history.first_row_after(t), static_cast<std::size_t>(upper - model.begin()));
            // Searches that start from a row known to lie at or before it.
            for (std::size_t from : {std::size_t{0}, want / 3, want})
                QCOMPARE(history.first_row_from(t, from), want);
        }
        // Rows are named across the rows that gave way.
        QCOMPARE(history.rows_dropped(), static_cast<std::uint64_t>(added) - n);

        // Ranges of every kind: empty, one row, across the wrap, the whole.
        for (int k = 0; k < 12; ++k) {
            std::size_t begin = static_cast<std::size_t>(uniform(0, static_cast<int>(n)));
            std::size_t end = static_cast<std::size_t>(uniform(0, static_cast<int>(n)));
            if (k == 0) {
                begin = 0;
                end = n;
            }
            if (begin > end)
                std::swap(begin, end);
            for (int c = 0; c < kChannels; ++c) {
                const SampleHistory::Extent want = model_extent(model, c, begin, end);
                SampleHistory::Extent got{0, 0};
                const bool found = history.extent(c, begin, end, got);
                QVERIFY2(found == (want.max != SampleHistory::kNoSample), qPrintable(where(added, c, begin, end)));
                if (found) {
                    QVERIFY2(got.min == want.min && got.max == want.max, qPrintable(where(added, c, begin, end)));
                }
            }
        }

        // Column bounds on block edges, as a repaint of a long window takes
        // them: the summaries must give what the cells give.
        std::vector<std::size_t> bounds;
        for (std::size_t r = 0; r <= n; r += std::max<std::size_t>(1, n / 9))
            bounds.push_back(history.nearest_block_edge(r));
        // and slices of single rows, as a short window takes them
        for (std::size_t r = n - std::min<std::size_t>(n, 5); r < n; ++r)
            bounds.push_back(r);
        bounds.push_back(n);
        std::sort(bounds.begin(), bounds.end());
        std::vector<SampleHistory::Extent> extents;
        for (int c = 0; c < kChannels; ++c) {
            history.extents(c, bounds, extents);
            QCOMPARE(extents.size(), bounds.size() - 1);
            for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
                const SampleHistory::Extent want = model_extent(model, c, bounds[k], bounds[k + 1]);
                QVERIFY2(extents[k].max == want.max &&
                             (want.max == SampleHistory::kNoSample || extents[k].min == want.min),
                         qPrintable(where(added, c, bounds[k], bounds[k + 1])));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestSampleHistory)
#include "test_sample_history.moc"
